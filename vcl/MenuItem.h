#pragma once
// TMenuItem: an entry of a menu. It maps to a QAction; an item with children also gets a
// QMenu. "&" marks the keyboard letter, as in Qt. The check mark follows Checked only:
// choosing an item does not toggle it.

#include "vcl/Component.h"
#include <vector>

class QAction;
class QMenu;
class TMainMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;
    static String StaticClassName() { return QStringLiteral("TMenuItem"); }
    String ClassName() const override { return StaticClassName(); }

    void SetName(const String &name) override;
    const String &Caption() const { return FCaption; }
    void SetCaption(const String &caption);
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem *Items(int index) const { return FItems.at(index); }
    TMenuItem *Parent() const { return FParent; }
    int IndexOf(const TMenuItem *item) const;
    void Add(TMenuItem *item);
    void Insert(int index, TMenuItem *item);
    void Remove(TMenuItem *item);

    // What choosing the item does: raises OnClick.
    virtual void Click();
    TNotifyEvent OnClick;

    QAction *Action() const { return FAction; }

private:
    friend class TMainMenu;
    QMenu *SubMenu();
    TMenuItem *FParent = nullptr;
    TMainMenu *FRootOf = nullptr; // set on a main menu's invisible root
    std::vector<TMenuItem *> FItems;
    String FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    QAction *FAction = nullptr;
    QMenu *FMenu = nullptr;
};
