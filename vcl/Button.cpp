/*
 * Wraps a QPushButton: the caption goes to its text once the widget exists and again on each
 * change, and clicked runs Click through SafeCall unless the button is being destroyed.
 */
#include "vcl/Button.h"

#include "vcl/Application.h"
#include <QPushButton>

TButton::TButton(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QPushButton; }) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::WidgetMade() {
    Button()->setText(Caption());
    QObject::connect(Button(), &QPushButton::clicked, [this] {
        if (!Destroying()) SafeCall([this] { Click(); });
    });
}

QPushButton *TButton::Button() const {
    return static_cast<QPushButton *>(Widget());
}

void TButton::CaptionChanged() {
    if (HasWidget()) Button()->setText(Caption());
}
