#pragma once
// TUpDown: an up/down arrow pair without a buddy control. Maps to a small QWidget holding
// two auto-repeating QToolButtons. Position is a signed 16-bit value kept within Min..Max;
// every requested change, from code or from the arrows, first raises OnChangingEx with
// the requested value, which may lie outside the range.

#include "vcl/WinControl.h"

class QToolButton;

enum TUpDownDirection : uint8_t { updNone, updUp, updDown };
using TUDChangingEventEx = std::function<void(TObject *Sender, bool &AllowChange, int16_t NewValue,
                                              TUpDownDirection Direction)>;

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TUpDown"); }

    int16_t Position() const { return FPosition; }
    // Asking for the position it holds raises nothing.
    void SetPosition(int16_t value);
    int16_t Min() const { return FMin; }
    void SetMin(int16_t value);
    int16_t Max() const { return FMax; }
    void SetMax(int16_t value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool wrap) { FWrap = wrap; }

    // What a press on an arrow does: asks for Position ± Increment.
    void Step(TUpDownDirection direction);

    TUDChangingEventEx OnChangingEx;
    TNotifyEvent OnClick;

protected:
    void KeyDown(uint16_t &key, TShiftState shift) override;
    void BoundsChanged() override;
    void WidgetMade() override;

private:
    void RequestPosition(int value, TUpDownDirection direction);
    int16_t Clamped(int value) const;
    void LayOutArrows();

    QToolButton *FUp = nullptr;
    QToolButton *FDown = nullptr;
    int16_t FPosition = 0;
    int16_t FMin = 0;
    int16_t FMax = 100;
    int FIncrement = 1;
    bool FWrap = false;
};
