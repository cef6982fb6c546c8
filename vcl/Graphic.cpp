#include "vcl/Graphic.h"

#include "vcl/Canvas.h"
#include <QPainter>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {
// The source pixels that make up one destination pixel along an axis and how much of each
// falls into it, in 1/256ths of the destination pixel. While the picture shrinks by at
// most half, a destination pixel covers at most three source pixels; missing ones weigh
// nothing.
struct Taps {
    int First = 0;
    uint16_t Weights[3] = {};
};

std::vector<Taps> TapsAlong(int sourceLength, int destLength) {
    std::vector<Taps> taps(destLength);
    for (int d = 0; d < destLength; ++d) {
        // The destination pixel spans [start, end) in source pixels, in 1/destLength units.
        const int64_t start = int64_t(d) * sourceLength, end = start + sourceLength;
        const int first = int(start / destLength);
        // Near the far edge the three taps start earlier, so that all three are pixels.
        Taps &tap = taps[d];
        tap.First = std::min(first, sourceLength - 3);
        int given = 0;
        for (int s = first; int64_t(s) * destLength < end; ++s) {
            const int64_t overlap = std::min(end, int64_t(s + 1) * destLength) -
                                    std::max(start, int64_t(s) * destLength);
            const auto weight = int((overlap * 256 + sourceLength / 2) / sourceLength);
            tap.Weights[s - tap.First] = uint16_t(weight);
            given += weight;
        }
        // Rounding left a little over or short; the largest share makes it up, so the
        // weights sum to exactly one.
        *std::max_element(std::begin(tap.Weights), std::end(tap.Weights)) += 256 - given;
    }
    return taps;
}

// A smaller copy in which each pixel is the average of the source area it covers. Qt's own
// smooth scaling gives the same to within rounding, but on a pool of threads that linger
// after one picture. Each destination row first averages its three source rows channel by
// channel (each channel x 256 fits 16 bits), then each pixel its three columns of that,
// rounded once at the end. The sums are exact, so the order of the two passes does not
// change a single pixel, and the row pass runs over whole lines, which the compiler turns
// into vector instructions.
QImage AreaAveraged(const QImage &source, QSize size) {
    const std::vector<Taps> columns = TapsAlong(source.width(), size.width());
    const std::vector<Taps> rows = TapsAlong(source.height(), size.height());
    const size_t channels = 4 * size_t(source.width());
    std::vector<uint16_t> averagedRow(channels);
    QImage result(size, source.format());
    for (int y = 0; y < size.height(); ++y) {
        const Taps &row = rows[y];
        const uint8_t *in0 = source.constScanLine(row.First);
        const uint8_t *in1 = source.constScanLine(row.First + 1);
        const uint8_t *in2 = source.constScanLine(row.First + 2);
        const uint16_t w0 = row.Weights[0], w1 = row.Weights[1], w2 = row.Weights[2];
        uint16_t *averaged = averagedRow.data();
        for (size_t i = 0; i < channels; ++i)
            averaged[i] = uint16_t(w0 * in0[i] + w1 * in1[i] + w2 * in2[i]);
        uint8_t *line = result.scanLine(y);
        for (const Taps &column : columns) {
            const uint16_t *pixel = averaged + 4 * size_t(column.First);
            const uint32_t c0 = column.Weights[0], c1 = column.Weights[1], c2 = column.Weights[2];
            for (int channel = 0; channel < 4; ++channel)
                *line++ = uint8_t((c0 * pixel[channel] + c1 * pixel[4 + channel] +
                                   c2 * pixel[8 + channel] + 0x8000) >>
                                  16);
        }
    }
    return result;
}

QImage SmoothlyScaled(const QImage &image, QSize size) {
    // Weights in 1/256ths stay within a level of the exact average while a destination
    // pixel covers at most two source pixels along each axis; a steeper shrink, and a
    // picture too small for three taps, is Qt's.
    const bool shrinks = size.width() <= image.width() && size.height() <= image.height() &&
                         size.width() * 2 >= image.width() && size.height() * 2 >= image.height();
    const bool fourBytes = image.format() == QImage::Format_RGB32 ||
                           image.format() == QImage::Format_ARGB32_Premultiplied;
    if (shrinks && fourBytes && image.width() >= 3 && image.height() >= 3)
        return AreaAveraged(image, size);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

TGraphic::PendingScale::PendingScale(const PendingScale &) {}

TGraphic::PendingScale &TGraphic::PendingScale::operator=(const PendingScale &) {
    *this = PendingScale();
    return *this;
}

void TGraphic::PrepareDraw(QSize size) const {
    if (Empty() || size.isEmpty() || Size() == size) return;
    const qint64 key = ContentKey();
    if (FScaled.size() == size && FScaledFrom == key) return;
    if (FPending.Result.valid() && FPending.Size == size && FPending.From == key) return;
    FPending.Size = size;
    FPending.From = key;
    // The thread holds its own reference to the pixels (a change to the picture meanwhile
    // gives the picture a copy of its own) and drops it as soon as it has scaled them.
    FPending.Result = std::async(std::launch::async, [pixels = PixelsToScale(), size]() mutable {
        QImage scaled = SmoothlyScaled(pixels, size);
        pixels = QImage();
        return scaled;
    });
}

void TGraphic::Draw(TCanvas &canvas, const TRect &dest) const {
    if (Empty() || dest.Width() <= 0 || dest.Height() <= 0) return;
    const QSize size(dest.Width(), dest.Height());
    const qint64 key = ContentKey();
    if (FScaled.size() != size || FScaledFrom != key) {
        if (FPending.Result.valid() && FPending.Size == size && FPending.From == key) {
            FScaled = FPending.Result.get();
        } else {
            const QImage &image = Image();
            FScaled = image.size() == size ? image : SmoothlyScaled(image, size);
        }
        FScaledFrom = key;
    }
    canvas.StretchDraw(dest, FScaled);
}
