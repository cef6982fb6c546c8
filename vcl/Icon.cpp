/*
 * Loads a Windows icon by reading each image the ico reader yields and keeping the one with the
 * most pixels, converted to premultiplied ARGB; Clone copies that image.
 */
#include "vcl/Icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>

void TIcon::LoadFromData(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "ico");
    QImage largest;
    do {
        const QImage image = reader.read();
        if (image.isNull()) break;
        // Strictly greater area, so of equal-sized images the first read is kept: a 32x32 (1024)
        // replaces a 16x16 (256), but a later 32x32 does not.
        if (image.width() * image.height() > largest.width() * largest.height()) largest = image;
    } while (reader.jumpToNextImage());
    if (largest.isNull())
        throw EInvalidGraphic(QCoreApplication::translate("Graphics", "icon is damaged: %1")
                                  .arg(reader.errorString()));
    FImage = largest.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
    auto copy = std::make_unique<TIcon>();
    copy->FImage = FImage;
    return copy;
}
