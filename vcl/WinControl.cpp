/*
 * Implements windowed controls, each owning a Qt widget that a factory makes on first need. The
 * widget is registered in a process-wide widget-to-control map and watched by a WidgetBridge,
 * which feeds paint, mouse and key events back into the handlers here. The child list sets both
 * the stacking of child widgets and the painting order of windowless children. Those children are
 * drawn on this control's surface, either directly or through a back buffer when one of them reads
 * what lies beneath it. Anchoring and top alignment lay out children on every bounds change, and
 * focus moves become Exit and Enter calls along the chains of containing controls.
 */
#include "vcl/WinControl.h"

#include "vcl/Accessibility.h"
#include "vcl/Application.h"
#include "vcl/GraphicControl.h"
#include "vcl/WidgetBridge.h"
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

namespace {
// A function-local static, so the map exists before any control registers. MakeWidget and
// WatchWidget add entries, and the destructor erases all of a control's entries.
std::unordered_map<const QWidget *, TWinControl *> &ControlsByWidget() {
    static std::unordered_map<const QWidget *, TWinControl *> controls;
    return controls;
}

// The controls whose widgets contain the widget, innermost first. Forms are left out:
// their activation is a window matter, not a focus entry.
std::vector<TWinControl *> ContainingControls(QWidget *widget) {
    std::vector<TWinControl *> chain;
    // Walks up the Qt parent chain, skipping widgets that map to no control; a null widget gives
    // an empty chain.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (TWinControl *control = TWinControl::FromWidget(w);
            control && !control->Widget()->isWindow() && !control->Destroying())
            chain.push_back(control);
    return chain;
}

} // namespace

// The default windowed control: a plain QWidget whose whole client area the layer paints itself.
TWinControl::TWinControl(TComponent *AOwner)
    : TWinControl(
          AOwner,
          [] {
              auto *widget = new QWidget;
              // The layer covers every pixel, so Qt need not clear the background first;
              // moves without a button tell which windowless child is under the pointer.
              widget->setAttribute(Qt::WA_OpaquePaintEvent);
              widget->setMouseTracking(true);
              return widget;
          },
          true) {}

// makeWidget is stored and called later by MakeWidget, not here. layerPaints says whether the
// layer paints the client area or the widget draws itself.
TWinControl::TWinControl(TComponent *AOwner, std::function<QWidget *()> makeWidget,
                         bool layerPaints)
    : TControl(AOwner)
    , FMakeWidget(std::move(makeWidget))
    , FLayerPaints(layerPaints) {
    InstallAccessibleFactory();
    ControlStyle |= csAcceptsControls;
    // The bridge exists from construction so that MakeWidget can watch the widget the moment it is
    // made.
    FBridge = new WidgetBridge(this);
}

QWidget *TWinControl::Widget() const {
    // Even a const caller gets a live widget: asking for it makes it.
    if (!FWidget) const_cast<TWinControl *>(this)->MakeWidget();
    return FWidget;
}

void TWinControl::MakeWidget() {
    // Order matters. The widget is mapped and watched first, then hidden until placement decides
    // visibility. It gets its name, enabled state and tab policy before WidgetMade lets the
    // subclass add its own parts.
    FWidget = FMakeWidget();
    ControlsByWidget()[FWidget] = this;
    FBridge->Watch(FWidget);
    FWidget->hide();
    if (FLayerPaints) RegisterAccessibleWidget(FWidget, this);
    FWidget->setObjectName(Name());
    ApplyAccessibleName();
    FWidget->setEnabled(Enabled());
    // SetTabStop only reaches a widget that exists, so a value set earlier is replayed here.
    if (FTabStopSet) SetTabStop(FTabStop);
    WidgetMade();
    // A widget keeps Qt's look until it is placed on a parent or given a colour or font,
    // as one made with its control would.
    if (Parent() || FAppearanceSet) ApplyColorToWidget();
    if (Parent()) PlaceWidgetOnParent();
    // Children shown on this control waited for its widget.
    for (TControl *child : FControls)
        if (auto *win = dynamic_cast<TWinControl *>(child)) win->MakeWidgetIfShown();
}

void TWinControl::MakeWidgetIfShown() {
    // Only a shown control whose parent already has a widget gets one now; others wait for the
    // parent's MakeWidget to walk its children.
    if (!FWidget && Visible() && Parent() && Parent()->HasWidget()) MakeWidget();
}

