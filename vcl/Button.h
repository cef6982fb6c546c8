#pragma once

#include "vcl/WinControl.h"

class QPushButton;

// Maps to QPushButton. Caption <-> text(); OnClick <- clicked.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TButton"); }

    // The window's Enter and Esc buttons.
    bool Default = false;
    bool Cancel = false;

protected:
    void CaptionChanged() override;
    bool NameIsAccessibleName() const override { return false; }
    void WidgetMade() override;

private:
    QPushButton *Button() const;
};
