/*
 * Draws one picture stretched, centred or at the top-left, and holds highlight circles as child
 * controls. Changes to the picture or its settings all pass through HandlePictureChange, which
 * refreshes the aspect ratio, the opaque style and the pre-scaled photograph. When centring on its
 * parent, it first remembers where the layout put it, so popups can be placed relative to that
 * spot. It lists its visible circles in their kind menus when its widget first shows. It answers
 * WM_STARTTOUR by entering, clicking and leaving its First circle.
 */
#include "SetupCtrls/BoardImage.h"

#include "SetupCtrls/BoardHighlight.h"
#include "vcl/Icon.h"
#include "vcl/SysUtils.h"
#include <QEvent>
#include <QWidget>
#include <cmath>
#include <functional>
#include <utility>

namespace {
// Calls back once, when a widget is first shown: before its first paint.
class FirstShowWatch : public QObject {
public:
    // The watcher is a child of the widget, so Qt deletes it along with the widget.
    FirstShowWatch(QWidget *widget, std::function<void()> shown)
        : QObject(widget)
        , FShown(std::move(shown)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            // The filter is removed before the callback, so it runs only on the first show.
            watched->removeEventFilter(this);
            FShown();
        }
        // Returning false lets the show event proceed normally.
        return false;
    }

private:
    std::function<void()> FShown;
};
} // namespace

TBoardImage::TBoardImage(TComponent *AOwner)
    : TCustomPanel(AOwner) {
    ShowCaption = false;
    SetBevelOuter(bvNone);
    SetParentColor(true);
    FPicture.OnChange = [this](TPicture *) { HandlePictureChange(); };
    SetBounds(Left(), Top(), 105, 105);
}

// This setter and the three below return early when the value is unchanged, and otherwise rerun
// HandlePictureChange.
void TBoardImage::SetStretch(bool stretch) {
    if (stretch == FStretch) return;
    FStretch = stretch;
    HandlePictureChange();
}

void TBoardImage::SetCenter(bool center) {
    if (center == FCenter) return;
    FCenter = center;
    HandlePictureChange();
}

void TBoardImage::SetTransparent(bool transparent) {
    if (transparent == FTransparent) return;
    FTransparent = transparent;
    HandlePictureChange();
}

void TBoardImage::SetScale(bool scale) {
    if (scale == FScale) return;
    FScale = scale;
    HandlePictureChange();
}

// Turning autosize off keeps the current size.
void TBoardImage::SetAutoSize(bool autoSize) {
    if (autoSize == FAutoSize) return;
    FAutoSize = autoSize;
    int width = Width(), height = Height();
    if (FAutoSize && CanAutoSize(width, height)) SetBounds(Left(), Top(), width, height);
}

// Centring uses the outer size with integer halving. Example: a 105-pixel box and a 100-pixel
// picture give left 2. A picture larger than the box gets a negative offset.
TRect TBoardImage::PictureRect() const {
    const int pictureWidth = FPicture.Width(), pictureHeight = FPicture.Height();
    if (FStretch) return Rect(0, 0, ClientWidth(), ClientHeight());
    if (FCenter)
        return Bounds((Width() - pictureWidth) / 2, (Height() - pictureHeight) / 2, pictureWidth,
                      pictureHeight);
    return Rect(0, 0, pictureWidth, pictureHeight);
}

// Always reports true. An empty picture in the designer leaves the size as it is. Otherwise the
// height follows the picture, and the width follows it only when Align is alNone.
bool TBoardImage::CanAutoSize(int &newWidth, int &newHeight) const {
    const int pictureWidth = FPicture.Width(), pictureHeight = FPicture.Height();
    if (Designing() && (pictureWidth <= 0 || pictureHeight <= 0)) return true;
    // A board aligned to the top of its parent takes the parent's width.
    if (Align() == alNone) newWidth = pictureWidth;
    newHeight = pictureHeight;
    return true;
}

void TBoardImage::HandlePictureChange() {
    const int pictureWidth = FPicture.Width(), pictureHeight = FPicture.Height();
    if (pictureWidth > 0 && pictureHeight > 0) {
        // Height over width: a 600 by 400 picture gives about 0.667. An empty picture keeps the
        // previous ratio.
        const double ratio = double(pictureHeight) / double(pictureWidth);
        FAspectRatio = std::isfinite(ratio) ? ratio : 1.0;
        if (FAutoSize) SetBounds(Left(), Top(), pictureWidth, pictureHeight);
    }
    if (TGraphic *graphic = FPicture.Graphic()) {
        if (!IsExactly<TIcon>(graphic)) graphic->SetTransparent(FTransparent);
        // Only a non-transparent graphic that covers the whole control marks it opaque.
        const bool covers =
            FStretch || (graphic->Width() >= Width() && graphic->Height() >= Height());
        if (!graphic->Transparent() && covers)
            ControlStyle |= csOpaque;
        else
            ControlStyle &= ~csOpaque;
        // The photograph is scaled while the rest of the window is built, not in its first
        // paint.
        if (FStretch && !FPainting) graphic->PrepareDraw(QSize(ClientWidth(), ClientHeight()));
    } else {
        ControlStyle &= ~csOpaque;
    }
    // No invalidation while painting, so a change raised during drawing does not request yet
    // another paint.
    if (!FPainting) Invalidate();
}

