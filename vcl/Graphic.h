#pragma once
// TGraphic: one picture of some format (bitmap, JPEG, icon: TBitmap, TJPEGImage, TIcon)
// that can be drawn scaled into a rectangle of a canvas. Maps to a QImage decoded once; the scaled
// copy for the last target size is kept, so repainting the same size is a plain block copy.

#include "SysUtils.h"
#include "Types.h"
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

    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }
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