void TWinControl::PlaceWidgetOnParent() {
    TWinControl *parent = Parent();
    // Windowed children live in the parent's client widget, where the control's Left and Top are
    // the widget coordinates.
    FWidget->setParent(parent->ClientWidget());
    // Above the earlier siblings, below the later ones that already have their widgets.
    const auto self = std::find(parent->FControls.begin(), parent->FControls.end(), this);
    // Example: for children A, B and C where only C has a widget, placing B stacks it under C.
    for (auto later = self + 1; later != parent->FControls.end(); ++later)
        if (auto *win = dynamic_cast<TWinControl *>(*later); win && win->FWidget) {
            FWidget->stackUnder(win->FWidget);
            break;
        }
    FWidget->setGeometry(Left(), Top(), Width(), Height());
    FWidget->setVisible(Visible());
    // Rebuilt because only children that have widgets take part in the tab chain.
    parent->UpdateTabChain();
}

TWinControl::~TWinControl() {
    // Marked first so that removal, painting and the bridge see Destroying and skip work while the
    // children go.
    MarkDestroying();
    // Children first, while this control's widget still exists; each leaves the list.
    while (!FControls.empty())
        delete FControls.back();
    // Every entry for this control is erased, including widgets added by WatchWidget, so
    // FromWidget never returns a dying control.
    std::erase_if(ControlsByWidget(), [this](const auto &entry) { return entry.second == this; });
    // Detached before the widget is deleted, so events raised during deletion are not forwarded.
    FBridge->Detach();
    delete FWidget;
    delete FBridge;
}

// An extra widget whose events and FromWidget lookups lead to this control.
void TWinControl::WatchWidget(QWidget *widget) {
    ControlsByWidget()[widget] = this;
    FBridge->Watch(widget);
}

void TWinControl::SetName(const String &name) {
    TControl::SetName(name);
    if (!FWidget) return;
    FWidget->setObjectName(name);
    ApplyAccessibleName();
}

void TWinControl::AccessibleNameChanged() {
    ApplyAccessibleName();
}

// Qt announces the change itself. A widget that shows its own text (a button) keeps it
// unless the layout names the control.
void TWinControl::ApplyAccessibleName() {
    if (!FWidget) return;
    // Without an explicit accessible name, and with Name not used as one, an empty name is set,
    // which clears any name set before.
    const bool named = !FAccessibleName.isEmpty() || NameIsAccessibleName();
    FWidget->setAccessibleName(named ? AccessibleName() : String());
}

void TWinControl::InsertControl(TControl *control) {
    FControls.push_back(control);
    control->FParent = this;
    if (auto *win = dynamic_cast<TWinControl *>(control)) {
        // A child that already has a widget is placed on this parent again; one without a widget
        // gets one now if it is shown.
        if (win->FWidget) {
            win->PlaceWidgetOnParent();
            // A child that kept the default font still needs it applied to its widget.
            win->ApplyColorToWidget();
        } else {
            win->MakeWidgetIfShown();
        }
    }
    AccessibleChildrenChanged(this);
}

void TWinControl::RemoveControl(TControl *control) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    // A capture on the removed child is dropped, so a later release cannot reach it.
    if (FMouseCapture == control) FMouseCapture = nullptr;
    control->FParent = nullptr;
    // While this control is destroyed, the child widgets go with it, so unparenting each one is
    // skipped.
    if (auto *win = dynamic_cast<TWinControl *>(control); win && win->FWidget && !Destroying()) {
        win->FWidget->hide();
        win->FWidget->setParent(nullptr);
    }
    if (!Destroying()) AccessibleChildrenChanged(this);
}

void TWinControl::BringChildToFront(TControl *control) {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return;
    FControls.erase(it);
    // Moving the child to the end puts it on top in both painting order and ControlAtPos's
    // topmost-first search.
    FControls.push_back(control);
    if (auto *win = dynamic_cast<TWinControl *>(control); win && win->FWidget)
        win->FWidget->raise();
}

TControl *TWinControl::ControlAtPos(int x, int y, bool allowDisabled) const {
    // Searches from the last, topmost child, and only among windowless children, since windowed
    // ones get events through their own widgets.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl *c = *it;
        if (dynamic_cast<TGraphicControl *>(c) && c->Visible() && (c->Enabled() || allowDisabled) &&
            c->BoundsRect().Contains(x, y))
            return c;
    }
    return nullptr;
}