// Answers false when centring is off, in the designer, or without a parent. Example: a 400 by 300
// board in an 800 by 600 parent goes to (200, 150).
bool TBoardImage::CentredPlace(int width, int height, int &left, int &top) {
    if (!FCenterOnForm || Designing() || !Parent()) return false;
    RememberLayoutPlace();
    left = (Parent()->Width() - width) / 2;
    top = (Parent()->Height() - height) / 2;
    return true;
}

// Only the first call records anything, so later centring never overwrites the layout's place.
void TBoardImage::RememberLayoutPlace() {
    if (FPositionSaved) return;
    FDesignedLeft = Left();
    FDesignedTop = Top();
    FPositionSaved = true;
}

void TBoardImage::SetCenterOnForm(bool centre) {
    FCenterOnForm = centre;
    KeepCentred();
}

void TBoardImage::KeepCentred() {
    int left = 0, top = 0;
    if (CentredPlace(Width(), Height(), left, top)) SetBounds(left, top, Width(), Height());
}

void TBoardImage::SetParent(TWinControl *parent) {
    TCustomPanel::SetParent(parent);
    KeepCentred();
}

// KeepCentred calls SetBounds, which brings it back here; the recursion stops once the place is
// already right.
void TBoardImage::BoundsChanged() {
    TCustomPanel::BoundsChanged();
    // A new size moves the centre; SetBounds ends at once when the place is already right.
    KeepCentred();
}

// The centred place replaces the bounds in place, before the parent applies them.
void TBoardImage::ParentArranging(TRect &bounds) {
    int left = 0, top = 0;
    if (CentredPlace(bounds.Width(), bounds.Height(), left, top))
        bounds = Bounds(left, top, bounds.Width(), bounds.Height());
}

void TBoardImage::WidgetMade() {
    TCustomPanel::WidgetMade();
    // The layout adds the circles after the board is placed: they are listed when the
    // window shows, which is before anything is painted.
    if (Widget()->isVisible())
        ListCircles();
    else
        new FirstShowWatch(Widget(), [this] { ListCircles(); });
}

// The circles are listed in child order; hidden circles are skipped, and the designer lists none.
void TBoardImage::ListCircles() {
    if (Designing()) return;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto *circle = ExactlyAs<TBoardHighlight>(Controls(i)); circle && circle->Visible())
            circle->ListInMenu();
}

void TBoardImage::BeforePaint() {
    RememberLayoutPlace();
    // With Scale in the designer, the height follows the width, for example 300 wide at ratio
    // 0.667 gives 200.
    if (Designing() && FScale) SetHeight(Round(Width() * FAspectRatio));
}

void TBoardImage::PaintWindow(TCanvas &canvas) {
    const TGraphic *graphic = FPicture.Graphic();
    // The background is filled when there is no graphic, when it is transparent, or when it does
    // not cover the control.
    if (!graphic || graphic->Transparent() || !(ControlStyle & csOpaque)) {
        // Whatever the picture leaves uncovered shows the background.
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = Color();
        canvas.FillRect(ClientRect());
    }
    if (Designing()) {
        canvas.Pen.Style = psDash;
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(0, 0, Width(), Height());
    }
    // The flag is restored even when drawing throws, so nested calls see the earlier value.
    const bool wasPainting = FPainting;
    FPainting = true;
    try {
        if (graphic && !graphic->Empty()) graphic->Draw(canvas, PictureRect());
    } catch (...) {
        FPainting = wasPainting;
        throw;
    }
    FPainting = wasPainting;
}

void TBoardImage::WndProc(TMessage &message) {
    if (message.Msg == WM_STARTTOUR) {
        StartTour(message);
        return;
    }
    TCustomPanel::WndProc(message);
}

// Does nothing without a First circle. WParam is passed on; a value of 1 stops the enter and leave
// from being relayed to the group.
void TBoardImage::StartTour(TMessage &message) {
    if (!First) return;
    First->HandleMouseEnter(message.WParam);
    First->Click();
    First->HandleMouseLeave(message.WParam);
}
