#pragma once
// TControl: anything with a position on a parent. The parent (display) is separate from
// the owner (lifetime); a control leaves its parent's list when it is destroyed.

#include "vcl/Component.h"
#include "vcl/Graphics.h"

class TWinControl;
class QWidget;

enum TControlStyleFlag : uint16_t {
    csClickEvents = 1,
    csDoubleClicks = 2,
    csCaptureMouse = 4,
    csAcceptsControls = 8,
    csOpaque = 16,
    // The control's Paint reads back what its parent and earlier siblings drew beneath it,
    // so its parent keeps what it paints in an image instead of drawing on the screen.
    csReadsBeneath = 32
};
using TControlStyle = uint16_t;

// What a screen reader is told about a control without a window of its own.
enum class TAccessibleRole { None, StaticText, CheckBox, Button, Graphic };

class TControl : public TComponent {
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;
    String ClassName() const override { return QStringLiteral("TControl"); }

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and on every parent up to the top.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool parentColor);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &font);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool parentFont);

    const String &Caption() const { return FCaption; }
    void SetCaption(const String &caption);

    // How the control follows its parent's size: anchored edges keep their distance, an
    // axis anchored on neither side keeps the control's centre in proportion.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);
    // alTop: the control spans the parent's client width at the top.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    TControlStyle ControlStyle = csClickEvents | csCaptureMouse | csDoubleClicks;

    // Repaint later.
    virtual void Invalidate();
    // Moves the control to the end of its parent's child list, above its siblings.
    void BringToFront();

    // Sends a message to the control's handler at once and returns its result.
    intptr_t Perform(uint32_t msg, uintptr_t wparam, intptr_t lparam);

    // The mouse as the parent delivers it, in this control's coordinates.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // The click operation: a press and release of the left button over the control.
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    virtual TAccessibleRole AccessibleRole() const { return TAccessibleRole::None; }
    // What a screen reader calls the control: the readable name the layout gives it, or
    // else the control's own text (a label's caption), or else its component name.
    String AccessibleName() const;
    void SetAccessibleName(const String &name);
    virtual bool AccessibleChecked() const { return false; }
    // Tells screen readers that name or state changed.
    void NotifyAccessibleChange() const;

protected:
    // The message handler: Perform and the layer's own notifications arrive here.
    virtual void WndProc(TMessage &message);
    virtual void BoundsChanged() {}
    // The parent is arranging its children after a resize and gives the control `bounds`,
    // from its anchors; a control that keeps another place on a resized parent (centred,
    // say) changes them here.
    virtual void ParentArranging(TRect &bounds) {}
    virtual void VisibleChanged();
    virtual void EnabledChanged() {}
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void CaptionChanged() { Invalidate(); }
    virtual String DefaultAccessibleName() const { return Name(); }
    virtual void AccessibleNameChanged() { NotifyAccessibleChange(); }
    // Runs each time the control is about to be painted: what changes the control's own
    // state at paint time (its place, its size, a cached picture) happens here, so that
    // painting itself only draws.
    virtual void BeforePaint() {}
    // The parent's colour or font changed.
    void ParentColorChanged();
    void ParentFontChanged();

private:
    friend class TWinControl;
    TWinControl *FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TFont FFont;
    bool FParentFont = true;
    String FCaption;
    String FAccessibleName;
    TAnchors FAnchors = akLeft | akTop;
    TAlign FAlign = alNone;
    // The bounds and the parent's client size that anchoring measures from.
    TRect FAnchorOrigin;
    int FAnchorParentWidth = 0;
    int FAnchorParentHeight = 0;
    void RememberAnchorOrigin();
};
