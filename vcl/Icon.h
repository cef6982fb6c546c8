#pragma once

#include "vcl/Graphic.h"

// A Windows icon (.ico); draws its largest image.
class TIcon : public TGraphic {
public:
    static String StaticClassName() { return QStringLiteral("TIcon"); }
    String ClassName() const override { return StaticClassName(); }
    void LoadFromData(const QByteArray &data) override;
    std::unique_ptr<TGraphic> Clone() const override;
    const QImage &Image() const override { return FImage; }
    // Icons keep their own transparency.
    void SetTransparent(bool) override {}

private:
    QImage FImage;
};