void TWinControl::SetParent(TWinControl *parent) {
    TControl::SetParent(parent);
    // Taken off its parent, the widget is hidden and unparented but kept, so it can be placed
    // again later.
    if (!parent && FWidget) {
        FWidget->hide();
        FWidget->setParent(nullptr);
    }
}

void TWinControl::BoundsChanged() {
    if (Parent() && FWidget) FWidget->setGeometry(Left(), Top(), Width(), Height());
    ArrangeChildren();
}

namespace {
// One axis of anchoring: the new start and length of a control's span.
std::pair<int, int> AnchoredSpan(int start, int length, int oldParent, int newParent, bool nearEdge,
                                 bool farEdge) {
    // Example: a parent growing from 200 to 300 has growth 100. A child at 10 with width 50 gets
    // start 10 and length 150 with both edges anchored. With only the far edge it moves to 110,
    // keeping length 50. With neither edge, its centre at 35 scales to 52, giving start 27.
    const int growth = newParent - oldParent;
    if (nearEdge && farEdge) return {start, std::max(length + growth, 0)};
    if (farEdge) return {start + growth, length};
    // An old parent size of zero or less leaves the span as it was and avoids dividing by it.
    if (nearEdge || oldParent <= 0) return {start, length};
    // Neither edge: the centre keeps its place in proportion to the parent.
    const int centre = start + length / 2;
    return {static_cast<int>(int64_t(centre) * newParent / oldParent) - length / 2, length};
}
} // namespace

void TWinControl::ArrangeChildren() {
    // Stops a nested arrangement of this same control from starting while one is in progress.
    if (FArranging) return;
    FArranging = true;
    const int width = ClientWidth(), height = ClientHeight();
    // Iterates over a copy because a child's bounds handlers may add or remove children.
    for (TControl *child : std::vector<TControl *>(FControls)) {
        if (child->FAlign == alTop) {
            child->SetBounds(0, child->Top(), width, child->Height());
            continue;
        }
        // The span is worked out from the bounds and parent size recorded as the anchor origin,
        // not from the current bounds, so rounding does not build up over repeated resizes.
        const TRect &origin = child->FAnchorOrigin;
        const TAnchors anchors = child->FAnchors;
        const auto [left, newWidth] =
            AnchoredSpan(origin.Left, origin.Width(), child->FAnchorParentWidth, width,
                         anchors & akLeft, anchors & akRight);
        const auto [top, newHeight] =
            AnchoredSpan(origin.Top, origin.Height(), child->FAnchorParentHeight, height,
                         anchors & akTop, anchors & akBottom);
        TRect bounds = Bounds(left, top, newWidth, newHeight);
        // The child may change the proposed bounds before they are applied.
        child->ParentArranging(bounds);
        child->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }
    FArranging = false;
}

void TWinControl::VisibleChanged() {
    // Showing a control that has no widget yet may make one now.
    if (Parent() && FWidget)
        FWidget->setVisible(Visible());
    else
        MakeWidgetIfShown();
    AccessibleChildrenChanged(Parent());
}

void TWinControl::EnabledChanged() {
    if (FWidget) FWidget->setEnabled(Enabled());
}

void TWinControl::ColorChanged() {
    // Once a colour or font is set, the widget is styled even before it is placed on a parent.
    FAppearanceSet = true;
    ApplyColorToWidget();
    Invalidate();
}

void TWinControl::FontChanged() {
    FAppearanceSet = true;
    ApplyColorToWidget();
    Invalidate();
}

void TWinControl::ApplyColorToWidget() {
    if (!FWidget) return;
    FWidget->setFont(Font().ToQFont());
    // Surfaces the layer paints take only the font; their colour is drawn by PaintWindow.
    if (FLayerPaints) return;
    // A wrapped Qt widget shows Color as its background and the font colour as its text.
    QPalette palette = FWidget->palette();
    palette.setColor(QPalette::Base, ToQColor(Color()));
    palette.setColor(QPalette::Text, ToQColor(Font().Color));
    FWidget->setPalette(palette);
}

void TWinControl::Invalidate() {
    if (Destroying() || !FWidget) return;
    // With a back buffer, the whole client area becomes stale; without one, Qt's update alone
    // brings the repaint.
    if (!FBackBuffer.isNull()) FDirty = QRect(QPoint(0, 0), ClientWidget()->size());
    ClientWidget()->update();
}

void TWinControl::InvalidateRect(const TRect &r) {
    if (Destroying() || !FWidget) return;
    const QRect area(r.Left, r.Top, r.Width(), r.Height());
    // The stale region grows until the next back-buffered paint takes its bounding box.
    if (!FBackBuffer.isNull()) FDirty += area;
    ClientWidget()->update(area);
}

