/*
 * Keeps a bitmap's pixels in a 32-bit RGB QImage and rebuilds the canvas that draws into them each
 * time the image is replaced, whether by resizing, loading or cloning. The canvas therefore never
 * points at a discarded image, and pen, brush and font carry over.
 */
#include "vcl/Bitmap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPainter>

TBitmap::TBitmap(int width, int height) {
    SetSize(width, height);
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Negative sizes clamp to zero; the work is skipped only when the size is unchanged and an
    // image already exists.
    if (width == Width() && height == Height() && !FImage.isNull()) return;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Old pixels are kept at the top-left: a 10x10 bitmap grown to 20x10 keeps columns 0-9 and
    // leaves columns 10-19 white.
    if (!FImage.isNull() && width > 0 && height > 0) {
        QPainter painter(&image);
        painter.drawImage(0, 0, FImage);
    }
    FImage = std::move(image);
    ResetCanvas();
}

void TBitmap::ResetCanvas() {
    // The new TCanvas is built around the new image's address and rectangle and starts with
    // defaults, so pen, brush and font are saved first.
    const TPen pen = FCanvas.Pen;
    const TBrush brush = FCanvas.Brush;
    const TFont font = FCanvas.Font;
    FCanvas = TCanvas(&FImage, QPoint(0, 0), FImage.rect());
    FCanvas.Pen = pen;
    FCanvas.Brush = brush;
    FCanvas.Font = font;
}

void TBitmap::LoadFromData(const QByteArray &data) {
    QImage image;
    if (!image.loadFromData(data, "BMP"))
        throw EInvalidGraphic(
            QCoreApplication::translate("Graphics", "bitmap is damaged or not a bitmap"));
    // The conversion makes ScanLine rows hold 32-bit pixels whatever depth the file had.
    FImage = image.convertToFormat(QImage::Format_RGB32);
    ResetCanvas();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto copy = std::make_unique<TBitmap>();
    copy->FImage = FImage.copy();
    copy->ResetCanvas();
    return copy;
}
