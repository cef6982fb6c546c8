#pragma once
// TBitmap: an off-screen 32-bit picture, pixels in blue, green, red, unused byte order
// (QImage::Format_RGB32 on little-endian), row 0 at the top, rows directly addressable.

#include "vcl/Canvas.h"
#include "vcl/Graphic.h"
#include <QImage>

class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    TBitmap(int width, int height);
    // The canvas points into this bitmap's pixels, so a bitmap is never copied.
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    String ClassName() const override { return QStringLiteral("TBitmap"); }
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    // Keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);

    uint8_t *ScanLine(int row) { return FImage.scanLine(row); }
    std::ptrdiff_t BytesPerLine() const { return FImage.bytesPerLine(); }
    const uint8_t *ScanLine(int row) const { return FImage.constScanLine(row); }

    // A canvas on the whole bitmap; pen and brush persist between calls.
    TCanvas &Canvas() { return FCanvas; }
    const TCanvas &Canvas() const { return FCanvas; }

    const QImage &Image() const override { return FImage; }
    // Reads a .bmp file's data.
    void LoadFromData(const QByteArray &data) override;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    void ResetCanvas();
    QImage FImage;
    TCanvas FCanvas;
};
