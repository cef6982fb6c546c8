/*
 * Keeps the panels in a vector and paints them left to right. Each panel's width sets where the
 * next one begins, and the last panel stretches to the bar's right edge. Adding a panel repaints
 * the bar.
 */
#include "vcl/StatusBar.h"

TStatusBar::TStatusBar(TComponent *AOwner)
    : TWinControl(AOwner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, 19);
}

TStatusPanel &TStatusBar::AddPanel() {
    FPanels.emplace_back();
    Invalidate();
    return FPanels.back();
}

void TStatusBar::PaintWindow(TCanvas &canvas) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(ClientRect());
    canvas.Font = Font();
    int left = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
        const TStatusPanel &panel = FPanels[i];
        // The last panel takes the rest of the bar.
        const int right = i + 1 == FPanels.size() ? Width() : left + panel.Width;
        // Each area stops 2 pixels short of its right boundary and starts 2 below the top, so
        // neighbouring bevels do not touch. With widths 50 and 80 and a third panel after them,
        // the areas run 0 to 48 and 50 to 128.
        const TRect area = Rect(left, 2, right - 2, Height());
        if (panel.Bevel != pbNone) {
            canvas.Pen.Style = psSolid;
            canvas.Pen.Color = panel.Bevel == pbLowered ? clBtnShadow : clBtnHighlight;
            canvas.Brush.Style = bsClear;
            canvas.Rectangle(area);
        }
        // The text is kept 2 pixels inside the bevel on both sides.
        canvas.TextRect(Rect(area.Left + 2, area.Top, area.Right - 2, area.Bottom), panel.Text,
                        taLeftJustify, tlCenter, false);
        left = right;
    }
}
