#pragma once
// The layers a photographed circuit board is made of, and the parts that go on them.
// Each part draws itself into every layer it shows in (copper, exposed metal, silkscreen,
// its shadow, its body); Compose() stacks the layers the way the board is built up.

#include "Rng.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <string_view>
#include <vector>

class QPainterPath;

class BoardLayers {
public:
    BoardLayers(QSize size, uint64_t seed);
    ~BoardLayers();

    Rng &Random() { return FRng; }

    // Copper under the solder mask.
    void Pour(const QPainterPath &area);
    void Track(const QPolygonF &path, double width = 1.6);
    void Via(QPointF centre, bool tented = false);

    // Metal left bare by the mask.
    void Pad(const QRectF &rect, double radius = 0.8);
    void RoundPad(QPointF centre, double radius);
    void MountingHole(QPointF centre, double ringRadius, double drillRadius);
    void Fiducial(QPointF centre);

    // Silkscreen.
    QPainter &Silk() { return FSilk; }
    void SilkText(QPointF centre, double height, std::string_view text, double angle = 0);
    void SilkRect(const QRectF &rect);
    void SilkDot(QPointF centre, double radius = 1.6);

    // Parts. Centres in pixels; "vertical" parts run top to bottom.
    void Soic(QPointF centre, int pinsPerSide, double pitch, QSizeF body, bool vertical,
              std::vector<std::string_view> marking);
    void Qfp(QPointF centre, int pinsPerSide, double pitch, double body,
             std::vector<std::string_view> marking);
    enum class ChipKind { Resistor, Capacitor };
    void Chip(QPointF centre, ChipKind kind, bool vertical, double length = 12, double width = 7);
    void Tantalum(QPointF centre, bool vertical);
    void Electrolytic(QPointF centre, double diameter);
    void Crystal(QPointF centre, QSizeF size, std::string_view marking);
    void BoxHeader(QPointF centre, int pairs, double pitch, bool vertical, bool keyLeft);
    void PinStrip(QPointF firstPin, int columns, double pitch, double rowPitch);
    void Jumper(QPointF centre, double pinPitch, bool shunt);
    void Sticker(const QRectF &rect, std::string_view text);
    void Led(QPointF centre);

    // The finished board on its background, before the camera's softening and noise.
    // Ends drawing: call once, after every part is placed.
    QImage Compose(const QPainterPath &outline);

    // Corners of a polyline cut at 45 degrees, as boards are routed.
    static QPolygonF Chamfered(const QPolygonF &path, double cut);
    // The polyline moved sideways by distance (to the left of its direction when positive),
    // keeping parallel tracks parallel through the corners.
    static QPolygonF Offset(const QPolygonF &path, double distance);

private:
    QTransform Placed(QPointF centre, double angle);
    void Shadow(const QPainterPath &silhouette, double height);
    void SquarePin(const QRectF &rect, bool gold);
    void ClearCopper(const QPainterPath &area);
    void IcBody(const QRectF &body, double radius);
    void Marking(QPointF centre, double height, const std::vector<std::string_view> &lines,
                 double angle);

    Rng FRng;
    QImage FCopperImage, FMetalImage, FSilkImage, FShadowImage, FPartsImage;
    QPainter FCopper, FMetal, FSilk, FShadow, FParts;
};
