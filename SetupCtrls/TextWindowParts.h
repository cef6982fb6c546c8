#pragma once
// The parts the technical-support and card-list windows share: a read-only text box that
// wraps long lines, and a Close button that Esc presses.

#include "vcl/Types.h"

class TButton;
class TForm;
class TMemo;

inline constexpr int kCloseButtonWidth = 73;

// At (8, 8), 305 x 89, with a vertical scroll bar, on the window.
TMemo *CreateTextMemo(TForm *window, const char *name, const char *accessibleName);
// "CloseButton" at (left, 105), first in the tab order, on the window.
TButton *CreateCloseButton(TForm *window, int left, TNotifyEvent onClick);
