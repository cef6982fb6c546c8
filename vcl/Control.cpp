/*
 * Keeps a control's place, visibility, enabled state, colour, font and caption. Each setter
 * compares with the old value, invalidates the area on the parent and calls a virtual hook. Colour
 * and font cascade to child controls through ParentColorChanged and ParentFontChanged, but only to
 * children that follow their parent. Perform builds a message for WndProc, which sends mouse enter
 * and leave on to the parent.
 */
#include "vcl/Control.h"

#include "vcl/Accessibility.h"
#include "vcl/Application.h"
#include "vcl/WinControl.h"

TControl::TControl(TComponent *AOwner)
    : TComponent(AOwner) {}

TControl::~TControl() {
    // TComponent's destructor runs only after this one, so the flag is set here. This makes the
    // Invalidate calls made while the control leaves its parent do nothing.
    MarkDestroying();
    ForgetAccessibleControl(this);
    if (Application) Application->ControlDestroyed(this);
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl *parent) {
    if (parent == FParent) return;
    if (FParent) {
        // Invalidates while FParent is still the old parent, so the old parent repaints where the
        // control was.
        Invalidate();
        FParent->RemoveControl(this);
    }
    if (parent) parent->InsertControl(this);
    // Anchoring then measures from the new parent's client size, or from 0 x 0 with no parent.
    RememberAnchorOrigin();
    if (FParent) {
        if (FAlign != alNone) FParent->ArrangeChildren();
        ParentColorChanged();
        ParentFontChanged();
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The check runs after clamping, so SetWidth(-5) on a zero-wide control changes nothing.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    // The old area is invalidated here and the new one at the end, so both get repainted.
    Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // While the parent arranges its children, the origin measured before the resize is kept;
    // resetting it would let anchored distances drift with each resize.
    if (!FParent || !FParent->Arranging()) RememberAnchorOrigin();
    BoundsChanged();
    Invalidate();
}

void TControl::SetAnchors(TAnchors anchors) {
    FAnchors = anchors;
    RememberAnchorOrigin();
}

void TControl::SetAlign(TAlign align) {
    if (align == FAlign) return;
    FAlign = align;
    if (FParent) FParent->ArrangeChildren();
}

void TControl::RememberAnchorOrigin() {
    FAnchorOrigin = BoundsRect();
    FAnchorParentWidth = FParent ? FParent->ClientWidth() : 0;
    FAnchorParentHeight = FParent ? FParent->ClientHeight() : 0;
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    // Invalidate does nothing on a hidden control, so the area is invalidated before FVisible goes
    // false.
    if (!visible) Invalidate();
    FVisible = visible;
    VisibleChanged();
}

void TControl::VisibleChanged() {
    Invalidate();
}

bool TControl::Showing() const {
    for (const TControl *c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    EnabledChanged();
    Invalidate();
}

void TControl::SetColor(TColor color) {
    // When the control follows its parent's colour, setting the same colour still goes on, and it
    // detaches the control from the parent.
    if (color == FColor && !FParentColor) return;
    FColor = color;
    FParentColor = false;
    ColorChanged();
    if (auto *self = dynamic_cast<TWinControl *>(this))
        for (int i = 0; i < self->ControlCount(); ++i)
            self->Controls(i)->ParentColorChanged();
}

void TControl::SetParentColor(bool parentColor) {
    if (parentColor == FParentColor) return;
    FParentColor = parentColor;
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
    // A child with its own colour stops here, and its subtree keeps what it had.
    if (!FParentColor || !FParent) return;
    FColor = FParent->Color();
    ColorChanged();
    if (auto *self = dynamic_cast<TWinControl *>(this))
        for (int i = 0; i < self->ControlCount(); ++i)
            self->Controls(i)->ParentColorChanged();
}

void TControl::SetFont(const TFont &font) {
    // Cleared before the equality test, so passing the current font still detaches the control
    // from the parent's font.
    FParentFont = false;
    if (font == FFont) return;
    FFont = font;
    FontChanged();
    if (auto *self = dynamic_cast<TWinControl *>(this))
        for (int i = 0; i < self->ControlCount(); ++i)
            self->Controls(i)->ParentFontChanged();
}

void TControl::SetParentFont(bool parentFont) {
    if (parentFont == FParentFont) return;
    FParentFont = parentFont;
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent || FParent->Font() == FFont) return;
    FFont = FParent->Font();
    FontChanged();
    if (auto *self = dynamic_cast<TWinControl *>(this))
        for (int i = 0; i < self->ControlCount(); ++i)
            self->Controls(i)->ParentFontChanged();
}

void TControl::SetCaption(const String &caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    CaptionChanged();
    NotifyAccessibleChange();
}

void TControl::Invalidate() {
    // The rectangle is in the parent's coordinates; with no parent, or while hidden or being
    // destroyed, nothing is repainted.
    if (FParent && FVisible && !Destroying()) FParent->InvalidateRect(BoundsRect());
}

void TControl::BringToFront() {
    if (!FParent) return;
    FParent->BringChildToFront(this);
    Invalidate();
}

intptr_t TControl::Perform(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // Result starts at 0 and is returned unchanged if the handler doesn't set it.
    TMessage message{msg, wparam, lparam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage &message) {
    // Enter and leave travel up to the parent, which learns which child it was.
    if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && FParent)
        FParent->Perform(message.Msg, message.WParam, reinterpret_cast<intptr_t>(this));
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

String TControl::AccessibleName() const {
    return FAccessibleName.isEmpty() ? DefaultAccessibleName() : FAccessibleName;
}

void TControl::SetAccessibleName(const String &name) {
    if (name == FAccessibleName) return;
    FAccessibleName = name;
    AccessibleNameChanged();
}

void TControl::NotifyAccessibleChange() const {
    AnnounceAccessibleChange(this);
}
