/*
 * Renders a made-up top view of a printed circuit board as five transparent layers, painted
 * separately and merged at the end. Each drawing call writes to the layers its feature needs. Pads
 * and vias erase a clearance in the copper and put tinned metal on the metal layer. Parts go on
 * the parts layer and drop a silhouette on the shadow layer, and legends go on the silkscreen
 * layer. The constructor starts one painter per layer and Compose ends them all, so every drawing
 * call belongs before Compose. Jitter, tints, barcodes, mask noise and dust all draw from one
 * seeded generator, so the same seed and the same calls reproduce the same picture, and any added
 * or reordered call shifts every later random draw.
 */
#include "BoardLayers.h"

#include "StrokeFont.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

// Background fills the image outside the board outline in Compose and Laminate fills inside it.
// The copper colours are painted into the copper layer, which lies under the metal, silk, shadow
// and parts layers.
const QColor Background(36, 36, 38);
const QColor Laminate(22, 68, 40);
const QColor CopperUnderMask(50, 104, 56);
const QColor TentedHole(30, 80, 44);
const QColor TinLight(216, 217, 212);
const QColor TinDark(150, 152, 148);
const QColor GoldLight(246, 220, 150);
const QColor Gold(212, 172, 88);
const QColor GoldDark(140, 104, 44);
const QColor SilkInk(236, 238, 230);
const QColor Epoxy(40, 40, 43);
const QColor EpoxyDark(22, 22, 24);
const QColor LaserMark(150, 150, 146);
const QColor Plastic(34, 34, 36);
const QColor Cavity(12, 12, 13);
const QColor Drill(28, 28, 30);
const QColor LeadMetal(160, 161, 158);

// Every layer starts fully transparent, so in Compose it covers only what was painted into it. The
// premultiplied format is what the blur and ink passes below read and write channel by channel.
QImage Layer(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Antialiasing is set once per layer here and holds until Compose ends the painter.
void Begin(QPainter &painter, QImage &image) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
}

// Local axes with the origin at centre, turned by angle degrees. With y pointing down a positive
// angle turns clockwise on screen, so 90 maps the local point (0, 1) to (-1, 0) relative to
// centre.
QTransform Frame(QPointF centre, double angle) {
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angle);
    return t;
}

// A zero radius gives square corners.
QPainterPath RectPath(const QRectF &rect, double radius = 0) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Lit from the top left of the picture, whatever way the painter is turned.
QLinearGradient GlobalLight(const QPainter &painter, const QRectF &local, const QColor &lit,
                            const QColor &shaded) {
    // The rectangle is taken to device space, and the top-left and bottom-right corners of its
    // bounding box are mapped back into the painter's local coordinates. The gradient runs between
    // them, so a part drawn under a 90-degree frame is still lightest toward the picture's top
    // left rather than toward its own local corner.
    const QRectF global = painter.worldTransform().mapRect(local);
    const QTransform back = painter.worldTransform().inverted();
    QLinearGradient g(back.map(global.topLeft()), back.map(global.bottomRight()));
    g.setColorAt(0, lit);
    g.setColorAt(1, shaded);
    return g;
}

// Separable box blur of the alpha channel, run three times for a near-Gaussian edge.
void BlurAlpha(QImage &image, int radius) {
    // Only alpha survives. Colour is dropped and each pixel is rewritten as black at the blurred
    // alpha, which is a valid premultiplied value and all the shadow layer needs.
    const int w = image.width(), h = image.height();
    std::vector<float> a(static_cast<size_t>(w) * h), tmp(a.size());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[static_cast<size_t>(y) * w + x] = static_cast<float>(qAlpha(row[x]));
    }
    // One box pass over lines of n samples. stride steps along a line and lineStride from one line
    // to the next, so the same lambda serves rows (stride 1) and columns (stride w). Samples past
    // either end repeat the edge value through the clamp.
    auto pass = [&](std::vector<float> &src, std::vector<float> &dst, int n, int stride, int lines,
                    int lineStride) {
        const float scale = 1.0f / static_cast<float>(2 * radius + 1);
        for (int l = 0; l < lines; ++l) {
            const size_t base = static_cast<size_t>(l) * lineStride;
            auto at = [&](int i) {
                return src[base + static_cast<size_t>(std::clamp(i, 0, n - 1)) * stride];
            };
            // The window sum runs along the line. It starts over -radius..radius, and each step
            // adds the sample entering on the right and drops the one leaving on the left, so the
            // cost per pixel does not grow with radius. With radius 2 the window is 5 wide and
            // scale is 0.2, so one pass spreads a lone alpha of 255 as 51 over five pixels.
            float sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < n; ++i) {
                dst[base + static_cast<size_t>(i) * stride] = sum * scale;
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    // Three horizontal-then-vertical rounds. After each round the data is back in a, ready for the
    // write-back.
    for (int k = 0; k < 3; ++k) {
        pass(a, tmp, w, 1, h, w);
        pass(tmp, a, h, w, w, 1);
    }
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Rounding and clamping keep the float sums inside the 0 to 255 alpha range.
            const int alpha = std::clamp(
                static_cast<int>(std::lround(a[static_cast<size_t>(y) * w + x])), 0, 255);
            row[x] = qRgba(0, 0, 0, alpha);
        }
    }
}

