/*
 * Draws a synthetic photograph of a serial expansion card. The Draw* helpers all write into one
 * BoardLayers instance: copper, pads, parts and silkscreen. Draw calls them in a fixed order, then
 * has BoardLayers flatten its layers inside the rounded outline. Finish then adds lighting, blur
 * and noise using the same random generator. Pin-position helpers derive every coordinate from the
 * named constants, so tracks land on the parts drawn later. HighlightSpots names rectangles over
 * parts of the image, and CheckImage paints them over a photo so their placement can be checked by
 * eye.
 */
#include "CardPhoto.h"

#include "BoardLayers.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace CardPhoto {
namespace {

using Kind = BoardLayers::ChipKind;

// Jumper row A5 A6 A7 A8 A9 DF X8, left to right.
constexpr double JumperFirstX = 94.75, JumperPitch = 13, JumperY = 426, JumperPinPitch = 15;
// Indexed in step with JumperFitted and JumperX; all three assume the seven jumpers that
// DrawJumpers loops over.
constexpr std::array<const char *, 7> JumperNames{"A5", "A6", "A7", "A8", "A9", "DF", "X8"};
// Shunts as the card leaves the bench: base address 300, standard clock, ports enabled.
constexpr std::array<bool, 7> JumperFitted{true, true, true, false, false, false, false};

// The serial controller.
const QPointF ChipCentre(297, 298.5);
// Pins on each of the four sides are numbered 0 to 24, and pin 12 sits level with ChipCentre (see
// the i - 12 in the pin helpers).
constexpr int ChipPins = 25;
// ChipReach puts the pin row 12 px beyond the 100 px body's edge: 100 / 2 + 12 = 62. For example,
// ChipLeftPin(0) = (297 - 62, 298.5 - 12 * 3.6) = (235, 255.3).
constexpr double ChipPitch = 3.6, ChipBody = 100, ChipReach = ChipBody / 2 + 12;

// The line drivers, two beside each serial connector.
const QPointF U2(165, 160), U3(165, 305), U4(429, 160), U5(429, 305);
// Driver pins are numbered 0 to 13 and centred on the part, so index 6.5 falls on centre.y().
// DriverPin(U2, -1, 0) = (139, 160 - 6.5 * 4.6) = (139, 130.1).
constexpr int DriverPins = 14;
constexpr double DriverPitch = 4.6, DriverReach = 26;

// Serial connectors (2 x 20) and the bus connector (2 x 32).
const QPointF P2(60, 234.75), P3(547, 240.75);
constexpr int HeaderPairs = 20;
constexpr double HeaderPitch = 13.3;
// Bus pins form two rows (row 0 and row 1) one BusPitch apart. Column 31 lies at x = 67.5 + 31 *
// 15 = 532.5.
const QPointF BusFirstPin(67.5, 490);
constexpr int BusColumns = 32;
constexpr double BusPitch = 15;

// Bus buffers between the controller and the bus connector.
const std::array<QPointF, 3> Buffers{QPointF(250, 432), QPointF(306, 432), QPointF(362, 432)};
// Buffer pins run along x, so the buffers lie horizontally. Indices 0 to 9 are centred at 4.5.
constexpr int BufferPins = 10;
constexpr double BufferPitch = 4.07, BufferReach = 23;

// No range check. i outside 0 to 24 just yields a point past the end of the pin row.
QPointF ChipLeftPin(int i) {
    return {ChipCentre.x() - ChipReach, ChipCentre.y() + (i - 12) * ChipPitch};
}
QPointF ChipRightPin(int i) {
    return {ChipCentre.x() + ChipReach, ChipCentre.y() + (i - 12) * ChipPitch};
}
QPointF ChipTopPin(int i) {
    return {ChipCentre.x() + (i - 12) * ChipPitch, ChipCentre.y() - ChipReach};
}
QPointF ChipBottomPin(int i) {
    return {ChipCentre.x() + (i - 12) * ChipPitch, ChipCentre.y() + ChipReach};
}

// side -1 gives the left pin row and +1 the right. j runs down the part.
QPointF DriverPin(QPointF centre, int side, int j) {
    return {centre.x() + side * DriverReach,
            centre.y() + (j - (DriverPins - 1) / 2.0) * DriverPitch};
}
// column is -1 for the left column and +1 for the right, each half a pitch from centre.
QPointF HeaderPin(QPointF centre, int column, int row) {
    return {centre.x() + column * HeaderPitch / 2,
            centre.y() + (row - (HeaderPairs - 1) / 2.0) * HeaderPitch};
}
// side -1 is the row facing the controller (above) and +1 the row facing the bus connector
// (below).
QPointF BufferPin(QPointF centre, int side, int j) {
    return {centre.x() + (j - (BufferPins - 1) / 2.0) * BufferPitch,
            centre.y() + side * BufferReach};
}
// row is 0 or 1. The second row is offset downward by one BusPitch, matching the rowPitch passed
// to PinStrip.
QPointF BusPin(int column, int row) {
    return BusFirstPin + QPointF(column * BusPitch, row * BusPitch);
}
// JumperX(6) = 94.75 + 6 * 13 = 172.75, the last jumper.
double JumperX(int i) {
    return JumperFirstX + i * JumperPitch;
}

// Out of a along its axis, 45 degrees from turn until level with b, then straight on to b.
QPolygonF Fan(QPointF a, QPointF b, double turn, bool horizontal) {
    // The diagonal covers the whole vertical offset in x, so its length sets the 45 degree angle.
    // For a = (100, 50), b = (140, 60) and turn = 108, the points are (108, 50), then (118, 60),
    // then b.
    if (horizontal) {
        const double dir = b.x() < a.x() ? -1 : 1;
        return QPolygonF() << a << QPointF(turn, a.y())
                           << QPointF(turn + dir * std::abs(b.y() - a.y()), b.y()) << b;
    }
    // Same construction with the axes swapped: vertical first, and the diagonal's y run equals the
    // horizontal offset.
    const double dir = b.y() < a.y() ? -1 : 1;
    return QPolygonF() << a << QPointF(a.x(), turn)
                       << QPointF(b.x(), turn + dir * std::abs(b.x() - a.x())) << b;
}

// Out of a horizontally, along x = turnX to the level of b, then on to b.
QPolygonF Dogleg(QPointF a, QPointF b, double turnX) {
    // Both corners are cut by 3.5 px, so each track bends through two 45 degree steps.
    return BoardLayers::Chamfered(
        QPolygonF() << a << QPointF(turnX, a.y()) << QPointF(turnX, b.y()) << b, 3.5);
}

// Out of a vertically, along y = turnY to the line of b, then on to b.
QPolygonF DoglegV(QPointF a, QPointF b, double turnY) {
    return BoardLayers::Chamfered(
        QPolygonF() << a << QPointF(a.x(), turnY) << QPointF(b.x(), turnY) << b, 3.5);
}

// Inset 1.5 px from the image edges with 9 px corner radius. Compose uses this as the board's
// edge.
QPainterPath Outline() {
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 1.5, Width - 3, Height - 3), 9, 9);
    return path;
}

