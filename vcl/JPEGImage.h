#pragma once

#include "Graphic.h"

// A JPEG photograph, decoded with libjpeg.
class TJPEGImage : public TGraphic {
public:
    String ClassName() const override { return QStringLiteral("TJPEGImage"); }
    void LoadFromData(const QByteArray &data) override;
    std::unique_ptr<TGraphic> Clone() const override;
    const QImage &Image() const override { return FImage; }

private:
    QImage FImage;
};