// Smooth noise in [-1, 1] with features about cell pixels across.
class ValueNoise {
public:
    // The grid has three more cells than fit across each side, so At can read the grid point one
    // step right of and below any point in the image. For a 640-pixel width and cell 60 that is 10
    // + 3 = 13 columns.
    ValueNoise(Rng &rng, QSize size, double cell)
        : FCell(cell) {
        FColumns = static_cast<int>(size.width() / cell) + 3;
        FRows = static_cast<int>(size.height() / cell) + 3;
        FGrid.resize(static_cast<size_t>(FColumns) * FRows);
        for (double &v : FGrid)
            v = rng.Range(-1, 1);
    }
    // Bilinear blend of the four grid values around the point, weighted by smoothstep so slopes
    // flatten at grid lines and no creases show. As a blend of values in [-1, 1], the result stays
    // in that range. At x = 90 with cell 60, gx is 1.5, ix is 1 and the weight fx is smooth(0.5) =
    // 0.5.
    double At(double x, double y) const {
        const double gx = x / FCell, gy = y / FCell;
        const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
        auto smooth = [](double t) { return t * t * (3 - 2 * t); };
        const double fx = smooth(gx - ix), fy = smooth(gy - iy);
        auto v = [&](int cx, int cy) { return FGrid[static_cast<size_t>(cy) * FColumns + cx]; };
        const double top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * fx;
        const double bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * fx;
        return top + (bottom - top) * fy;
    }

private:
    double FCell;
    int FColumns = 0, FRows = 0;
    std::vector<double> FGrid;
};

} // namespace

