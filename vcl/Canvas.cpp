/*
 * Draws shapes, images and text on a QPaintDevice with right and bottom edges exclusive and
 * one-pixel outlines inside the box. Each drawing call opens its own QPainter through
 * BeginPainter, which clips to FClip and shifts by FOrigin so callers work in canvas coordinates;
 * FillRect translates and clips its box itself instead. Pixel reads, pixel writes and CopyRect's
 * source work only when the target is a QImage.
 */
#include "vcl/Canvas.h"

#include "vcl/Bitmap.h"
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
// Puts swapped corners in order and turns exclusive right and bottom into QRect's inclusive ones:
// (2,3,5,7) and (5,7,2,3) both give x 2..4 and y 3..6, a 3x4 rectangle.
QRect BoxRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// Any alignment other than right or centre becomes left, and any layout other than centre or
// bottom becomes top.
int AlignmentFlags(TAlignment alignment, TTextLayout layout, bool wordWrap) {
    int flags = alignment == taRightJustify ? Qt::AlignRight
                : alignment == taCenter     ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
    flags |= layout == tlCenter   ? Qt::AlignVCenter
             : layout == tlBottom ? Qt::AlignBottom
                                  : Qt::AlignTop;
    if (wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}
} // namespace

TCanvas::TCanvas(QPaintDevice *target, QPoint origin, QRect clip)
    : FTarget(target)
    , FOrigin(origin)
    , FClip(clip.intersected(target ? QRect(0, 0, target->width(), target->height()) : QRect())) {}

QImage *TCanvas::Image() const {
    return FTarget && FTarget->devType() == QInternal::Image ? static_cast<QImage *>(FTarget)
                                                             : nullptr;
}

void TCanvas::BeginPainter(QPainter &painter) const {
    painter.begin(FTarget);
    painter.setClipRect(FClip);
    painter.translate(FOrigin);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void TCanvas::FillRect(const TRect &r) {
    if (!FTarget || Brush.Style == bsClear) return;
    // FillRect opens a bare QPainter without BeginPainter, so it applies the origin and the clip
    // to the box by hand.
    const QRect box = BoxRect(r.Left, r.Top, r.Right, r.Bottom).translated(FOrigin) & FClip;
    if (box.isEmpty()) return;
    QPainter painter(FTarget);
    painter.fillRect(box, ToQColor(Brush.Color));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (!FTarget) return;
    QRect box = BoxRect(left, top, right, bottom);
    if (Pen.Style == psClear) {
        // Without an outline the filled area is one pixel smaller, as the platform draws it.
        box.adjust(0, 0, -1, -1);
        FillRect(Rect(box.left(), box.top(), box.right() + 1, box.bottom() + 1));
        return;
    }
    // With a pen the fill covers only the inside of the outline: (0,0,4,4) fills 1..2, a 2x2
    // block. A box 2 pixels wide or less has no inside.
    if (Brush.Style != bsClear && box.width() > 2 && box.height() > 2)
        FillRect(Rect(box.left() + 1, box.top() + 1, box.right(), box.bottom()));
    QPainter painter;
    BeginPainter(painter);
    QPen pen(ToQColor(Pen.Color));
    // A zero-width pen draws one-pixel lines whatever the transform. drawRect with such a pen
    // reaches one pixel past the given size, so width and height are cut by one to keep the
    // outline on the box's last column and row.
    pen.setWidth(0);
    pen.setStyle(Pen.Style == psDash  ? Qt::DashLine
                 : Pen.Style == psDot ? Qt::DotLine
                                      : Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(box.topLeft(), QSize(box.width() - 1, box.height() - 1)));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight) {
    if (!FTarget) return;
    const QRect box = BoxRect(left, top, right, bottom);
    // cornerWidth and cornerHeight describe the whole corner ellipse, so the radii passed are
    // halves: 10 by 6 gives radii 5 and 3.
    QPainterPath path;
    // The shape's boundary runs through the centres of the box's outer pixels, so a
    // one-pixel outline stays inside the box.
    path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), cornerWidth / 2.0,
                        cornerHeight / 2.0);
    QPainter painter;
    BeginPainter(painter);
    // The fill comes before the stroke so that the outline stays on top.
    if (Brush.Style != bsClear) painter.fillPath(path, ToQColor(Brush.Color));
    if (Pen.Style != psClear) {
        QPen pen(ToQColor(Pen.Color));
        pen.setWidth(0);
        painter.strokePath(path, pen);
    }
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (!FTarget) return;
    const QRect box = BoxRect(left, top, right, bottom);
    QPainter painter;
    BeginPainter(painter);
    if (Pen.Style == psClear) {
        // Filled pixels are those whose centres lie inside the ellipse inscribed in the box.
        QPainterPath path;
        // Without an outline the ellipse spans the box's full edges, with no half-pixel inset: a
        // box covering 0..9 gives an ellipse from 0.0 to 10.0.
        path.addEllipse(QRectF(box.left(), box.top(), box.width(), box.height()));
        if (Brush.Style != bsClear) painter.fillPath(path, ToQColor(Brush.Color));
        return;
    }
    QPainterPath path;
    // With an outline the path is inset half a pixel, as in RoundRect, so the zero-width stroke
    // lands on the box's outer pixels.
    path.addEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    if (Brush.Style != bsClear) painter.fillPath(path, ToQColor(Brush.Color));
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(0);
    painter.strokePath(path, pen);
}

