/*
 * Holds one owned graphic and swaps in a new one only after a whole load has succeeded, so a
 * failed LoadFromFile keeps the old graphic and raises no OnChange. The file's extension picks the
 * concrete graphic class. ReadAhead lets a JPEG start decoding early. SetGraphic is the one place
 * the graphic is replaced, and each replacement raises OnChange through Changed.
 */
#include "vcl/Picture.h"

#include "vcl/Bitmap.h"
#include "vcl/Icon.h"
#include "vcl/JPEGImage.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::Assign(const TPicture &other) {
    // Returning early on self-assignment means copying a picture onto itself raises no OnChange.
    if (&other == this) return;
    SetGraphic(other.FGraphic ? other.FGraphic->Clone() : nullptr);
}

namespace {
bool IsJpegFile(const String &path) {
    const String extension = QFileInfo(path).suffix().toLower();
    return extension == u"jpg" || extension == u"jpeg";
}
} // namespace

void TPicture::ReadAhead(const String &path) {
    QFile file(path);
    if (IsJpegFile(path) && file.open(QIODevice::ReadOnly)) TJPEGImage::DecodeAhead(file.readAll());
}

void TPicture::LoadFromFile(const String &path) {
    const String extension = QFileInfo(path).suffix().toLower();
    std::unique_ptr<TGraphic> graphic;
    if (IsJpegFile(path))
        graphic = std::make_unique<TJPEGImage>();
    else if (extension == u"ico")
        graphic = std::make_unique<TIcon>();
    else if (extension == u"bmp")
        graphic = std::make_unique<TBitmap>();
    else
        throw EInvalidGraphic(
            QCoreApplication::translate("Graphics", "%1: unknown picture format").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(path + QStringLiteral(": ") + file.errorString());
    // A format error is thrown again with the file's path in front of its message.
    try {
        graphic->LoadFromData(file.readAll());
    } catch (const EInvalidGraphic &error) {
        throw EInvalidGraphic(path + QStringLiteral(": ") + error.Message());
    }
    SetGraphic(std::move(graphic));
}

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}
