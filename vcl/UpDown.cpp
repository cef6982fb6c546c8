/*
 * Builds the up/down control from a plain QWidget. Its two arrow buttons are made once that widget
 * exists. Each arrow press and each up or down key goes through Step, which works out the
 * requested position. RequestPosition then offers that value to OnChangingEx before clamping it
 * into Min..Max. SetPosition calls RequestPosition directly, with no direction.
 */
#include "vcl/UpDown.h"

#include "vcl/Application.h"
#include "vcl/KeyCodes.h"
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace {
QToolButton *MakeArrow(QWidget *parent, Qt::ArrowType arrow, const char *name) {
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRaise(false);
    // Clicking an arrow leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(QString::fromLatin1(name));
    return button;
}
} // namespace

TUpDown::TUpDown(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QWidget; }) {
    SetTabStop(false);
    SetBounds(0, 0, 15, 25);
}

void TUpDown::WidgetMade() {
    // The arrows are children of the control's widget; clicks, repeated while an arrow is held,
    // step the position unless the control is being destroyed.
    FUp = MakeArrow(Widget(), Qt::UpArrow, "Up");
    FDown = MakeArrow(Widget(), Qt::DownArrow, "Down");
    QObject::connect(FUp, &QToolButton::clicked, [this] {
        if (!Destroying()) SafeCall([this] { Step(updUp); });
    });
    QObject::connect(FDown, &QToolButton::clicked, [this] {
        if (!Destroying()) SafeCall([this] { Step(updDown); });
    });
    LayOutArrows();
}

void TUpDown::SetPosition(int16_t value) {
    RequestPosition(value, updNone);
}

void TUpDown::Step(TUpDownDirection direction) {
    int requested = FPosition + (direction == updUp ? FIncrement : -FIncrement);
    // Example: with Min 0, Max 100, Position 100 and Increment 1, up asks for 101, which wraps to
    // 0. Without Wrap, 101 is offered and then clamped to 100.
    if (FWrap && requested > FMax)
        requested = FMin;
    else if (FWrap && requested < FMin)
        requested = FMax;
    RequestPosition(static_cast<int16_t>(requested), direction);
    // OnClick is raised even when the handler refused the change or the position did not move.
    if (OnClick) OnClick(this);
}

void TUpDown::RequestPosition(int value, TUpDownDirection direction) {
    if (value == FPosition) return;
    bool allowChange = true;
    if (OnChangingEx) OnChangingEx(this, allowChange, static_cast<int16_t>(value), direction);
    // The handler sees the unclamped request; only an allowed value is stored, and then clamped.
    if (allowChange) FPosition = Clamped(value);
}

int16_t TUpDown::Clamped(int value) const {
    // With Min above Max the range collapses to Min, so clamp is never given an inverted range.
    return static_cast<int16_t>(std::clamp<int>(value, FMin, std::max(FMin, FMax)));
}

void TUpDown::SetMin(int16_t value) {
    FMin = value;
    FPosition = Clamped(FPosition);
}

void TUpDown::SetMax(int16_t value) {
    FMax = value;
    FPosition = Clamped(FPosition);
}

void TUpDown::KeyDown(uint16_t &key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (key == VK_UP)
        Step(updUp);
    else if (key == VK_DOWN)
        Step(updDown);
}

void TUpDown::BoundsChanged() {
    TWinControl::BoundsChanged();
    LayOutArrows();
}

void TUpDown::LayOutArrows() {
    // BoundsChanged can run before WidgetMade has made the arrows.
    if (!FUp) return;
    // Height 25 gives the upper arrow 12 pixels and the lower arrow 13.
    const int upper = Height() / 2;
    FUp->setGeometry(0, 0, Width(), upper);
    FDown->setGeometry(0, upper, Width(), Height() - upper);
}