// FRng is initialised before the layer images, so every random draw made later comes from this
// seed.
BoardLayers::BoardLayers(QSize size, uint64_t seed)
    : FRng(seed)
    , FCopperImage(Layer(size))
    , FMetalImage(Layer(size))
    , FSilkImage(Layer(size))
    , FShadowImage(Layer(size))
    , FPartsImage(Layer(size)) {
    Begin(FCopper, FCopperImage);
    Begin(FMetal, FMetalImage);
    Begin(FSilk, FSilkImage);
    Begin(FShadow, FShadowImage);
    Begin(FParts, FPartsImage);
    // The silk pen and empty brush set here stay in force for all silk outlines. SilkDot saves and
    // restores around its fill, so it leaves them unchanged.
    FSilk.setPen(QPen(SilkInk, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    FSilk.setBrush(Qt::NoBrush);
}

BoardLayers::~BoardLayers() = default;

// Small parts never sit exactly on their pads.
QTransform BoardLayers::Placed(QPointF centre, double angle) {
    // Moves the centre by an FRng draw in ±0.5 on each axis and the angle by one in ±2 degrees.
    // Each call consumes three draws.
    return Frame(centre + QPointF(FRng.Range(-0.5, 0.5), FRng.Range(-0.5, 0.5)),
                 angle + FRng.Range(-2.0, 2.0));
}

// Each interior corner is replaced by two points set back along its two segments by cut, but by no
// more than half of either segment. That way the cuts from the corners at both ends of a short
// segment meet instead of crossing. The end points stay as they are, so (0,0), (10,0), (10,10)
// with cut 3 becomes (0,0), (7,0), (10,3), (10,10).
QPolygonF BoardLayers::Chamfered(const QPolygonF &path, double cut) {
    // Fewer than three points have no interior corner to cut.
    if (path.size() < 3) return path;
    QPolygonF out;
    out << path.front();
    for (qsizetype i = 1; i + 1 < path.size(); ++i) {
        const QPointF a = path[i - 1], b = path[i], c = path[i + 1];
        const double la = std::hypot(b.x() - a.x(), b.y() - a.y());
        const double lc = std::hypot(c.x() - b.x(), c.y() - b.y());
        // A corner next to a zero-length segment has no direction to cut along and is left out of
        // the result.
        if (la < 1e-6 || lc < 1e-6) continue;
        const double ca = std::min(cut, la / 2), cc = std::min(cut, lc / 2);
        out << b + (a - b) * (ca / la) << b + (c - b) * (cc / lc);
    }
    out << path.back();
    return out;
}

// Moves each vertex sideways by distance. The normal (dy, -dx) points left of travel as seen on
// screen with y down, so a path heading in +x moves toward -y. Inner vertices move along the
// bisector of their two segment normals, and the end vertices use their single segment. For (0,0),
// (10,0), (10,10) and distance 2, the corner goes to (12, -2).
QPolygonF BoardLayers::Offset(const QPolygonF &path, double distance) {
    auto normal = [&](qsizetype i) {
        const QPointF d = path[i + 1] - path[i];
        const double len = std::hypot(d.x(), d.y());
        return len < 1e-9 ? QPointF() : QPointF(d.y() / len, -d.x() / len);
    };
    QPolygonF out;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QPointF before = i > 0 ? normal(i - 1) : normal(i);
        const QPointF after = i + 1 < path.size() ? normal(i) : normal(i - 1);
        QPointF miter = before + after;
        const double len = std::hypot(miter.x(), miter.y());
        miter /= len;
        // cosHalf is the dot product of the unit bisector with a segment normal. Dividing by it
        // keeps both offset segments the full distance away: at a right angle it is 1/√2, so the
        // vertex moves √2 times the distance.
        const double cosHalf = miter.x() * after.x() + miter.y() * after.y();
        out << path[i] + miter * (distance / cosHalf);
    }
    return out;
}

// Clear composition makes the covered pixels fully transparent whatever the fill colour, so the
// laminate shows there after Compose. Save and restore return the copper painter to normal
// drawing.
void BoardLayers::ClearCopper(const QPainterPath &area) {
    FCopper.save();
    FCopper.setCompositionMode(QPainter::CompositionMode_Clear);
    FCopper.fillPath(area, Qt::black);
    FCopper.restore();
}

// The pour is painted over what is there, so anything cleared earlier under the same area is
// covered again.
void BoardLayers::Pour(const QPainterPath &area) {
    FCopper.fillPath(area, CopperUnderMask);
}

// The track first erases a band 3.4 wider than itself (1.7 on each side), cutting an isolation gap
// through any earlier pour, then draws the copper down the middle. A pour drawn after the track
// would fill that gap.
void BoardLayers::Track(const QPolygonF &path, double width) {
    FCopper.save();
    FCopper.setCompositionMode(QPainter::CompositionMode_Clear);
    FCopper.setPen(QPen(Qt::black, width + 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    FCopper.drawPolyline(path);
    FCopper.setCompositionMode(QPainter::CompositionMode_SourceOver);
    FCopper.setPen(QPen(CopperUnderMask, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    FCopper.drawPolyline(path);
    FCopper.restore();
}

// Clears a circle of radius 4.6 and draws a 3.0 copper land inside it. A tented via keeps its hole
// under the mask on the copper layer and draws nothing on the metal layer. An open via adds a
// tinned ring of 2.7 with a 1.25 drill hole on top.
void BoardLayers::Via(QPointF centre, bool tented) {
    QPainterPath clearance;
    clearance.addEllipse(centre, 4.6, 4.6);
    ClearCopper(clearance);
    FCopper.setPen(Qt::NoPen);
    FCopper.setBrush(CopperUnderMask);
    FCopper.drawEllipse(centre, 3.0, 3.0);
    if (tented) {
        FCopper.setBrush(TentedHole);
        FCopper.drawEllipse(centre, 1.2, 1.2);
        return;
    }
    QRadialGradient g(centre - QPointF(0.8, 0.8), 3.2);
    g.setColorAt(0, TinLight);
    g.setColorAt(1, TinDark);
    FMetal.setPen(Qt::NoPen);
    FMetal.setBrush(g);
    FMetal.drawEllipse(centre, 2.7, 2.7);
    FMetal.setBrush(Drill);
    FMetal.drawEllipse(centre, 1.25, 1.25);
}

// The copper clearance is 1.7 wider on each side and one unit rounder than the pad. The highlight
// sits 15% of the width and height up and left of the middle, and the gradient reaches 0.7 of the
// larger side. A 10 by 4 pad therefore has its lightest point 1.5 left and 0.6 up from centre and
// fades over a radius of 7.
void BoardLayers::Pad(const QRectF &rect, double radius) {
    ClearCopper(RectPath(rect.adjusted(-1.7, -1.7, 1.7, 1.7), radius + 1));
    QRadialGradient g(rect.center() - QPointF(rect.width() * 0.15, rect.height() * 0.15),
                      std::max(rect.width(), rect.height()) * 0.7);
    g.setColorAt(0, TinLight);
    g.setColorAt(1, TinDark);
    FMetal.setPen(Qt::NoPen);
    FMetal.setBrush(g);
    FMetal.drawRoundedRect(rect, radius, radius);
}

// Clears 1.8 beyond the pad's radius. The highlight sits 30% of the radius toward the top left and
// fades over 1.3 radii.
void BoardLayers::RoundPad(QPointF centre, double radius) {
    QPainterPath clearance;
    clearance.addEllipse(centre, radius + 1.8, radius + 1.8);
    ClearCopper(clearance);
    QRadialGradient g(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    g.setColorAt(0, TinLight);
    g.setColorAt(1, TinDark);
    FMetal.setPen(Qt::NoPen);
    FMetal.setBrush(g);
    FMetal.drawEllipse(centre, radius, radius);
}

// The wider clearance (ring plus 3) is cleared first. RoundPad then clears its own smaller circle
// inside it and leaves the metal pen empty, which the bore fill relies on. The bore stays
// drill-dark out to 80% of its radius and turns grey at the wall, with its centre shifted one unit
// down and right.
void BoardLayers::MountingHole(QPointF centre, double ringRadius, double drillRadius) {
    QPainterPath clearance;
    clearance.addEllipse(centre, ringRadius + 3, ringRadius + 3);
    ClearCopper(clearance);
    RoundPad(centre, ringRadius);
    QRadialGradient bore(centre + QPointF(1, 1), drillRadius);
    bore.setColorAt(0, Drill);
    bore.setColorAt(0.8, Drill);
    bore.setColorAt(1, QColor(70, 70, 70));
    FMetal.setBrush(bore);
    FMetal.drawEllipse(centre, drillRadius, drillRadius);
}

// A 6.5-radius opening around a 2.8 tinned dot leaves a wide ring of bare laminate.
void BoardLayers::Fiducial(QPointF centre) {
    QPainterPath opening;
    opening.addEllipse(centre, 6.5, 6.5);
    ClearCopper(opening);
    RoundPad(centre, 2.8);
}

// Draws with whatever pen FSilk holds, which is the one set in the constructor.
void BoardLayers::SilkText(QPointF centre, double height, std::string_view text, double angle) {
    StrokeFont::DrawCentred(FSilk, centre, height, text, angle);
}

void BoardLayers::SilkRect(const QRectF &rect) {
    FSilk.drawRect(rect);
}

void BoardLayers::SilkDot(QPointF centre, double radius) {
    FSilk.save();
    FSilk.setPen(Qt::NoPen);
    FSilk.setBrush(SilkInk);
    FSilk.drawEllipse(centre, radius, radius);
    FSilk.restore();
}

// Taller parts throw their silhouette further down and right, away from the top-left light, and
// darker. At height 2.2 the shift is about (1.0, 1.2) with alpha 172; at height 12 it is (5.4,
// 6.6) with alpha capped at 255. Compose blurs this layer and draws it at 60% opacity, so these
// alphas are never seen at full strength.
void BoardLayers::Shadow(const QPainterPath &silhouette, double height) {
    FShadow.save();
    FShadow.translate(height * 0.45, height * 0.55);
    FShadow.fillPath(silhouette,
                     QColor(0, 0, 0, std::min(255, 150 + static_cast<int>(height * 10))));
    FShadow.restore();
}

// Three tones. The whole square is painted dark, then a six-point polygon covers the top and left
// bevels in the light tone, then the inner face gets the middle tone, inset by 22% of the width.
// The bottom and right bevels keep the dark base. The square is upright in device space.
void BoardLayers::SquarePin(const QRectF &r, bool gold) {
    const QColor light = gold ? GoldLight : TinLight;
    const QColor mid = gold ? Gold : QColor(196, 197, 192);
    const QColor dark = gold ? GoldDark : TinDark.darker(130);
    const double bevel = r.width() * 0.22;
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(dark);
    FParts.drawRect(r);
    QPolygonF lit;
    lit << r.topLeft() << r.topRight() << r.topRight() + QPointF(-bevel, bevel)
        << r.topLeft() + QPointF(bevel, bevel) << r.bottomLeft() + QPointF(bevel, -bevel)
        << r.bottomLeft();
    FParts.setBrush(light);
    FParts.drawPolygon(lit);
    FParts.setBrush(mid);
    FParts.drawRect(r.adjusted(bevel, bevel, -bevel, -bevel));
}

// Uses the painter's current transform for both the gradient direction and the shape, so callers
// set FParts to the part's frame first.
void BoardLayers::IcBody(const QRectF &body, double radius) {
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, body, Epoxy, EpoxyDark));
    FParts.drawRoundedRect(body, radius, radius);
    // A lit top edge and a dark lower one make the body stand off the board.
    FParts.setBrush(Qt::NoBrush);
    FParts.setPen(QPen(QColor(255, 255, 255, 28), 1.0));
    // The outline is inset half a pixel so its one-pixel stroke stays inside the body.
    FParts.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Lines are stacked 1.6 heights apart and centred as a block on centre: two lines at height 4 sit
// 3.2 above and below it. The offset is turned by angle so the stack runs across the rotated part.
// The stroke is 11% of the height but no thinner than 0.7, and an empty list draws nothing.
void BoardLayers::Marking(QPointF centre, double height, const std::vector<std::string_view> &lines,
                          double angle) {
    FParts.save();
    FParts.setPen(
        QPen(LaserMark, std::max(0.7, height * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double step = height * 1.6;
    double offset = -step * (static_cast<double>(lines.size()) - 1) / 2;
    const QTransform turn = QTransform().rotate(angle);
    for (std::string_view line : lines) {
        StrokeFont::DrawCentred(FParts, centre + turn.map(QPointF(0, offset)), height, line, angle);
        offset += step;
    }
    FParts.restore();
}

// In the part's frame the body's width runs along x and its height across it, with pins spread
// along both long edges; vertical turns the frame by 90 degrees. Pins are centred on the body, so
// four at pitch 10 sit at -15, -5, 5 and 15. Each pad reaches 1.5 under the body edge and 2.5 past
// the lead tip. Because the frame turns by 0 or 90 degrees, mapRect gives the exact pad rectangle
// in device space.
void BoardLayers::Soic(QPointF centre, int pinsPerSide, double pitch, QSizeF body, bool vertical,
                       std::vector<std::string_view> marking) {
    const QTransform frame = Frame(centre, vertical ? 90 : 0);
    const double halfL = body.width() / 2, halfW = body.height() / 2;
    const double leadLength = 6.5, leadWidth = pitch * 0.45, padWidth = pitch * 0.62;

    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < pinsPerSide; ++i) {
            const double x = (i - (pinsPerSide - 1) / 2.0) * pitch;
            const double edge = side * halfW;
            const QRectF pad = QRectF(QPointF(x - padWidth / 2, edge - side * 1.5),
                                      QPointF(x + padWidth / 2, edge + side * (leadLength + 2.5)))
                                   .normalized();
            // Pads are drawn in device space, while each lead uses the frame as the painter
            // transform. The transform is reset after each lead so later device-space drawing on
            // FParts is not turned.
            Pad(frame.mapRect(pad), 0.5);
            FParts.setTransform(frame);
            const QRectF lead = QRectF(QPointF(x - leadWidth / 2, edge),
                                       QPointF(x + leadWidth / 2, edge + side * leadLength))
                                    .normalized();
            FParts.setPen(Qt::NoPen);
            FParts.setBrush(GlobalLight(FParts, lead, QColor(214, 215, 210), LeadMetal));
            FParts.drawRect(lead);
            FParts.resetTransform();
        }
    }
    // The body is painted after every lead, so it covers their inner ends.
    const QRectF bodyRect(-halfL, -halfW, 2 * halfL, 2 * halfW);
    Shadow(frame.map(RectPath(bodyRect, 1.2)), 2.2);
    FParts.setTransform(frame);
    IcBody(bodyRect, 1.2);
    // Pin 1 is marked by a dimple and the chamfered edge along its row.
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(QColor(16, 16, 18));
    // Pin 1 is the -x, +y corner in the frame. The silk dot below is placed beyond that same
    // corner, outside the leads.
    FParts.drawEllipse(QPointF(-halfL + 4.5, halfW - 4.5), 1.9, 1.9);
    FParts.setPen(QPen(QColor(58, 58, 60), 1.0));
    FParts.drawLine(QPointF(-halfL + 0.8, halfW - 1.6), QPointF(halfL - 0.8, halfW - 1.6));
    FParts.resetTransform();
    // The text height is 17% of the body's cross size, capped at 4.6.
    const double textHeight = std::min(4.6, body.height() * 0.17);
    Marking(centre, textHeight, marking, vertical ? 90 : 0);
    const QPointF dot = frame.map(QPointF(-halfL - 3.5, halfW + leadLength + 4));
    SilkDot(dot);
}

// Each side is drawn in a frame where its leads lie along y = -half, turned by 90 degrees per
// side. Each pad starts 3.5 beyond the lead tip and reaches one unit under the body edge.
void BoardLayers::Qfp(QPointF centre, int pinsPerSide, double pitch, double body,
                      std::vector<std::string_view> marking) {
    const double half = body / 2, leadLength = 8.5, leadWidth = pitch * 0.42;
    for (int side = 0; side < 4; ++side) {
        const QTransform frame = Frame(centre, 90.0 * side);
        for (int i = 0; i < pinsPerSide; ++i) {
            const double x = (i - (pinsPerSide - 1) / 2.0) * pitch;
            Pad(frame.mapRect(QRectF(x - pitch * 0.3, -half - leadLength - 3.5, pitch * 0.6,
                                     leadLength + 4.5)),
                0.4);
            FParts.setTransform(frame);
            const QRectF lead(x - leadWidth / 2, -half - leadLength, leadWidth, leadLength);
            FParts.setPen(Qt::NoPen);
            FParts.setBrush(GlobalLight(FParts, lead, QColor(220, 221, 216), LeadMetal));
            FParts.drawRect(lead);
            // The foot lies flat in its solder and catches the light.
            FParts.setBrush(QColor(232, 232, 228, 200));
            FParts.drawRect(QRectF(x - leadWidth / 2, -half - leadLength, leadWidth, 3));
            FParts.resetTransform();
        }
    }
    // The outline cuts the top-left corner by c = 4 to mark pin 1. The same path serves for both
    // the shadow and the body fill.
    QPainterPath outline;
    const double c = 4.0;
    const QPointF o = centre;
    outline.moveTo(o + QPointF(-half + c, -half));
    outline.lineTo(o + QPointF(half, -half));
    outline.lineTo(o + QPointF(half, half));
    outline.lineTo(o + QPointF(-half, half));
    outline.lineTo(o + QPointF(-half, -half + c));
    outline.closeSubpath();
    Shadow(outline, 2.6);
    const QRectF bodyRect(o.x() - half, o.y() - half, body, body);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, bodyRect, Epoxy, EpoxyDark));
    FParts.drawPath(outline);
    FParts.setBrush(Qt::NoBrush);
    FParts.setPen(QPen(QColor(255, 255, 255, 26), 1.0));
    FParts.drawRect(bodyRect.adjusted(3, 3, -3, -3));
    // Moulding marks: the pin 1 dimple and two ejector-pin circles.
    auto dimple = [&](QPointF at, double r, int alpha) {
        QRadialGradient g(at + QPointF(r * 0.3, r * 0.3), r);
        g.setColorAt(0, QColor(50, 50, 52, alpha));
        g.setColorAt(1, QColor(10, 10, 12, alpha));
        FParts.setPen(Qt::NoPen);
        FParts.setBrush(g);
        FParts.drawEllipse(at, r, r);
    };
    dimple(o + QPointF(-half + 10, -half + 10), 3.2, 255);
    dimple(o + QPointF(half - 12, half - 12), 6, 110);
    dimple(o + QPointF(-half + 12, half - 12), 6, 110);
    Marking(o, body * 0.075, marking, 0);

    // Silk corner brackets sit 5 units beyond the lead tips with 10-unit arms. The frame turns one
    // bracket to each corner, and the pin 1 dot goes inside the top-left one.
    const double s = half + leadLength + 5, arm = 10;
    for (int k = 0; k < 4; ++k) {
        const QTransform t = Frame(o, 90.0 * k);
        FSilk.drawPolyline(QPolygonF() << t.map(QPointF(-s, -s + arm)) << t.map(QPointF(-s, -s))
                                       << t.map(QPointF(-s + arm, -s)));
    }
    SilkDot(o + QPointF(-s + 4, -s + 4), 1.8);
}

// The pads come from the exact frame but the body from Placed, so the part sits slightly off its
// pads. That takes three FRng draws, plus three more for a capacitor's tint. Each end cap is 22%
// of the length; its pad is 3 longer and 1.6 wider than the cap. Only resistors get the printed
// code.
void BoardLayers::Chip(QPointF centre, ChipKind kind, bool vertical, double length, double width) {
    QTransform frame = Frame(centre, vertical ? 90 : 0);
    const double half = length / 2, w = width / 2, cap = length * 0.22;
    Pad(frame.mapRect(QRectF(-half - 1.5, -w - 0.8, cap + 3, width + 1.6)), 0.4);
    Pad(frame.mapRect(QRectF(half - cap - 1.5, -w - 0.8, cap + 3, width + 1.6)), 0.4);
    frame = Placed(centre, vertical ? 90 : 0);
    const QRectF bodyRect(-half, -w, length, width);
    Shadow(frame.map(RectPath(bodyRect)), 1.2);
    FParts.setTransform(frame);
    FParts.setPen(Qt::NoPen);
    if (kind == ChipKind::Resistor) {
        FParts.setBrush(GlobalLight(FParts, bodyRect, QColor(48, 48, 50), QColor(20, 20, 22)));
    } else {
        // The tone's hue, saturation and value are raised from 28, 95 and 150 by FRng draws, so
        // neighbouring capacitors differ slightly.
        const QColor tone =
            QColor::fromHsv(28 + FRng.Below(8), 95 + FRng.Below(40), 150 + FRng.Below(35));
        FParts.setBrush(GlobalLight(FParts, bodyRect, tone.lighter(115), tone.darker(125)));
    }
    FParts.drawRect(bodyRect);
    for (int side = -1; side <= 1; side += 2) {
        const QRectF end =
            side < 0 ? QRectF(-half, -w, cap, width) : QRectF(half - cap, -w, cap, width);
        FParts.setBrush(GlobalLight(FParts, end, TinLight, TinDark));
        FParts.drawRect(end);
    }
    if (kind == ChipKind::Resistor) {
        FParts.setPen(QPen(QColor(150, 150, 146), 0.5));
        StrokeFont::DrawCentred(FParts, QPointF(0, 0), width * 0.42, "103");
    }
    FParts.resetTransform();
}

// Fixed-size part. The 7 by 11 pads are centred 9 to each side, the 19 by 12 body is jittered by
// Placed, and a darker band crosses the body's -x end in its frame.
void BoardLayers::Tantalum(QPointF centre, bool vertical) {
    QTransform frame = Frame(centre, vertical ? 90 : 0);
    Pad(frame.mapRect(QRectF(-12.5, -5.5, 7, 11)), 0.6);
    Pad(frame.mapRect(QRectF(5.5, -5.5, 7, 11)), 0.6);
    frame = Placed(centre, vertical ? 90 : 0);
    const QRectF bodyRect(-9.5, -6, 19, 12);
    Shadow(frame.map(RectPath(bodyRect, 1)), 3);
    FParts.setTransform(frame);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, bodyRect, QColor(232, 182, 58), QColor(176, 124, 26)));
    FParts.drawRoundedRect(bodyRect, 1, 1);
    FParts.setBrush(QColor(120, 78, 22));
    FParts.drawRect(QRectF(-9.5, -6, 3.5, 12));
    FParts.setPen(QPen(QColor(110, 70, 20), 0.7));
    StrokeFont::DrawCentred(FParts, QPointF(1.5, 0), 4.2, "106");
    FParts.resetTransform();
}

// A square base plate 2 * (r + 2.5) across with both -x corners cut by 5, pads just outside its
// left and right edges, and the can on top. The plate is shadowed as low (3) and the can as tall
// (12), so the can's shadow falls well past the plate.
void BoardLayers::Electrolytic(QPointF centre, double diameter) {
    const double r = diameter / 2, base = r + 2.5, c = 5;
    QPainterPath plate;
    plate.moveTo(centre + QPointF(-base + c, -base));
    plate.lineTo(centre + QPointF(base, -base));
    plate.lineTo(centre + QPointF(base, base));
    plate.lineTo(centre + QPointF(-base + c, base));
    plate.lineTo(centre + QPointF(-base, base - c));
    plate.lineTo(centre + QPointF(-base, -base + c));
    plate.closeSubpath();
    Pad(QRectF(centre.x() - base - 5, centre.y() - 4, 7, 8), 0.6);
    Pad(QRectF(centre.x() + base - 2, centre.y() - 4, 7, 8), 0.6);
    QPainterPath can;
    can.addEllipse(centre, r, r);
    Shadow(plate, 3);
    Shadow(can, 12);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, plate.boundingRect(), QColor(48, 48, 50), Plastic));
    FParts.drawPath(plate);
    QRadialGradient metal(centre - QPointF(r * 0.35, r * 0.35), r * 1.5);
    metal.setColorAt(0, QColor(238, 238, 236));
    metal.setColorAt(0.6, QColor(184, 186, 188));
    metal.setColorAt(1, QColor(120, 122, 126));
    FParts.setBrush(metal);
    FParts.drawPath(can);
    // Printed polarity band on the negative side, and the pressed vent cross.
    FParts.save();
    // The band is clipped to the can, so its rectangle, starting 35% of the radius right of
    // centre, ends at the can's edge.
    FParts.setClipPath(can);
    FParts.setBrush(QColor(24, 26, 40, 235));
    FParts.drawRect(QRectF(centre.x() + r * 0.35, centre.y() - r, r, 2 * r));
    FParts.restore();
    FParts.setPen(QPen(QColor(90, 92, 96), 1.3, Qt::SolidLine, Qt::RoundCap));
    FParts.drawLine(centre + QPointF(-r * 0.45, 0), centre + QPointF(r * 0.2, 0));
    FParts.drawLine(centre + QPointF(-0.12 * r, -r * 0.35), centre + QPointF(-0.12 * r, r * 0.35));
    FParts.setPen(QPen(QColor(250, 250, 250, 150), 0.8, Qt::SolidLine, Qt::RoundCap));
    FParts.drawLine(centre + QPointF(-r * 0.45, -1), centre + QPointF(r * 0.2, -1));
    FParts.setBrush(Qt::NoBrush);
    FParts.setPen(QPen(QColor(95, 96, 100), 1.2));
    FParts.drawEllipse(centre, r - 0.6, r - 0.6);
    // The silk tick and + mark sit beyond the plate's top-left corner.
    FSilk.drawLine(centre + QPointF(-base - 2, -base - 3), centre + QPointF(-base - 2, -base + 3));
    SilkText(centre + QPointF(-base - 6, -base - 3), 5, "+");
}

