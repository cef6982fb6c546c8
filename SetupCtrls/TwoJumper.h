#pragma once
// TTwoJumper: a two-pin jumper of the card seen from above. Open: a grey header body with
// two yellow pins; closed: a dark-red shunt with the pins still showing. A click toggles
// it before OnClick; setting Closed from code raises nothing.

#include "vcl/Bitmap.h"
#include "vcl/GraphicControl.h"
#include <memory>

class TJumperHost;

enum TOrientationType : uint8_t { otUp, otDown, otLeft, otRight };

class TTwoJumper : public TGraphicControl {
public:
    explicit TTwoJumper(TComponent *AOwner);
    ~TTwoJumper() override;
    static String StaticClassName() { return QStringLiteral("TTwoJumper"); }
    String ClassName() const override { return StaticClassName(); }

    bool Closed() const { return FClosed; }
    void SetClosed(bool closed);
    TColor BaseColor() const { return FBaseColor; }
    void SetBaseColor(TColor color);
    TColor PinColor() const { return FPinColor; }
    void SetPinColor(TColor color);
    TColor JumperColor() const { return FJumperColor; }
    void SetJumperColor(TColor color);
    TOrientationType Orientation() const { return FOrientation; }
    void SetOrientation(TOrientationType orientation);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);

    void Click() override;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::CheckBox; }
    bool AccessibleChecked() const override { return FClosed; }

protected:
    void BeforePaint() override;
    void Paint() override;

private:
    // The parent when it is an information panel (class name exactly "TRadioPanel").
    TJumperHost *InformationPanel() const;
    void DrawUpright(int width, int height);
    void TurnIntoOriented();

    TOrientationType FOrientation = otUp;
    bool FClosed = false;
    std::unique_ptr<TBitmap> FOrientedBitmap;
    std::unique_ptr<TBitmap> FUprightBitmap;
    bool FSwapPending = false;
    bool FPaintedOnce = false;
    TColor FBaseColor = clGray;
    TColor FJumperColor = clMaroon;
    TColor FPinColor = clYellow;
    TBorderStyle FBorderStyle = bsSingle;
};
