#pragma once
// TWinControl: a control with a window, which owns exactly one QWidget for its whole life
// and is the parent of other controls. Controls without a window of their own are
// painted by it, after its own background, in child order, straight into Qt's backing
// store, and get their mouse input from it. Only a control with a child that reads back
// what lies beneath it keeps a back buffer of its own.

#include "vcl/Canvas.h"
#include "vcl/Control.h"
#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

class QWidget;
class TGraphicControl;
class WidgetBridge;

class TWinControl : public TControl {
public:
    // Whether the control's surface has been painted since its widget was made.
    bool PaintedOnce() const { return FPaintedOnce; }
    // A plain window that paints itself and may hold windowless children.
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;
    String ClassName() const override { return QStringLiteral("TWinControl"); }

    // The control's own widget, made when the control is first shown on a parent that has
    // its widget, or here when something asks for it first. Until then the control keeps
    // its state itself, so a hidden panel full of controls costs no Qt widgets.
    QWidget *Widget() const;
    bool HasWidget() const { return FWidget != nullptr; }
    // Where child controls live and windowless children are painted; the widget itself
    // except for forms, whose client area sits below the menu bar.
    virtual QWidget *ClientWidget() const { return Widget(); }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl *Controls(int index) const { return FControls.at(index); }
    // The topmost visible, enabled windowless child at a client point, or null.
    TControl *ControlAtPos(int x, int y, bool allowDisabled = false) const;

    void SetName(const String &name) override;
    void SetParent(TWinControl *parent) override;
    void Invalidate() override;
    // Repaints part of the client area later.
    void InvalidateRect(const TRect &rect);

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);
    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;

    // The control whose widget this is, or null.
    static TWinControl *FromWidget(const QWidget *widget);
    // Places aligned and anchored children after the client area changed size.
    void ArrangeChildren();
    bool Arranging() const { return FArranging; }

    // The keyboard focus moved between widgets: controls that now contain the focus and
    // did not before get OnEnter, outermost first; those left get OnExit, innermost first.
    static void FocusMoved(QWidget *from, QWidget *to);

    // Called by the widget bridge, with input it decoded; public so that the bridge stays
    // a thin forwarder. The input handlers return true when the input was consumed.
    void PaintHandler(const QRect &rect);
    bool MouseHandler(const TMouseInput &input);
    bool KeyDownHandler(uint16_t key, TShiftState shift);

    // Top-level window events; forms act on them.
    virtual bool CloseRequested() { return true; }
    virtual void ActivationChanged(bool active) {}
    virtual void WindowResized() {}

    // The back buffer of a control whose children read back what lies beneath them (tests
    // read pixels from it); empty for the others.
    const QImage &BackBuffer() const { return FBackBuffer; }

protected:
    // Windowed controls that wrap a standard Qt widget say how to make it; layerPaints is
    // set by those whose client area the layer paints (forms).
    TWinControl(TComponent *AOwner, std::function<QWidget *()> makeWidget,
                bool layerPaints = false);
    // The widget has just been made: the control hands it the state it kept until now and
    // connects to its signals.
    virtual void WidgetMade() {}

    // Paints the control's own surface before its windowless children.
    virtual void PaintWindow(TCanvas &canvas);
    virtual void KeyDown(uint16_t &key, TShiftState shift);
    // Widgets that show no text of their own (edits, lists, panels) are announced by
    // their component name until the layout gives them a readable one.
    virtual bool NameIsAccessibleName() const { return true; }
    void AccessibleNameChanged() override;
    // Forwards a further widget's events (a form's client area) to this control.
    void WatchWidget(QWidget *widget);
    // Whether this control paints its own surface (false for wrapped Qt widgets).
    bool LayerPaints() const { return FLayerPaints; }
    void NotePainted() { FPaintedOnce = true; }

    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    virtual void DoEnter();
    virtual void DoExit();
    // Applies Color and Font to the wrapped widget's palette and font.
    virtual void ApplyColorToWidget();

private:
    friend class TControl;
    friend class WidgetBridge;
    void InsertControl(TControl *control);
    void BringChildToFront(TControl *control);
    void RemoveControl(TControl *control);
    void PaintControls(TCanvas &canvas, const QRect &clip);
    void PaintSurface(TCanvas &canvas, const QRect &area);
    bool ChildReadsBeneath() const;
    void PaintThroughBackBuffer(QWidget *client, const QRect &rect);
    void UpdateTabChain();
    void ApplyAccessibleName();
    void MakeWidget();
    // Makes the widget of a control that is now shown on a parent with a widget.
    void MakeWidgetIfShown();
    void PlaceWidgetOnParent();

    std::function<QWidget *()> FMakeWidget;
    QWidget *FWidget = nullptr;
    WidgetBridge *FBridge = nullptr;
    bool FLayerPaints = false;
    bool FPaintedOnce = false;
    std::vector<TControl *> FControls;
    QImage FBackBuffer;
    // What must be drawn again before the back buffer is shown.
    QRegion FDirty;
    TControl *FMouseCapture = nullptr;
    bool FCaptureIsDoubleClick = false;
    int FTabOrder = -1;
    bool FArranging = false;
    bool FTabStop = false;
    // Whether TabStop was set; until then the widget keeps its own focus policy.
    bool FTabStopSet = false;
    bool FAppearanceSet = false;
};