void BoardLayers::Crystal(QPointF centre, QSizeF size, std::string_view marking) {
    const QRectF rect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                      size.height());
    const double round = size.height() / 2;
    Shadow(RectPath(rect, round), 8);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, rect, QColor(150, 152, 156), QColor(100, 102, 106)));
    FParts.drawRoundedRect(rect, round, round);
    const QRectF top = rect.adjusted(2.2, 2.2, -2.2, -2.2);
    QLinearGradient sheen(top.topLeft(), top.bottomLeft());
    sheen.setColorAt(0, QColor(236, 237, 238));
    sheen.setColorAt(0.45, QColor(200, 202, 205));
    sheen.setColorAt(1, QColor(150, 152, 156));
    FParts.setBrush(sheen);
    FParts.drawRoundedRect(top, top.height() / 2, top.height() / 2);
    FParts.setPen(QPen(QColor(70, 70, 74), 0.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    StrokeFont::DrawCentred(FParts, centre, size.height() * 0.3, marking);
    FSilk.drawRoundedRect(rect.adjusted(-3, -3, 3, 3), round + 3, round + 3);
}

// The body runs pairs * pitch / 2 + 9 to each side of the centre and pitch + 10 across, so five
// pairs at pitch 10 give 68 by 40. The cavity is inset by the 5.5 wall.
void BoardLayers::BoxHeader(QPointF centre, int pairs, double pitch, bool vertical, bool keyLeft) {
    const QTransform frame = Frame(centre, vertical ? 90 : 0);
    const double halfL = pairs * pitch / 2 + 9, halfW = pitch + 10, wall = 5.5;
    const QRectF bodyRect(-halfL, -halfW, 2 * halfL, 2 * halfW);
    Shadow(frame.map(RectPath(bodyRect, 1.5)), 10);
    FParts.setTransform(frame);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, bodyRect, QColor(58, 58, 60), QColor(28, 28, 30)));
    FParts.drawRoundedRect(bodyRect, 1.5, 1.5);
    const QRectF cavity = bodyRect.adjusted(wall, wall, -wall, -wall);
    FParts.setBrush(GlobalLight(FParts, cavity, QColor(8, 8, 9), QColor(24, 24, 26)));
    FParts.drawRect(cavity);
    // The key slot: the side wall is cut away in the middle.
    const double side = keyLeft ? 1 : -1;
    const QRectF slot = QRectF(QPointF(-2.2 * pitch, side * (halfW - wall - 0.5)),
                               QPointF(2.2 * pitch, side * halfW))
                            .normalized();
    FParts.setBrush(QColor(14, 14, 15));
    FParts.drawRect(slot);
    // Pin 1 arrow moulded into the end wall.
    const double x1 = -(pairs - 1) * pitch / 2;
    FParts.setBrush(QColor(72, 72, 75));
    FParts.drawPolygon(QPolygonF() << QPointF(-halfL + 1.5, pitch / 2 - 2.5)
                                   << QPointF(-halfL + 1.5, pitch / 2 + 2.5)
                                   << QPointF(-halfL + 4.5, pitch / 2));
    FParts.resetTransform();
    // Pins are placed after the transform is reset, and only their centres go through the frame,
    // so the squares stay upright.
    const double pin = 4.6;
    for (int i = 0; i < pairs; ++i) {
        for (int row = -1; row <= 1; row += 2) {
            const QPointF at = frame.map(QPointF(x1 + i * pitch, row * pitch / 2));
            SquarePin(QRectF(at.x() - pin / 2, at.y() - pin / 2, pin, pin), true);
        }
    }
    FSilk.drawPolygon(frame.map(QPolygonF(bodyRect.adjusted(-2.5, -2.5, 2.5, 2.5))));
}

