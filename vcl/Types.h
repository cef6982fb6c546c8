#pragma once
// Shared value types of the component layer: colours, geometry, enumerations, message
// numbers and event signatures, in the component library's names.

#include <QString>
#include <cstdint>
#include <functional>

class TObject;

using String = QString;

// 0x00BBGGRR; values with the high bit set name system colours.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clMenuText = 0x80000007;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clHighlightText = 0x8000000E;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;
inline constexpr TColor clGrayText = 0x80000011;
inline constexpr TColor clBtnText = 0x80000012;
inline constexpr TColor clBtnHighlight = 0x80000014;
inline constexpr TColor clNone = 0x1FFFFFFF;

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint &) const = default;
};

// Right and bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool operator==(const TRect &) const = default;
};
inline TRect Rect(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}
inline TRect Bounds(int l, int t, int w, int h) {
    return TRect{l, t, l + w, t + h};
}

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
// How a control follows its parent's client area: alTop spans its width at the top.
enum TAlign : uint8_t { alNone, alTop };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TBorderStyle : uint8_t { bsNone, bsSingle };
enum TFormBorderStyle : uint8_t {
    fbsNone,
    fbsSingle,
    fbsSizeable,
    fbsDialog,
    fbsToolWindow,
    fbsSizeToolWin
};
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

enum TShiftStateFlag : uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = uint8_t;

// A mouse event as the controls see it, decoded by the widget bridge.
struct TMouseInput {
    enum TAction : uint8_t { Press, DoubleClick, Release, Move };
    TAction Action = Move;
    // The button that changed; mbLeft for a move.
    TMouseButton Button = mbLeft;
    // The modifier keys and the buttons held.
    TShiftState Shift = 0;
    // In the client area of the control that received it.
    int X = 0;
    int Y = 0;
};

// Message numbers of the component library, for Perform and message handlers.
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;

struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Events are method pointers that may be unassigned: test before calling.
using TNotifyEvent = std::function<void(TObject *Sender)>;
using TMouseEvent =
    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject *Sender, uint16_t &Key, TShiftState Shift)>;

// Binds a member function to its object, the way the component library's method pointers do.
template <class Obj, class... Args> auto Method(Obj *object, void (Obj::*method)(Args...)) {
    return [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
}
