#pragma once
// TGraphic: one picture of some format (bitmap, JPEG, icon: TBitmap, TJPEGImage, TIcon)
// that can be drawn scaled into a rectangle of a canvas. Maps to a QImage; the scaled copy
// for the last target size is kept, so repainting the same size is a plain block copy.

#include "vcl/SysUtils.h"
#include "vcl/Types.h"
#include <QImage>
#include <QSize>
#include <future>
#include <memory>

class TCanvas;
class QByteArray;

// A file or data that cannot be read as a picture of the expected format.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual String ClassName() const = 0;

    int Width() const { return Size().width(); }
    int Height() const { return Size().height(); }
    bool Empty() const { return Width() <= 0 || Height() <= 0; }

    // Replaces the picture with the one in data; throws EInvalidGraphic and keeps the old
    // picture when data is not a picture of this format.
    virtual void LoadFromData(const QByteArray &data) = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Draws the whole picture scaled into dest.
    void Draw(TCanvas &canvas, const TRect &dest) const;
    // Starts scaling the picture to size on a thread of its own, so that a first Draw into a
    // rectangle of that size, while other work went on, finds it done (or waits for the
    // rest).
    void PrepareDraw(QSize size) const;

    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool transparent) { FTransparent = transparent; }

    virtual const QImage &Image() const = 0;
    // The picture's size, known without its pixels.
    virtual QSize Size() const { return Image().size(); }

protected:
    // Tells the picture's content apart: the scaled copy is kept while it stays the same.
    virtual qint64 ContentKey() const { return Image().cacheKey(); }
    // The pixels PrepareDraw's thread scales. A graphic that can make them again from its
    // data may let go of them here, so that they are freed once scaled.
    virtual QImage PixelsToScale() const { return Image(); }

private:
    bool FTransparent = false;
    mutable QImage FScaled;
    mutable qint64 FScaledFrom = 0;
    // The scaling PrepareDraw started. A copy of the graphic starts without it; dropping it
    // waits for the thread.
    struct PendingScale {
        PendingScale() = default;
        PendingScale(const PendingScale &);
        PendingScale &operator=(const PendingScale &);
        PendingScale &operator=(PendingScale &&) = default;
        std::future<QImage> Result;
        QSize Size;
        qint64 From = 0;
    };
    mutable PendingScale FPending;
};