// An unrotated two-row strip whose first pin is the top-left one. The body covers every column
// plus margins around the outer pins, and divider lines fall midway between neighbouring columns.
void BoardLayers::PinStrip(QPointF firstPin, int columns, double pitch, double rowPitch) {
    const QRectF body(firstPin.x() - pitch / 2 - 1.5, firstPin.y() - pitch / 2 - 1,
                      (columns)*pitch + 3, rowPitch + pitch + 2);
    Shadow(RectPath(body, 1), 8);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, body, QColor(50, 50, 52), QColor(24, 24, 26)));
    FParts.drawRoundedRect(body, 1, 1);
    // Each position is moulded as its own cell.
    FParts.setPen(QPen(QColor(10, 10, 11), 1.0));
    for (int i = 1; i < columns; ++i) {
        const double x = firstPin.x() + (i - 0.5) * pitch;
        FParts.drawLine(QPointF(x, body.top() + 1.5), QPointF(x, body.bottom() - 1.5));
    }
    FParts.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    FParts.drawLine(QPointF(body.left() + 1, body.center().y()),
                    QPointF(body.right() - 1, body.center().y()));
    const double pin = 5.0;
    for (int i = 0; i < columns; ++i)
        for (int row = 0; row < 2; ++row) {
            const QPointF at(firstPin.x() + i * pitch, firstPin.y() + row * rowPitch);
            SquarePin(QRectF(at.x() - pin / 2, at.y() - pin / 2, pin, pin), true);
        }
    FSilk.drawRect(body.adjusted(-2.5, -2.5, 2.5, 2.5));
}