void DrawGround(BoardLayers &board) {
    // Ground flood along the top and bottom edges; the middle is routed on bare laminate.
    QPainterPath flood;
    // Top band covers y 7 to 93.
    flood.addRoundedRect(QRectF(7, 7, Width - 14, 86), 6, 6);
    // Bottom band runs from y 452 down to Height - 7, keeping the same 7 px margin as the top
    // band.
    flood.addRoundedRect(QRectF(7, 452, Width - 14, Height - 459), 6, 6);
    board.Pour(flood);
}

// A group of parallel tracks along one route, ending in vias where they change layer.
void Bundle(BoardLayers &board, const QPolygonF &route, int count, double spacing, bool viaAtStart,
            bool viaAtEnd) {
    // Offsets are centred on the route. For count 4 and spacing 4.6 they are -6.9, -2.3, 2.3 and
    // 6.9, with positive values lying to the left of travel.
    for (int k = 0; k < count; ++k) {
        const double offset = (k - (count - 1) / 2.0) * spacing;
        QPolygonF track = BoardLayers::Offset(route, offset);
        // Stagger the vias so neighbours keep their clearance.
        auto extend = [&](QPointF &end, QPointF towards, bool odd) {
            // d points outward along the end segment, so an odd-numbered track is pushed 7 px
            // beyond its neighbours at both ends.
            const QPointF d = end - towards;
            const double len = std::hypot(d.x(), d.y());
            // The len > 0 test avoids dividing by zero when the end segment has no length.
            if (odd && len > 0) end += d * (7.0 / len);
        };
        // Reading track[1] and track[size - 2] requires the route to have at least two points.
        extend(track.front(), track[1], k % 2);
        extend(track.back(), track[track.size() - 2], k % 2);
        board.Track(track, 1.4);
        if (viaAtStart) board.Via(track.front());
        if (viaAtEnd) board.Via(track.back());
    }
}

