#include "vcl/GraphicControl.h"

TGraphicControl::TGraphicControl(TComponent *AOwner)
    : TControl(AOwner) {}

void TGraphicControl::PaintOn(const TCanvas &canvas) {
    // Pen and brush persist from one paint to the next, like the control's own canvas.
    const TPen pen = FCanvas.Pen;
    const TBrush brush = FCanvas.Brush;
    FCanvas = canvas;
    FCanvas.Pen = pen;
    FCanvas.Brush = brush;
    FCanvas.Font = Font();
    BeforePaint();
    Paint();
    FCanvas = TCanvas(nullptr, {}, {});
    FCanvas.Pen = pen;
    FCanvas.Brush = brush;
}