// A vertical two-pin jumper with pins half a pin pitch above and below centre in an 11-wide body.
// Without a shunt it returns before any FRng draw, so whether a jumper is shunted changes every
// random draw after it.
void BoardLayers::Jumper(QPointF centre, double pinPitch, bool shunt) {
    const QRectF body(centre.x() - 5.5, centre.y() - pinPitch / 2 - 7.5, 11, pinPitch + 15);
    Shadow(RectPath(body, 0.8), 4);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, body, QColor(54, 54, 56), QColor(26, 26, 28)));
    FParts.drawRoundedRect(body, 0.8, 0.8);
    FParts.setPen(QPen(QColor(12, 12, 13), 1.0));
    FParts.drawLine(QPointF(body.left() + 0.5, centre.y()),
                    QPointF(body.right() - 0.5, centre.y()));
    const double pin = 4.6;
    for (int row = -1; row <= 1; row += 2) {
        const QPointF at(centre.x(), centre.y() + row * pinPitch / 2);
        SquarePin(QRectF(at.x() - pin / 2, at.y() - pin / 2, pin, pin), true);
    }
    if (!shunt) return;
    // The shunt is slightly longer than the body and offset by up to 0.4 across and 0.6 along, so
    // neighbouring shunts don't line up exactly.
    const QRectF cap = QRectF(centre.x() - 5.5, centre.y() - pinPitch / 2 - 8, 11, pinPitch + 16)
                           .translated(FRng.Range(-0.4, 0.4), FRng.Range(-0.6, 0.6));
    Shadow(RectPath(cap, 1.2), 8);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, cap, QColor(44, 66, 120), QColor(18, 30, 66)));
    FParts.drawRoundedRect(cap, 1.2, 1.2);
    // Grip ribs across the top of the cap.
    FParts.setPen(QPen(QColor(120, 150, 210, 110), 0.9));
    // Each rib is a light line with a dark one a unit below it. The three ribs are 3.5 apart and
    // read as grooves.
    for (int k = -1; k <= 1; ++k)
        FParts.drawLine(QPointF(cap.left() + 2, cap.center().y() + k * 3.5 - 0.5),
                        QPointF(cap.right() - 2, cap.center().y() + k * 3.5 - 0.5));
    FParts.setPen(QPen(QColor(8, 14, 34), 0.9));
    for (int k = -1; k <= 1; ++k)
        FParts.drawLine(QPointF(cap.left() + 2, cap.center().y() + k * 3.5 + 0.5),
                        QPointF(cap.right() - 2, cap.center().y() + k * 3.5 + 0.5));
}