// Every route here is hand-placed. Moving a part in the other helpers does not move these tracks.
void DrawLongRuns(BoardLayers &board) {
    // Bus signals up the left edge to the logic at the top.
    Bundle(board,
           QPolygonF() << QPointF(74, 496) << QPointF(74, 470) << QPointF(24, 420)
                       << QPointF(24, 112) << QPointF(42, 94) << QPointF(92, 94) << QPointF(104, 82)
                       << QPointF(196, 82) << QPointF(204, 90) << QPointF(204, 100),
           4, 4.6, false, true);
    // ... and up the right edge.
    Bundle(board,
           QPolygonF() << QPointF(527, 496) << QPointF(527, 472) << QPointF(581, 418)
                       << QPointF(581, 110) << QPointF(565, 94) << QPointF(500, 94)
                       << QPointF(490, 84) << QPointF(400, 84) << QPointF(392, 92)
                       << QPointF(392, 100),
           3, 4.6, false, true);
    // Interrupt lines from the controller's lower right to the bus.
    for (int k = 0; k < 4; ++k) {
        // Right-side pins 21 to 24. k = 0 takes the outermost vertical leg at x = 398 + 3 * 4.4 =
        // 411.2, and k = 3 takes the innermost at 398. Legs are spaced 4.4 px apart.
        const QPointF a = ChipRightPin(21 + k);
        const double x = 398 + (3 - k) * 4.4;
        // Bus columns 22 to 25 on the near row.
        const QPointF pin = BusPin(22 + k, 0);
        board.Track(BoardLayers::Chamfered(
                        QPolygonF() << a << QPointF(x, a.y()) << QPointF(x, 466 - k * 4.4)
                                    << QPointF(pin.x(), 466 - k * 4.4 + (pin.x() - x)) << pin,
                        3.5),
                    1.4);
    }
    // Chip selects from the logic at the top across to the line drivers.
    const QPointF u6(240, 124), u7(354, 124);
    // u6 and u7 repeat the values in DrawController and must be changed with them.
    for (int k = 0; k < 3; ++k) {
        // 23.85 is 3 * 7.95, the outermost of seven pins at 7.95 pitch, matching the Soic calls
        // for u6 and u7. So k = 0 to 2 are the first three pins, 21 px above the centre.
        const QPointF a(u6.x() - 23.85 + k * 7.95, u6.y() - 21);
        board.Track(BoardLayers::Chamfered(QPolygonF() << a << QPointF(a.x(), 100 - k * 4.4)
                                                       << QPointF(150 - k * 4.4, 100 - k * 4.4)
                                                       << QPointF(150 - k * 4.4, 106),
                                           3.5),
                    1.4);
        // Odd k drops its via 6 px lower so that vias 4.4 px apart do not touch.
        board.Via(QPointF(150 - k * 4.4, 106 + (k % 2) * 6));
        // Mirror image of the u6 case, counting inward from u7's right end.
        const QPointF b(u7.x() + 23.85 - k * 7.95, u7.y() - 21);
        board.Track(BoardLayers::Chamfered(QPolygonF() << b << QPointF(b.x(), 100 - k * 4.4)
                                                       << QPointF(444 + k * 4.4, 100 - k * 4.4)
                                                       << QPointF(444 + k * 4.4, 106),
                                           3.5),
                    1.4);
        board.Via(QPointF(444 + k * 4.4, 106 + (k % 2) * 6));
    }
}

