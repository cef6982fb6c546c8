#pragma once

#include "vcl/Graphic.h"

#include <QByteArray>

// A JPEG photograph, decoded with libjpeg. It keeps its data, so the decoded pixels can be
// let go once scaled for drawing and are decoded again when asked for.
class TJPEGImage : public TGraphic {
public:
    String ClassName() const override { return QStringLiteral("TJPEGImage"); }
    void LoadFromData(const QByteArray &data) override;
    // Starts decoding data on a thread of its own; the next LoadFromData of the same data
    // takes the outcome, waiting for the rest, and reports a damaged picture as it would.
    static void DecodeAhead(const QByteArray &data);
    std::unique_ptr<TGraphic> Clone() const override;
    const QImage &Image() const override;
    QSize Size() const override { return FSize; }

protected:
    qint64 ContentKey() const override { return FContentKey; }
    QImage PixelsToScale() const override;

private:
    QByteArray FData;
    mutable QImage FImage;
    QSize FSize;
    qint64 FContentKey = 0;
};