void TWinControl::SetTabOrder(int order) {
    if (order == FTabOrder) return;
    FTabOrder = order;
    if (Parent()) Parent()->UpdateTabChain();
}

void TWinControl::SetTabStop(bool tabStop) {
    FTabStop = tabStop;
    FTabStopSet = true;
    // ClickFocus keeps a control that is not a tab stop focusable by mouse, but out of Tab
    // navigation.
    if (FWidget) FWidget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::UpdateTabChain() {
    // Only children with widgets and a non-negative tab order join the chain. stable_sort keeps
    // list order for equal tab orders, and each setTabOrder links one pair in sequence.
    std::vector<TWinControl *> ordered;
    for (TControl *c : FControls)
        if (auto *win = dynamic_cast<TWinControl *>(c); win && win->FWidget && win->FTabOrder >= 0)
            ordered.push_back(win);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto *a, auto *b) { return a->FTabOrder < b->FTabOrder; });
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1]->FWidget, ordered[i]->FWidget);
}

bool TWinControl::Focused() const {
    return FWidget && FWidget->hasFocus();
}

bool TWinControl::CanFocus() const {
    // Widget() makes the widget if needed, so that its focus policy can be read.
    return Showing() && Enabled() && Widget()->focusPolicy() != Qt::NoFocus;
}