// The same code draws both halves: side flips every x offset, so the right half mirrors the left.
void DrawSerialSide(BoardLayers &board, int side) {
    // side -1: P2 and U2, U3 at the left; +1: P3 and U4, U5 at the right.
    const QPointF upper = side < 0 ? U2 : U4, lower = side < 0 ? U3 : U5;
    const QPointF header = side < 0 ? P2 : P3;
    auto chipPin = [&](int i) { return side < 0 ? ChipLeftPin(i) : ChipRightPin(i); };
    // The x of the controller's pin row on this side: 235 on the left, 359 on the right.
    const double chipEdge = chipPin(0).x();

    // Controller to the upper driver: one staggered bundle climbing beside the chip.
    for (int k = 0; k < 11; ++k) {
        // Chip pins 0 to 10 go to the upper driver's inner-row pins 2 to 12.
        const QPointF a = chipPin(k), b = DriverPin(upper, -side, k + 2);
        // Each track gets its own vertical leg 3.1 px further out. On the left, the legs run from
        // x = 230 (k = 0) down to 199 (k = 10), so the legs never overlap.
        board.Track(Dogleg(a, b, chipEdge + side * (5 + k * 3.1)), 1.4);
    }
    // ... and to the lower driver, a short step down.
    for (int k = 0; k < 8; ++k) {
        // Chip pins 13 to 20 go to the lower driver's inner-row pins 6 to 13. The spacing shrinks
        // from 29 px (k = 0) to 7.3 px (k = 7), so these legs nest inside one another.
        const QPointF a = chipPin(13 + k), b = DriverPin(lower, -side, 6 + k);
        board.Track(Dogleg(a, b, chipEdge + side * (29 - k * 3.1)), 1.4);
    }
    // Drivers out to the connector, fanning from the chip pitch to the header pitch.
    for (int k = 0; k < 9; ++k) {
        // Each driver's outer-row pins 2 to 10 feed nine header rows on the near column: rows 1 to
        // 9 from the upper driver and rows 10 to 18 from the lower.
        const QPointF a = DriverPin(upper, side, 2 + k), b = HeaderPin(header, -side, 1 + k);
        // The diagonal starts 8 px out from the driver pin.
        board.Track(Fan(a, b, a.x() + side * 8, true), 1.4);
        const QPointF c = DriverPin(lower, side, 2 + k), d = HeaderPin(header, -side, 10 + k);
        board.Track(Fan(c, d, c.x() + side * 8, true), 1.4);
    }
    // The far column of the header reaches its row through a via beside the body.
    for (int row = 0; row < HeaderPairs; row += 3) {
        const QPointF pin = HeaderPin(header, side, row);
        // The via sits 24 px out and 4 px down. The track runs 18 px straight, then slants to it.
        const QPointF via = pin + QPointF(side * 24, 4);
        board.Track(QPolygonF() << pin << QPointF(pin.x() + side * 18, pin.y())
                                << QPointF(via.x(), via.y()),
                    1.4);
        board.Via(via);
    }

    board.Soic(upper, DriverPins, DriverPitch, QSizeF(70, 34), true, {"KXD3243", "0312"});
    board.Soic(lower, DriverPins, DriverPitch, QSizeF(70, 34), true, {"KXD3243", "0318"});
    // keyLeft is true only for the left header.
    board.BoxHeader(header, HeaderPairs, HeaderPitch, true, side < 0);

    // Charge-pump and decoupling parts around the drivers.
    const double x = upper.x();
    for (double dx : {-12.0, 12.0}) {
        // One capacitor 48 px above the upper driver and one 48 px below the lower driver, each
        // with a tented via 14 px further out.
        board.Chip(QPointF(x + dx, upper.y() - 48), Kind::Capacitor, true);
        board.Via(QPointF(x + dx, upper.y() - 62), true);
        board.Chip(QPointF(x + dx, lower.y() + 48), Kind::Capacitor, true);
        board.Via(QPointF(x + dx, lower.y() + 62), true);
    }
    // These y values are fixed rather than derived from U2 and U3, and they sit between the two
    // drivers.
    board.Chip(QPointF(x - 12, 221), Kind::Capacitor, false);
    board.Chip(QPointF(x + 12, 221), Kind::Capacitor, false);
    board.Tantalum(QPointF(x, 243), false);
    board.Via(QPointF(x - 20, 243));
    board.Via(QPointF(x + 20, 243));
}

