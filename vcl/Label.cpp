/*
 * Implements a windowless text label whose setters store a value only when it changes. They then
 * repaint, and the size-affecting ones (AutoSize, WordWrap, caption, font) re-measure through
 * AdjustBounds. AdjustBounds measures the caption on a scratch canvas with the label's font, and
 * Paint fills the background unless the label is transparent.
 */
#include "vcl/Label.h"

#include "vcl/Accessibility.h"

TLabel::TLabel(TComponent *AOwner)
    : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
    if (layout == FLayout) return;
    FLayout = layout;
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize == FAutoSize) return;
    FAutoSize = autoSize;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool wordWrap) {
    if (wordWrap == FWordWrap) return;
    FWordWrap = wordWrap;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    if (transparent == FTransparent) return;
    FTransparent = transparent;
    Invalidate();
}

void TLabel::SetFocusControl(TControl *control) {
    SetAccessibleLabel(this, control);
}

void TLabel::CaptionChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::AdjustBounds() {
    // Skipped while loading; Loaded calls it again once the properties are in.
    if (!FAutoSize || Loading()) return;
    TCanvas measure;
    measure.Font = Font();
    // An empty caption still takes one line's height.
    const TPoint extent = measure.TextExtent(Caption().isEmpty() ? QStringLiteral(" ") : Caption());
    if (Align() == alTop) {
        // Spanning the parent: only the height follows the text.
        SetBounds(Left(), Top(), Width(), extent.Y);
        return;
    }
    int left = Left();
    // Keeps the right edge. A 65-wide label at left 10 whose text measures 40 moves to left 35, so
    // 10 + 65 = 35 + 40.
    if (FAlignment == taRightJustify) left += Width() - extent.X;
    SetBounds(left, Top(), extent.X, extent.Y);
}

void TLabel::Paint() {
    TCanvas &canvas = Canvas();
    const TRect area = Rect(0, 0, Width(), Height());
    if (!FTransparent) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(area);
    }
    canvas.Font = Font();
    if (!Enabled()) canvas.Font.Color = 0x80000011; // grey text
    canvas.TextRect(area, Caption(), FAlignment, FLayout, FWordWrap);
}
