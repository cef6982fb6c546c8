#include "Graphic.h"

#include "Canvas.h"
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {
// How much of each source pixel falls into one destination pixel along an axis, in
// 1/256ths of the destination pixel.
struct Coverage {
    int First = 0;
    std::vector<uint32_t> Weights;
};

std::vector<Coverage> CoveragesAlong(int sourceLength, int destLength) {
    std::vector<Coverage> coverages(destLength);
    for (int d = 0; d < destLength; ++d) {
        // The destination pixel spans [start, end) in source pixels, in 1/destLength units.
        const int64_t start = int64_t(d) * sourceLength, end = start + sourceLength;
        Coverage &coverage = coverages[d];
        coverage.First = int(start / destLength);
        uint32_t given = 0;
        for (int s = coverage.First; int64_t(s) * destLength < end; ++s) {
            const int64_t overlap = std::min(end, int64_t(s + 1) * destLength) -
                                    std::max(start, int64_t(s) * destLength);
            const auto weight = uint32_t((overlap * 256 + sourceLength / 2) / sourceLength);
            coverage.Weights.push_back(weight);
            given += weight;
        }
        // Rounding left a little over or short; the largest share makes it up, so the
        // weights sum to exactly one.
        *std::max_element(coverage.Weights.begin(), coverage.Weights.end()) += 256 - given;
    }
    return coverages;
}

// A pixel's four bytes spread over the four 16-bit lanes of a 64-bit word, so that one
// multiplication weighs all four channels.
inline uint64_t Lanes(uint32_t pixel) {
    const uint64_t p = pixel;
    return (p & 0xFF) | (p & 0xFF00) << 8 | (p & 0xFF0000) << 16 | (p & 0xFF000000) << 24;
}

// A smaller copy in which each pixel is the average of the source area it covers. Qt's own
// smooth scaling gives the same to within rounding, but on a pool of threads that linger
// after one picture. Source rows are narrowed to the destination's width as the
// destination rows need them (a destination row covers a few source rows, and neighbours
// share one), then averaged. Weights are in 1/256ths, so each channel's weighted sum fits
// its 16-bit lane.
QImage AreaAveraged(const QImage &source, QSize size) {
    const std::vector<Coverage> columns = CoveragesAlong(source.width(), size.width());
    const std::vector<Coverage> rows = CoveragesAlong(source.height(), size.height());
    const size_t width = size_t(size.width());
    size_t window = 0;
    for (const Coverage &row : rows)
        window = std::max(window, row.Weights.size());
    // The narrowed rows of the current window, row r in slot r % window: per pixel the four
    // channels x 256 in 16-bit lanes.
    std::vector<uint64_t> narrowed(width * window);
    std::vector<int> rowInSlot(window, -1);
    auto narrowedRow = [&](int r) {
        uint64_t *out = &narrowed[size_t(r) % window * width];
        if (rowInSlot[size_t(r) % window] == r) return out;
        rowInSlot[size_t(r) % window] = r;
        const auto *line = reinterpret_cast<const uint32_t *>(source.constScanLine(r));
        for (size_t x = 0; x < width; ++x) {
            const Coverage &column = columns[x];
            const uint32_t *pixel = line + column.First;
            uint64_t sum = 0;
            for (const uint32_t weight : column.Weights)
                sum += weight * Lanes(*pixel++);
            out[x] = sum;
        }
        return out;
    };
    QImage result(size, source.format());
    std::vector<const uint64_t *> in(window);
    for (int y = 0; y < size.height(); ++y) {
        const Coverage &row = rows[y];
        const size_t taps = row.Weights.size();
        for (size_t i = 0; i < taps; ++i)
            in[i] = narrowedRow(row.First + int(i));
        auto *line = reinterpret_cast<uint32_t *>(result.scanLine(y));
        for (size_t x = 0; x < width; ++x) {
            // Two channels per word in 32-bit lanes: 256 x 65280 at most.
            uint64_t low = 0x0000800000008000, high = 0x0000800000008000; // rounding
            for (size_t i = 0; i < taps; ++i) {
                low += row.Weights[i] * (in[i][x] & 0x0000FFFF0000FFFF);
                high += row.Weights[i] * (in[i][x] >> 16 & 0x0000FFFF0000FFFF);
            }
            // Each lane holds its channel x 65536.
            line[x] = uint32_t(low >> 16 & 0xFF) | uint32_t(high >> 16 & 0xFF) << 8 |
                      uint32_t(low >> 48 & 0xFF) << 16 | uint32_t(high >> 48 & 0xFF) << 24;
        }
    }
    return result;
}

QImage SmoothlyScaled(const QImage &image, QSize size) {
    // Weights in 1/256ths stay within a level of the exact average while a destination
    // pixel covers at most two source pixels along each axis; a steeper shrink is Qt's.
    const bool shrinks = size.width() <= image.width() && size.height() <= image.height() &&
                         size.width() * 2 >= image.width() && size.height() * 2 >= image.height();
    const bool fourBytes = image.format() == QImage::Format_RGB32 ||
                           image.format() == QImage::Format_ARGB32_Premultiplied;
    if (shrinks && fourBytes) return AreaAveraged(image, size);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

void TGraphic::Draw(TCanvas &canvas, const TRect &dest) const {
    const QImage &image = Image();
    if (image.isNull() || dest.Width() <= 0 || dest.Height() <= 0) return;
    const QSize size(dest.Width(), dest.Height());
    if (FScaled.size() != size || FScaledFrom != image.cacheKey()) {
        FScaled = image.size() == size ? image : SmoothlyScaled(image, size);
        FScaledFrom = image.cacheKey();
    }
    canvas.StretchDraw(dest, FScaled);
}