void DrawController(BoardLayers &board) {
    // Top edge: clock and control lines up to the two logic chips and the crystal.
    const QPointF u6(240, 124), u7(354, 124);
    // Top pins 0 to 5 fan to u6 and pins 24 down to 19 fan to u7, mirrored.
    for (int k = 0; k < 6; ++k) {
        // The turn level steps 1.2 px per track, from 224.5 at k = 0 to 230.5 at k = 5 (pin row at
        // y 236.5), so the parallel diagonals stay apart.
        board.Track(Fan(ChipTopPin(k), QPointF(u6.x() - 8 + k * 7.95 - 20, u6.y() + 21),
                        ChipTopPin(k).y() - 6 - (5 - k) * 1.2, false),
                    1.4);
        board.Track(Fan(ChipTopPin(24 - k), QPointF(u7.x() + 8 - k * 7.95 + 20, u7.y() + 21),
                        ChipTopPin(24 - k).y() - 6 - (5 - k) * 1.2, false),
                    1.4);
    }
    // Pins 11 and 13 are skipped because the crystal uses them below.
    for (int k = 7; k <= 17; ++k) {
        if (k == 11 || k == 13) continue;
        const QPointF a = ChipTopPin(k);
        // Vias alternate 1.8 px left and right and rise 9, 15 or 21 px by k % 3, so adjacent vias
        // 3.6 px apart do not touch.
        const QPointF via(a.x() + ((k % 2) ? -1.8 : 1.8), a.y() - 9 - (k % 3) * 6);
        board.Track(QPolygonF() << a << via, 1.3);
        // Tented for pins 8, 12 and 16.
        board.Via(via, k % 4 == 0);
    }
    // Crystal and its load capacitors.
    board.Track(DoglegV(ChipTopPin(11), QPointF(273, 200), 218), 1.4);
    board.Track(DoglegV(ChipTopPin(13), QPointF(321, 200), 222), 1.4);
    board.RoundPad(QPointF(273, 200), 3.4);
    board.RoundPad(QPointF(321, 200), 3.4);
    board.Track(QPolygonF() << QPointF(273, 200) << QPointF(258, 200), 1.4);
    board.Track(QPolygonF() << QPointF(321, 200) << QPointF(336, 200), 1.4);
    board.Chip(QPointF(252, 200), Kind::Capacitor, true, 10, 6);
    board.Chip(QPointF(342, 200), Kind::Capacitor, true, 10, 6);
    board.Via(QPointF(252, 212), true);
    board.Via(QPointF(342, 212), true);

    // Left and right: the lines that go to neither driver end in vias.
    for (int i : {11, 12}) {
        // The stubs differ in length (7 and 15) because the two pins are only 3.6 px apart.
        const QPointF step(i == 11 ? 7 : 15, 0);
        board.Track(QPolygonF() << ChipLeftPin(i) << ChipLeftPin(i) - step, 1.3);
        board.Via(ChipLeftPin(i) - step);
        board.Track(QPolygonF() << ChipRightPin(i) << ChipRightPin(i) + step, 1.3);
        board.Via(ChipRightPin(i) + step);
    }

    board.Qfp(ChipCentre, ChipPins, ChipPitch, ChipBody, {"KXU-8X50", "QF100", "0309 A2"});
    board.Soic(u6, 7, 7.95, QSizeF(56, 24), false, {"74HC14"});
    board.Soic(u7, 7, 7.95, QSizeF(56, 24), false, {"74HC32"});
    board.Crystal(QPointF(297, 200), QSizeF(54, 19), "18.432");

    // Decoupling at the chip's corners.
    for (QPointF at :
         {QPointF(226, 236), QPointF(368, 236), QPointF(226, 361), QPointF(368, 361)}) {
        board.Chip(at, Kind::Capacitor, false, 10, 6);
        // The via goes 11 px away from the chip, on the outer side of each capacitor.
        board.Via(at + QPointF(at.x() < 297 ? -11 : 11, 0), true);
    }
}

