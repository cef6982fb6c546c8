/*
 * Draws a two-pin jumper through two off-screen bitmaps. DrawUpright paints the picture unturned,
 * and TurnIntoOriented copies it pixel by pixel into a second bitmap turned for the orientation.
 * BeforePaint runs both before every paint, and Paint only copies the result to the screen. The
 * setters store a changed value and invalidate. Closed changes also notify accessibility, since
 * the checked state reports FClosed. A click toggles the jumper and reports it to an
 * information-panel parent.
 */
#include "SetupCtrls/TwoJumper.h"

#include "SetupCtrls/JumperHost.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/SysUtils.h"
#include "vcl/WinControl.h"

namespace {
// Up and down keep the drawn picture's width and height; left and right turn it a quarter, so the
// two swap.
bool Vertical(TOrientationType o) {
    return o == otUp || o == otDown;
}
} // namespace

TTwoJumper::TTwoJumper(TComponent *AOwner)
    : TGraphicControl(AOwner)
    , FOrientedBitmap(std::make_unique<TBitmap>())
    , FUprightBitmap(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 34, 18);
}

TTwoJumper::~TTwoJumper() = default;

TJumperHost *TTwoJumper::InformationPanel() const {
    // Whatever carries the information panel's name answers for it.
    TWinControl *parent = Parent();
    // Null unless the parent's class is exactly TRadioPanel, so subclasses do not count.
    return IsExactly<TRadioPanel>(parent) ? dynamic_cast<TJumperHost *>(parent) : nullptr;
}

void TTwoJumper::SetClosed(bool closed) {
    if (closed == FClosed) return;
    FClosed = closed;
    Invalidate();
    NotifyAccessibleChange();
}

void TTwoJumper::SetBaseColor(TColor color) {
    if (color == FBaseColor) return;
    FBaseColor = color;
    Invalidate();
}

void TTwoJumper::SetPinColor(TColor color) {
    if (color == FPinColor) return;
    FPinColor = color;
    Invalidate();
}

void TTwoJumper::SetJumperColor(TColor color) {
    if (color == FJumperColor) return;
    FJumperColor = color;
    Invalidate();
}

void TTwoJumper::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    Invalidate();
}

void TTwoJumper::SetOrientation(TOrientationType orientation) {
    if (orientation == FOrientation) return;
    // Width and height change places at the next paint, and only once the jumper has
    // been painted: a stored layout already gives the turned size.
    if (Vertical(orientation) != Vertical(FOrientation)) FSwapPending = true;
    // From otUp to otDown keeps the size, while from otUp to otLeft flags a swap.
    FOrientation = orientation;
    Invalidate();
}

// Closed fills the whole area with the jumper colour; open draws a rounded body inset by one
// pixel. With W 34 and H 18: a is Round(9.71) = 10, and the pins are circles of radius min(3,
// about 4) = 3 at (11, 9) and (23, 9).
void TTwoJumper::DrawUpright(int W, int H) {
    TBitmap &upright = *FUprightBitmap;
    upright.SetSize(W, H);
    TCanvas &canvas = upright.Canvas();
    // Pen and brush are restored at the end, so the bitmap's canvas is left as it was found.
    const TPen savedPen = canvas.Pen;
    const TBrush savedBrush = canvas.Brush;

    TJumperHost *panel = InformationPanel();
    const TColor background = panel ? Parent()->Color() : clBtnFace;
    canvas.Brush.Color = background;
    canvas.Pen.Color = background;
    canvas.Rectangle(0, 0, W, H);

    canvas.Pen.Style = psSolid;
    const TColor fill = FClosed ? FJumperColor : FBaseColor;
    canvas.Pen.Color = FBorderStyle == bsSingle ? clBlack : fill;
    canvas.Brush.Color = fill;
    if (FClosed)
        canvas.Rectangle(0, 0, W, H);
    else
        canvas.RoundRect(1, 1, W - 1, H - 1, H / 2, H / 2);

    // psClear draws the pins without an outline.
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = FPinColor;
    const int a = Round(W / 3.5);
    const int x1 = a + 1;
    const int x2 = W - x1;
    const int y = H / 2;
    const int r = std::min(a / 3, Round(H / 4.0));
    canvas.Ellipse(x1 - r, y - r, x1 + r, y + r);
    canvas.Ellipse(x2 - r, y - r, x2 + r, y + r);

    canvas.Pen = savedPen;
    canvas.Brush = savedBrush;
}

// Reads and writes 32-bit pixels, so both bitmaps must hold 32 bits per pixel. With W 34 and H 18,
// otLeft gives an 18 × 34 bitmap where source (0, 0) lands at (0, 33), and otRight puts it at (17,
// 0).
void TTwoJumper::TurnIntoOriented() {
    const TBitmap &upright = *FUprightBitmap;
    const int W = upright.Width();
    const int H = upright.Height();
    TBitmap &oriented = *FOrientedBitmap;
    if (Vertical(FOrientation))
        oriented.SetSize(W, H);
    else
        oriented.SetSize(H, W);
    for (int y = 0; y < H; ++y) {
        const auto *source = reinterpret_cast<const uint32_t *>(upright.ScanLine(y));
        for (int x = 0; x < W; ++x) {
            int tx = x, ty = y;
            switch (FOrientation) {
            case otUp:
                break;
            case otDown:
                tx = W - 1 - x, ty = H - 1 - y;
                break;
            case otLeft:
                tx = y, ty = W - 1 - x;
                break; // top edge becomes the left edge
            case otRight:
                tx = H - 1 - y, ty = x;
                break; // top edge becomes the right edge
            }
            reinterpret_cast<uint32_t *>(oriented.ScanLine(ty))[tx] = source[x];
        }
    }
}

void TTwoJumper::BeforePaint() {
    // The picture is drawn for the size the jumper has now; a turn between upright and
    // sideways then swaps width and height (not before the first paint, when the layout
    // gives the turned size itself).
    if (Vertical(FOrientation))
        DrawUpright(Width(), Height());
    else
        DrawUpright(Height(), Width());
    TurnIntoOriented();

    if (FSwapPending) {
        FSwapPending = false;
        // Before the first paint only the flag is cleared, so a size loaded for a sideways jumper
        // stays.
        if (FPaintedOnce) {
            const int oldWidth = Width();
            const int oldHeight = Height();
            SetWidth(oldHeight);
            SetHeight(oldWidth);
        }
    }
    FPaintedOnce = true;
}

// Relies on BeforePaint having just drawn the oriented bitmap at the control's current size; the
// copy is one to one.
void TTwoJumper::Paint() {
    Canvas().CopyRect(Rect(0, 0, Width(), Height()), FOrientedBitmap->Canvas(),
                      Rect(0, 0, Width(), Height()));
}

// Toggles directly instead of through SetClosed, then tells the panel only while its radio
// behaviour is enabled. All this happens before the inherited Click fires OnClick.
void TTwoJumper::Click() {
    FClosed = !FClosed;
    Invalidate();
    NotifyAccessibleChange();
    if (TJumperHost *panel = InformationPanel(); panel && panel->RadioEnabled())
        panel->JumperClicked(this);
    TGraphicControl::Click();
}