// The barcode fills the top 58% of the label, less margins of 5 at the sides and 3 at the top. The
// text sits below at 22% of the label height. The number of FRng draws depends on the widths
// picked, so each sticker shifts every random value used after it.
void BoardLayers::Sticker(const QRectF &rect, std::string_view text) {
    Shadow(RectPath(rect, 1.5), 0.8);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(GlobalLight(FParts, rect, QColor(246, 245, 238), QColor(222, 220, 210)));
    FParts.drawRoundedRect(rect, 1.5, 1.5);
    const QRectF bars = rect.adjusted(5, 3, -5, -rect.height() * 0.42);
    FParts.setBrush(QColor(30, 30, 32));
    // Each step picks a width from 0.7 upward and prints a bar or leaves a space by a 0.55 chance.
    // It then moves on by that width plus a 0.7 gap, and a bar at the right edge is cut to fit.
    for (double x = bars.left(); x < bars.right() - 1;) {
        const double w = 0.7 + FRng.Below(3) * 0.7;
        if (FRng.Chance(0.55))
            FParts.drawRect(QRectF(x, bars.top(), std::min(w, bars.right() - x), bars.height()));
        x += w + 0.7;
    }
    FParts.setPen(QPen(QColor(40, 40, 42), 0.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    StrokeFont::DrawCentred(FParts,
                            QPointF(rect.center().x(), rect.bottom() - rect.height() * 0.22),
                            rect.height() * 0.22, text);
}

// Reuses a 12 by 7 capacitor chip, with its jitter and tint draws. It then paints a pale 7 by 7
// lens and a green die at the exact, unjittered centre.
void BoardLayers::Led(QPointF centre) {
    Chip(centre, ChipKind::Capacitor, false, 12, 7);
    FParts.setPen(Qt::NoPen);
    FParts.setBrush(QColor(226, 232, 214));
    FParts.drawRect(QRectF(centre.x() - 3.5, centre.y() - 3.5, 7, 7));
    FParts.setBrush(QColor(120, 200, 90));
    FParts.drawEllipse(centre, 1.6, 1.6);
}

// Ends all five painters, then builds the picture bottom up. First come the background, the
// laminate inside the outline and the copper clipped to it, then the mask noise. Metal, silk and
// the blurred shadow at 60% follow, clipped to the outline, and the parts go last, unclipped, so
// they may overhang the board edge. The silk and shadow layers are changed in place.
QImage BoardLayers::Compose(const QPainterPath &outline) {
    // After this no layer painter is active, so drawing calls have to come before Compose.
    for (QPainter *p : {&FCopper, &FMetal, &FSilk, &FShadow, &FParts})
        p->end();
    QImage out(FPartsImage.size(), QImage::Format_RGB32);
    out.fill(Background);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline, Laminate);
    p.setClipPath(outline);
    p.drawImage(0, 0, FCopperImage);
    p.end();

    // The mask is never quite even: a slow mottle and a fine orange-peel grain.
    const ValueNoise slow(FRng, out.size(), 60), grain(FRng, out.size(), 2.5);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const double f = 1.0 + 0.07 * slow.At(x, y) + 0.035 * grain.At(x, y);
            auto ch = [&](int v) { return std::clamp(static_cast<int>(v * f + 0.5), 0, 255); };
            row[x] = qRgb(ch(qRed(row[x])), ch(qGreen(row[x])), ch(qBlue(row[x])));
        }
    }

    // Silkscreen ink prints a little patchy.
    const ValueNoise ink(FRng, out.size(), 1.8);
    for (int y = 0; y < FSilkImage.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(FSilkImage.scanLine(y));
        for (int x = 0; x < FSilkImage.width(); ++x) {
            // Scaling all four premultiplied channels by the same k, between 0.78 and 1, thins the
            // ink's coverage without changing its colour.
            const double k = std::clamp(0.9 + 0.12 * ink.At(x, y), 0.0, 1.0);
            const QRgb c = row[x];
            row[x] = qRgba(static_cast<int>(qRed(c) * k), static_cast<int>(qGreen(c) * k),
                           static_cast<int>(qBlue(c) * k), static_cast<int>(qAlpha(c) * k));
        }
    }
    // Radius 2 over three rounds softens the shadow edges before they are drawn.
    BlurAlpha(FShadowImage, 2);

    p.begin(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(outline);
    p.drawImage(0, 0, FMetalImage);
    p.drawImage(0, 0, FSilkImage);
    // The shadow goes above the metal and silk, so parts darken the pads and legend near them.
    p.setOpacity(0.6);
    p.drawImage(0, 0, FShadowImage);
    p.setOpacity(1);
    p.setClipping(false);
    p.drawImage(0, 0, FPartsImage);
    // A little dust.
    p.setPen(Qt::NoPen);
    // Fourteen specks kept 10 pixels in from the image edges. Each is a small, slightly squashed
    // ellipse with its own size and translucency.
    for (int k = 0; k < 14; ++k) {
        const QPointF at(FRng.Range(10, out.width() - 10), FRng.Range(10, out.height() - 10));
        const double r = FRng.Range(0.4, 1.1);
        p.setBrush(QColor(225, 222, 210, 60 + FRng.Below(80)));
        p.drawEllipse(at, r, r * FRng.Range(0.6, 1.0));
    }
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 2; ++k) {
        // Two short curved fibres start at least 40 pixels in, so their control points, at most 12
        // away, stay inside the image.
        const QPointF at(FRng.Range(40, out.width() - 40), FRng.Range(40, out.height() - 40));
        QPainterPath fibre(at);
        fibre.cubicTo(at + QPointF(FRng.Range(-6, 6), FRng.Range(-6, 6)),
                      at + QPointF(FRng.Range(-9, 9), FRng.Range(-9, 9)),
                      at + QPointF(FRng.Range(-12, 12), FRng.Range(-12, 12)));
        p.setPen(QPen(QColor(215, 212, 200, 70), 0.6));
        p.drawPath(fibre);
    }
    // The routed edge of the laminate shows as a paler rim.
    p.setPen(QPen(QColor(150, 170, 110, 90), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.end();
    return out;
}