void DrawBusSide(BoardLayers &board) {
    // Controller down to the buffers.
    const std::array<int, 3> firstChipPin{0, 9, 17};
    // Buffer b takes bottom pins firstChipPin[b] to firstChipPin[b] + 6, which go to its top-row
    // pins 1 to 7.
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 7; ++k) {
            const int i = firstChipPin[b] + k;
            const QPointF a = ChipBottomPin(i), t = BufferPin(Buffers[b], -1, k + 1);
            const double dx = t.x() - a.x();
            // The diagonal uses |dx| of height, so the turn is placed to finish the diagonal 8 px
            // above the buffer row, with a stagger that nests tracks bending the same way. For b =
            // 0 and k = 0: a = (253.8, 360.5) and t = (235.755, 409), so dx = -18.045 and turn =
            // 409 - 8 - 18.045 - 0 = 382.955.
            const double turn = t.y() - 8 - std::abs(dx) - (dx < 0 ? k : 6 - k) * 1.2;
            // The max keeps the turn at least 3 px below the chip pin when the horizontal run is
            // long.
            board.Track(Fan(a, t, std::max(a.y() + 3, turn), false), 1.4);
        }
    }
    // Buffers down into the bus connector.
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < BufferPins; ++k) {
            const QPointF a = BufferPin(Buffers[b], 1, k);
            // k * 6 / BufferPins is integer division (0, 0, 1, 1, 2, 3, 3, 4, 4, 5), and odd pins
            // add 1 and take row 1. For b = 1 and k = 3: 9 + 6 + 1 + 1 = 17, row 1. With these
            // constants the column is at most 27, so the min never clips.
            const int column = 9 + b * 6 + k * 6 / BufferPins + (k % 2);
            const QPointF pin = BusPin(std::min(column, BusColumns - 1), k % 2);
            board.Track(Fan(a, pin, a.y() + 5, false), 1.4);
        }
    }
    for (int b = 0; b < 3; ++b) {
        board.Soic(Buffers[b], BufferPins, BufferPitch, QSizeF(42, 28), false,
                   {b == 2 ? "74HC688" : "74HC245"});
        // A decoupling capacitor 33 px above each buffer's centre.
        board.Chip(Buffers[b] + QPointF(0, -33), Kind::Capacitor, false, 10, 6);
    }

    // Power enters at both ends of the bus connector on wide tracks.
    const QPointF leftPower = BusPin(1, 0), rightPower = BusPin(29, 0);
    board.Track(QPolygonF() << leftPower << leftPower + QPointF(0, -16)
                            << leftPower + QPointF(-16, -32) << QPointF(51, 240),
                4.5);
    board.Track(QPolygonF() << rightPower << rightPower + QPointF(0, -14)
                            << QPointF(rightPower.x() + 20, rightPower.y() - 34)
                            << QPointF(rightPower.x() + 20, 402),
                4.5);
    // rowPitch equals BusPitch, matching BusPin's row spacing.
    board.PinStrip(BusFirstPin, BusColumns, BusPitch, BusPitch);

    board.Electrolytic(QPointF(527, 430), 30);
    board.Sticker(QRectF(410, 407, 62, 24), "SN 104127");
    board.Tantalum(QPointF(440, 458), false);
    board.Via(QPointF(420, 458));
    board.Via(QPointF(460, 458));
}

void DrawJumpers(BoardLayers &board) {
    // Pins sit 7.5 px above and below JumperY.
    for (int i = 0; i < 7; ++i) {
        const double x = JumperX(i);
        const QPointF top(x, JumperY - JumperPinPitch / 2), bottom(x, JumperY + JumperPinPitch / 2);
        // Each jumper pulls its line to ground; the line itself has a pull-up above.
        board.Track(QPolygonF() << top << QPointF(x, 396), 1.4);
        // The resistor is centred at y 388, between the track ending at 396 and the one starting
        // at 380.
        board.Chip(QPointF(x, 388), Kind::Resistor, true, 11, 6.5);
        board.Track(QPolygonF() << QPointF(x, 380) << QPointF(x, 372 - (i % 2) * 6), 1.4);
        // Odd jumpers put their via 6 px higher because neighbouring jumpers are only 13 px apart.
        board.Via(QPointF(x, 372 - (i % 2) * 6));
        // Every bottom pin runs to y 462, where the bar below joins them.
        board.Track(QPolygonF() << bottom << QPointF(x, 462), 1.4);
        board.Jumper(QPointF(x, JumperY), JumperPinPitch, JumperFitted[i]);
        board.SilkText(QPointF(x, 453), 5.2, JumperNames[i], -90);
    }
    // A 2.2 px bar joins all seven bottom tracks and ends in a via 9 px past the last jumper.
    board.Track(QPolygonF() << QPointF(JumperX(0), 462) << QPointF(JumperX(6), 462), 2.2);
    board.Via(QPointF(JumperX(6) + 9, 462));
    // The box spans 8 px beyond the first and last jumpers: 78 + 16 = 94 px wide, from y 406.5 to
    // 445.5.
    board.SilkRect(QRectF(JumperX(0) - 8, 406.5, JumperX(6) - JumperX(0) + 16, 39));
    // Dividers halfway after index 4 and after index 5 set the DF jumper apart from the address
    // group and from X8.
    for (int i : {4, 5})
        board.Silk().drawLine(QPointF(JumperX(i) + JumperPitch / 2, 406.5),
                              QPointF(JumperX(i) + JumperPitch / 2, 445.5));
    board.SilkText(QPointF(JumperX(0) - 16, 426), 6.3, "J3", -90);
}

