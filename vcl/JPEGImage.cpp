#include "vcl/JPEGImage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <future>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {
struct JpegErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Escape;
    char Message[JMSG_LENGTH_MAX];
};

// libjpeg would call exit(); we jump back to the decoder and raise an error there.
[[noreturn]] void JpegFailed(j_common_ptr info) {
    auto *errors = reinterpret_cast<JpegErrorManager *>(info->err);
    errors->Base.format_message(info, errors->Message);
    std::longjmp(errors->Escape, 1);
}

// Corrupt or truncated data only gives libjpeg a warning; for us it is an error.
void JpegWarned(j_common_ptr info, int level) {
    if (level < 0) JpegFailed(info);
}

// Decodes into image; on failure returns false with the reason in errors.Message. Only
// plain C objects live between setjmp and longjmp.
bool DecodeJpeg(const QByteArray &data, QImage &image, JpegErrorManager &errors) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = JpegFailed;
    errors.Base.emit_message = JpegWarned;
    errors.Message[0] = '\0';
    if (setjmp(errors.Escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(errors.Message, sizeof errors.Message, "CMYK JPEG images are not supported");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Straight into QImage's 32-bit blue, green, red, unused layout.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    // A damaged header may claim up to 65500 x 65500 pixels: refuse what Qt's own image
    // readers refuse rather than reserve gigabytes for it.
    const qint64 bytes = qint64(info.output_width) * info.output_height * 4;
    const int limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes > 0 && bytes > qint64(limitMegabytes) * 1024 * 1024) {
        std::snprintf(errors.Message, sizeof errors.Message, "image of %ux%u is too large",
                      info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (image.width() != int(info.output_width) || image.height() != int(info.output_height))
        image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        std::snprintf(errors.Message, sizeof errors.Message, "image of %ux%u is too large",
                      info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The outcome of one decoding: the pixels, or why there are none.
struct Decoding {
    QImage Image;
    String Error;
};

Decoding Decode(const QByteArray &data) {
    Decoding decoding;
    JpegErrorManager errors;
    if (!DecodeJpeg(data, decoding.Image, errors)) {
        decoding.Image = QImage();
        decoding.Error = QString::fromLocal8Bit(errors.Message);
    }
    return decoding;
}

// The data DecodeAhead was given and its decoding under way. Used from one thread only;
// the decoding's thread works on its own copy of the data.
struct DecodingAhead {
    QByteArray Data;
    std::future<Decoding> Result;
};

DecodingAhead &Ahead() {
    static DecodingAhead ahead;
    return ahead;
}
} // namespace

void TJPEGImage::DecodeAhead(const QByteArray &data) {
    if (data.isEmpty()) return;
    DecodingAhead &ahead = Ahead();
    ahead.Data = data;
    ahead.Result = std::async(std::launch::async, [data] { return Decode(data); });
}

void TJPEGImage::LoadFromData(const QByteArray &data) {
    if (data.isEmpty())
        throw EInvalidGraphic(QCoreApplication::translate("Graphics", "JPEG image is empty"));
    DecodingAhead &ahead = Ahead();
    Decoding decoding;
    if (ahead.Result.valid() && ahead.Data == data) {
        decoding = ahead.Result.get();
        ahead.Data = QByteArray();
    } else {
        decoding = Decode(data);
    }
    if (decoding.Image.isNull())
        throw EInvalidGraphic(QCoreApplication::translate("Graphics", "JPEG image is damaged: %1")
                                  .arg(decoding.Error));
    FData = data;
    FImage = std::move(decoding.Image);
    FSize = FImage.size();
    // The first decoding's key stands for the content for as long as the data is this.
    FContentKey = FImage.cacheKey();
}

const QImage &TJPEGImage::Image() const {
    // The data decoded once already, so it decodes the same again.
    if (FImage.isNull() && !FData.isEmpty()) FImage = Decode(FData).Image;
    return FImage;
}

QImage TJPEGImage::PixelsToScale() const {
    QImage pixels = Image();
    FImage = QImage();
    return pixels;
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto copy = std::make_unique<TJPEGImage>();
    copy->FData = FData;
    copy->FImage = FImage;
    copy->FSize = FSize;
    copy->FContentKey = FContentKey;
    copy->SetTransparent(Transparent());
    return copy;
}