void TCanvas::Draw(int x, int y, const TBitmap &bitmap) {
    if (!FTarget || bitmap.Image().isNull()) return;
    QPainter painter;
    BeginPainter(painter);
    // Source mode copies the bitmap's pixels as they are instead of blending them with what is
    // already there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, bitmap.Image());
}

void TCanvas::StretchDraw(const TRect &dest, const QImage &image) {
    if (!FTarget || image.isNull()) return;
    QPainter painter;
    BeginPainter(painter);
    // Scaled images are smoothed, unlike CopyRect, which scales without this hint.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), image);
}

void TCanvas::CopyRect(const TRect &dest, const TCanvas &source, const TRect &sourceRect) {
    const QImage *sourceImage = source.Image();
    if (!FTarget || !sourceImage) return;
    // The source image is addressed in its own pixels, so the source rectangle is shifted by the
    // source canvas's origin.
    const QRect from =
        QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height())
            .translated(source.FOrigin);
    const QImage piece = sourceImage->copy(from);
    QPainter painter;
    BeginPainter(painter);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Drawing into dest's size scales the copied piece when the two rectangles differ.
    painter.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), piece);
}

void TCanvas::TextRect(const TRect &r, const String &text, TAlignment alignment, TTextLayout layout,
                       bool wordWrap) {
    // Empty text returns before a painter is opened.
    if (!FTarget || text.isEmpty()) return;
    QPainter painter;
    BeginPainter(painter);
    painter.setFont(Font.ToQFont());
    painter.setPen(ToQColor(Font.Color));
    painter.drawText(QRect(r.Left, r.Top, r.Width(), r.Height()),
                     AlignmentFlags(alignment, layout, wordWrap), text);
}

TPoint TCanvas::TextExtent(const String &text) const {
    const QFontMetrics metrics(Font.ToQFont());
    // The very large bounding area keeps the text from wrapping or clipping. The height is at
    // least one font line, so empty text measures 0 wide and one line high.
    const QRect box =
        metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
    return TPoint{box.width(), std::max(box.height(), metrics.height())};
}

TColor TCanvas::Pixel(int x, int y) const {
    const QPoint p = QPoint(x, y) + FOrigin;
    const QImage *image = Image();
    // A point outside the clip, or a canvas that does not draw on an image, returns 0xFFFFFFFF
    // rather than a pixel value.
    if (!image || !FClip.contains(p)) return 0xFFFFFFFF;
    return FromQRgb(image->pixel(p));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    const QPoint p = QPoint(x, y) + FOrigin;
    // Writes happen only into an image and within the clip; other calls do nothing.
    if (QImage *image = Image(); image && FClip.contains(p))
        image->setPixel(p, ToQColor(color).rgb());
}