void DrawSilkscreen(BoardLayers &board) {
    board.SilkText(QPointF(300, 30), 13, "KX-OCTAVE");
    board.SilkText(QPointF(300, 52), 6.5, "8 X RS-232  PC/104");
    board.SilkText(QPointF(392, 30), 6.5, "REV C");
    board.Silk().drawRect(QRectF(224, 17, 152, 26));
    board.SilkText(QPointF(60, 81), 9, "P2");
    board.SilkText(QPointF(547, 87), 9, "P3");
    // The pin-1 marks sit level with header row 0, 30 px out on the side of the column nearer the
    // board edge.
    board.SilkText(QPointF(P2.x() + 30, HeaderPin(P2, 1, 0).y()), 5.5, "1");
    board.SilkText(QPointF(P3.x() - 30, HeaderPin(P3, -1, 0).y()), 5.5, "1");
    board.SilkText(QPointF(45, 497), 8, "J1", -90);
    board.SilkText(QPointF(BusPin(0, 0).x(), 524), 5.5, "A1");
    board.SilkText(QPointF(BusPin(BusColumns - 1, 0).x(), 524), 5.5, "A32");
    board.SilkText(QPointF(300, 528), 6, "0314  94V-0");
    board.SilkText(QPointF(ChipCentre.x() - 57, 226), 7, "U1");
    board.SilkText(QPointF(U2.x(), U2.y() - 65), 6, "U2");
    board.SilkText(QPointF(U3.x() - 32, U3.y() + 30), 6, "U3", -90);
    board.SilkText(QPointF(U4.x(), U4.y() - 65), 6, "U4");
    board.SilkText(QPointF(U5.x() + 32, U5.y() + 30), 6, "U5", 90);
    board.SilkText(QPointF(205, 124), 6, "U6", -90);
    board.SilkText(QPointF(389, 124), 6, "U7", 90);
    board.SilkText(QPointF(297, 182), 6, "Y1");
    // Labels U8, U9 and U10 sit 27 px left of each buffer, rotated.
    for (int b = 0; b < 3; ++b) {
        const std::string name = "U" + std::to_string(8 + b);
        board.SilkText(Buffers[b] + QPointF(-27, 0), 5.5, name, -90);
    }
    board.SilkText(QPointF(527, 405), 6, "C22");
    board.SilkText(QPointF(JumperX(0) - 14, 388), 5, "R1", -90);
}

void DrawCorners(BoardLayers &board) {
    // Holes are 24 px in from each corner, with a 13.5 px ring around an 8.5 px drill.
    for (QPointF c : {QPointF(24, 24), QPointF(Width - 24, 24), QPointF(24, Height - 24),
                      QPointF(Width - 24, Height - 24)})
        board.MountingHole(c, 13.5, 8.5);
    board.Fiducial(QPointF(70, 538));
    board.Fiducial(QPointF(540, 20));
    board.Electrolytic(QPointF(118, 44), 28);
    board.SilkText(QPointF(118, 70), 6, "C20");
    board.Led(QPointF(505, 30));
    board.SilkText(QPointF(505, 42), 5.5, "PWR");
    board.Sticker(QRectF(418, 58, 58, 22), "KX-8 A");
    board.Chip(QPointF(170, 28), Kind::Resistor, false, 11, 6.5);
    board.Chip(QPointF(170, 44), Kind::Capacitor, false, 11, 6.5);
    board.Via(QPointF(190, 28));
    board.Via(QPointF(190, 44), true);
}

