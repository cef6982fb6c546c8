#pragma once
// TMainMenu: a form's menu bar, whose entries are the children of an invisible root item.

#include "vcl/Component.h"

class QMenuBar;
class TForm;
class TMenuItem;

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent *AOwner);
    ~TMainMenu() override;
    String ClassName() const override { return QStringLiteral("TMainMenu"); }

    // The invisible root whose children are the menu bar's entries.
    TMenuItem *Items() const { return FItems; }
    QMenuBar *Bar() const { return FBar; }

private:
    friend class TForm;
    friend class TMenuItem;
    QMenuBar *AttachToForm(TForm *form);
    void DetachFromForm();
    void Rebuild();

    TMenuItem *FItems = nullptr;
    QMenuBar *FBar = nullptr;
    TForm *FForm = nullptr;
};