void TWinControl::SetFocus() {
    Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::PaintWindow(TCanvas &canvas) {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(ClientRect());
}

void TWinControl::PaintControls(TCanvas &canvas, const QRect &clip) {
    for (TControl *c : FControls) {
        auto *graphic = dynamic_cast<TGraphicControl *>(c);
        if (!graphic || !graphic->Visible()) continue;
        const QRect bounds(c->Left(), c->Top(), c->Width(), c->Height());
        const QRect area = bounds & clip;
        if (area.isEmpty()) continue;
        // Each windowless child paints on the same target through a canvas offset to its position
        // and clipped to its part of the repaint area.
        graphic->PaintOn(TCanvas(canvas.Target(), bounds.topLeft(), area));
    }
}

void TWinControl::PaintSurface(TCanvas &canvas, const QRect &area) {
    canvas.Font = Font();
    // Background first, then windowless children in list order, so later children cover earlier
    // ones.
    BeforePaint();
    PaintWindow(canvas);
    PaintControls(canvas, area);
}

bool TWinControl::ChildReadsBeneath() const {
    return std::any_of(FControls.begin(), FControls.end(), [](const TControl *control) {
        return (control->ControlStyle & csReadsBeneath) && control->Visible();
    });
}

void TWinControl::PaintHandler(const QRect &rect) {
    QWidget *client = ClientWidget();
    // A child that reads the pixels beneath it needs them kept between paints, hence the back
    // buffer. Otherwise any old buffer is dropped and the area is drawn straight onto the widget.
    if (ChildReadsBeneath()) {
        PaintThroughBackBuffer(client, rect);
        return;
    }
    FBackBuffer = QImage();
    TCanvas canvas(client, QPoint(0, 0), rect);
    PaintSurface(canvas, rect);
}

void TWinControl::PaintThroughBackBuffer(QWidget *client, const QRect &rect) {
    // A size change starts a fresh buffer and marks all of it stale.
    if (FBackBuffer.size() != client->size()) {
        FBackBuffer = QImage(client->size(), QImage::Format_RGB32);
        FDirty = QRect(QPoint(0, 0), client->size());
    }
    if (FBackBuffer.isNull()) return;
    // Only what the layer invalidated is drawn again; the rest of the buffer is current,
    // so a repaint the window system asks for is a single block copy. The region is taken
    // before drawing: invalidations made while drawing stay for the next paint.
    const QRect stale = FDirty.boundingRect() & FBackBuffer.rect();
    FDirty = QRegion();
    if (!stale.isEmpty()) {
        TCanvas canvas(&FBackBuffer, QPoint(0, 0), stale);
        PaintSurface(canvas, stale);
    }
    // The requested rectangle is copied from the buffer, whether or not any of it was redrawn.
    QPainter painter(client);
    painter.drawImage(rect, FBackBuffer, rect);
}

bool TWinControl::MouseHandler(const TMouseInput &input) {
    const QPoint pos(input.X, input.Y);
    const TShiftState shift = input.Shift;
    const TMouseButton button = input.Button;

    switch (input.Action) {
    case TMouseInput::Press:
    case TMouseInput::DoubleClick: {
        // A press goes to the topmost enabled, visible windowless child under the pointer, or else
        // to this control.
        TControl *target = ControlAtPos(pos.x(), pos.y());
        if (!target) {
            // Disabled windowless children swallow the press, as their parent does not act
            // on it either.
            if (ControlAtPos(pos.x(), pos.y(), true)) return true;
            target = this;
        }
        const bool doubleClick =
            input.Action == TMouseInput::DoubleClick && (target->ControlStyle & csDoubleClicks);
        const QPoint local =
            pos - QPoint(target == this ? 0 : target->Left(), target == this ? 0 : target->Top());
        // The press target keeps the mouse, so its release and moves reach it even outside its
        // bounds.
        FMouseCapture = target;
        FCaptureIsDoubleClick = doubleClick;
        target->MouseDown(button, shift | (doubleClick ? ssDouble : 0), local.x(), local.y());
        // A double-click raises DblClick instead of a second Click.
        if (doubleClick && button == mbLeft) target->DblClick();
        // Reports the event as consumed for a windowless child always, and for this control only
        // when the layer paints it, so a wrapped Qt widget still gets its own press.
        return target != this || LayerPaints();
    }
    case TMouseInput::Release: {
        TControl *target = FMouseCapture;
        const bool wasDoubleClick = FCaptureIsDoubleClick;
        FMouseCapture = nullptr;
        FCaptureIsDoubleClick = false;
        if (!target) return false;
        // Positions are made relative to the target, so a child at Left 20 sees a release at x 25
        // as x 5.
        const QPoint origin = target == this ? QPoint() : QPoint(target->Left(), target->Top());
        const QPoint local = pos - origin;
        const bool inside = local.x() >= 0 && local.y() >= 0 && local.x() < target->Width() &&
                            local.y() < target->Height();
        // Click needs the left button, a release inside the target's bounds, and a press that was
        // not a double click.
        if (button == mbLeft && inside && !wasDoubleClick && target->Enabled() &&
            (target->ControlStyle & csClickEvents) && (target != this || LayerPaints()))
            target->Click();
        // The click may have destroyed or moved things; the target is still alive only if
        // it is still our child (or ourselves).
        if (target == this ||
            std::find(FControls.begin(), FControls.end(), target) != FControls.end())
            target->MouseUp(button, shift, local.x(), local.y());
        return target != this || LayerPaints();
    }
    case TMouseInput::Move: {
        // A move goes to the control holding the mouse after a press, otherwise to the child under
        // the pointer. Moves are never consumed, so Qt sees them too.
        TControl *target = FMouseCapture ? FMouseCapture : ControlAtPos(pos.x(), pos.y());
        if (!target) target = this;
        const QPoint origin = target == this ? QPoint() : QPoint(target->Left(), target->Top());
        target->MouseMove(shift, pos.x() - origin.x(), pos.y() - origin.y());
        return false;
    }
    }
    return false;
}

bool TWinControl::KeyDownHandler(uint16_t key, TShiftState shift) {
    // A zero key is not offered to the handlers.
    if (key == 0) return false;
    const uint16_t original = key;
    KeyDown(key, shift);
    // A handler that clears the key takes it away from the control.
    return key == 0 && original != 0;
}

void TWinControl::KeyDown(uint16_t &key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

TWinControl *TWinControl::FromWidget(const QWidget *widget) {
    // Widgets that were neither made nor watched for a control give null.
    const auto found = ControlsByWidget().find(widget);
    return found == ControlsByWidget().end() ? nullptr : found->second;
}

void TWinControl::FocusMoved(QWidget *from, QWidget *to) {
    const std::vector<TWinControl *> left = ContainingControls(from);
    const std::vector<TWinControl *> entered = ContainingControls(to);
    auto contains = [](const std::vector<TWinControl *> &chain, TWinControl *control) {
        return std::find(chain.begin(), chain.end(), control) != chain.end();
    };
    // Exit runs innermost first for each control that loses focus, then Enter runs outermost first
    // for each control that gains it. A control containing both widgets gets neither: moving from
    // an edit in panel P to a button in P exits the edit and enters the button, leaving P alone.
    for (TWinControl *control : left)
        if (!contains(entered, control)) SafeCall([control] { control->DoExit(); });
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
        if (!contains(left, *it)) SafeCall([control = *it] { control->DoEnter(); });
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}
