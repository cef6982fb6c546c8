/*
 * Paints a panel. It fills the client rectangle with Color, then draws the outer bevel and the
 * inner bevel, each one shrinking the rectangle by BevelWidth. The caption is centred in what is
 * left. The bevel setters repaint only when the value changes.
 */
#include "vcl/ExtCtrls.h"

TCustomPanel::TCustomPanel(TComponent *AOwner)
    : TWinControl(AOwner) {
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut bevel) {
    if (bevel == FBevelOuter) return;
    FBevelOuter = bevel;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut bevel) {
    if (bevel == FBevelInner) return;
    FBevelInner = bevel;
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int width) {
    if (width == FBevelWidth) return;
    FBevelWidth = width;
    Invalidate();
}

void TCustomPanel::DrawBevel(TCanvas &canvas, TRect &rect, TBevelCut cut) const {
    if (cut == bvNone) return;
    // A raised cut is light on the top and left edges and dark on the bottom and right; a lowered
    // cut swaps them.
    const TColor light = cut == bvRaised ? clBtnHighlight : clBtnShadow;
    const TColor dark = cut == bvRaised ? clBtnShadow : clBtnHighlight;
    for (int i = 0; i < FBevelWidth; ++i) {
        // bvSpace draws nothing but still shrinks the rectangle, which leaves a blank border.
        if (cut != bvSpace) {
            canvas.Brush.Color = light;
            canvas.FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1));
            canvas.FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
            canvas.Brush.Color = dark;
            canvas.FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom));
            canvas.FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom));
        }
        // With the default 185 x 41 panel and width 1, the rectangle (0,0,185,41) becomes
        // (1,1,184,40). Two bevels of width 2 take 4 pixels from each side.
        rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    }
}

void TCustomPanel::PaintWindow(TCanvas &canvas) {
    TRect rect = ClientRect();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(rect);
    DrawBevel(canvas, rect, FBevelOuter);
    DrawBevel(canvas, rect, FBevelInner);
    if (ShowCaption && !Caption().isEmpty()) {
        canvas.Font = Font();
        // The caption is centred in the rectangle left inside the bevels, not in the full client
        // area.
        canvas.TextRect(rect, Caption(), taCenter, tlCenter, false);
    }
}
