#pragma once
// TCanvas: drawing on a 32-bit image, or on a widget while it paints, with the component
// library's pixel conventions. Rectangles are (left, top, right, bottom) with right and
// bottom exclusive, and the one-pixel outline lies inside the box. Coordinates are
// relative to the canvas origin (a windowless control's position on its parent, or 0,0 on
// a bitmap); nothing is drawn outside the clip rectangle. Only an image can be read back
// (Pixel, the source of CopyRect).

#include "vcl/Graphics.h"
#include <QImage>
#include <QRect>

class QPainter;
class QPaintDevice;
class TBitmap;

class TCanvas {
public:
    TCanvas() = default;
    TCanvas(QPaintDevice *target, QPoint origin, QRect clip);

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect &r);
    // Corner ellipse cornerWidth x cornerHeight.
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Draw(int x, int y, const TBitmap &bitmap);
    void StretchDraw(const TRect &dest, const QImage &image);
    // Copies source's rectangle onto dest of this canvas, scaled when sizes differ.
    void CopyRect(const TRect &dest, const TCanvas &source, const TRect &sourceRect);
    // Text in Font within r; alignment and layout as a label places it.
    void TextRect(const TRect &r, const String &text, TAlignment alignment, TTextLayout layout,
                  bool wordWrap);
    TPoint TextExtent(const String &text) const;

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    bool Valid() const { return FTarget != nullptr; }
    QPaintDevice *Target() const { return FTarget; }
    // The image drawn on, or null when the canvas draws on a widget.
    QImage *Image() const;
    QPoint Origin() const { return FOrigin; }
    // The rectangle this canvas may touch, in its own coordinates.
    QRect ClipRect() const { return FClip.translated(-FOrigin); }

private:
    void BeginPainter(QPainter &painter) const;
    QPaintDevice *FTarget = nullptr;
    QPoint FOrigin;
    QRect FClip; // in target coordinates
};