// What the camera adds: uneven light, a soft lens, sensor noise.
void Finish(QImage &image, Rng &rng) {
    // Both passes treat every scan line as QRgb, so image must be in a 32-bit pixel format.
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Light falls from 1.05 at the top left to 0.94 at the bottom right.
            const double light = 1.05 - 0.11 * (0.55 * x / w + 0.45 * y / h);
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            // 1.0 at the centre, 0.9 at the middle of each edge and 0.8 at the corners.
            const double vignette = 1.0 - 0.10 * (dx * dx + dy * dy);
            // The lamp's reflection in the glossy mask: a soft band across the upper left.
            const double band = (0.62 * x / w + 0.38 * y / h - 0.3) / 0.16;
            // The band peaks where 0.62 x / w + 0.38 y / h = 0.3, and its strength halves from top
            // to bottom.
            const double gloss = 0.06 * std::exp(-band * band) * (1.0 - 0.5 * y / h);
            auto ch = [&](int v) {
                const double lit = v * light * vignette;
                // gloss blends the lit value toward white. At the image centre, light = 0.995,
                // vignette = 1, band = 1.25 and gloss is about 0.0094, so a red of 200 becomes 199
                // + 56 * 0.0094, about 199.5, then 199 after truncation.
                return lit + (255 - lit) * gloss;
            };
            row[x] = qRgb(std::clamp(static_cast<int>(ch(qRed(row[x]))), 0, 255),
                          std::clamp(static_cast<int>(ch(qGreen(row[x]))), 0, 255),
                          std::clamp(static_cast<int>(ch(qBlue(row[x]))), 0, 255));
        }
    }

    // Blurring reads from this copy, so pixels already written in this pass do not feed into their
    // neighbours.
    const QImage sharp = image.copy();
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0};
            // A separable 1-2-1 kernel in each direction. The weights total 16, which is why the
            // sum is divided by 16 in mix. Edge pixels reuse the nearest row or column.
            static constexpr int Kernel[3] = {1, 2, 1};
            for (int ky = -1; ky <= 1; ++ky) {
                auto *in = reinterpret_cast<const QRgb *>(
                    sharp.constScanLine(std::clamp(y + ky, 0, h - 1)));
                for (int kx = -1; kx <= 1; ++kx) {
                    const QRgb c = in[std::clamp(x + kx, 0, w - 1)];
                    const int k = Kernel[ky + 1] * Kernel[kx + 1];
                    sum[0] += k * qRed(c);
                    sum[1] += k * qGreen(c);
                    sum[2] += k * qBlue(c);
                }
            }
            const QRgb c = reinterpret_cast<const QRgb *>(sharp.constScanLine(y))[x];
            // One brightness offset is shared by all three channels of a pixel, and each channel
            // also gets its own smaller offset. Both continue the sequence of the generator passed
            // in, so any draws made while placing parts shift the noise.
            const double luma = rng.Gauss() * 2.2;
            auto mix = [&](double blurred, int original) {
                // The output mixes 55% blurred and 45% sharp colour, plus the noise.
                const double v = 0.55 * blurred / 16 + 0.45 * original + luma + rng.Gauss() * 0.8;
                return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
            };
            out[x] = qRgb(mix(sum[0], qRed(c)), mix(sum[1], qGreen(c)), mix(sum[2], qBlue(c)));
        }
    }
}

} // namespace

std::vector<Spot> HighlightSpots() {
    return {
        {"BaseHighlight", QRectF(84, 408, 73.5, 37.5)},
        {"ClockHighlight", QRectF(163.5, 408, 18, 36)},
        {"COMBaseHighlight", QRectF(225, 228, 144, 141)},
        {"DFHighlight", QRectF(151.5, 408, 18, 36)},
        {"P2Highlight", QRectF(12, 84, 97.5, 301.5)},
        {"P3Highlight", QRectF(504, 96, 85.5, 289.5)},
    };
}

QImage Draw() {
    // The fixed seed gives the generator the same starting state on every run.
    BoardLayers board(QSize(Width, Height), 0x4B584F43u);
    DrawGround(board);
    DrawLongRuns(board);
    DrawSerialSide(board, -1);
    DrawSerialSide(board, 1);
    DrawController(board);
    DrawBusSide(board);
    DrawJumpers(board);
    DrawCorners(board);
    DrawSilkscreen(board);
    // Compose ends drawing, so it comes after every Draw* helper.
    QImage photo = board.Compose(Outline());
    // Finish runs on the flattened photo and continues the board's random sequence.
    Finish(photo, board.Random());
    return photo;
}

QImage CheckImage(const QImage &photo) {
    // convertToFormat returns a new image, so the photo passed in is left unchanged.
    QImage check = photo.convertToFormat(QImage::Format_RGB32);
    QPainter p(&check);
    p.setRenderHint(QPainter::Antialiasing);
    // Each spot gets a translucent yellow ellipse filling its rectangle and a 1 px red frame on
    // its bounds.
    for (const Spot &spot : HighlightSpots()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 0, 70));
        p.drawEllipse(spot.Rect);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 40, 40), 1));
        p.drawRect(spot.Rect);
    }
    return check;
}

} // namespace CardPhoto
