#pragma once
// Modal message boxes with the platform's flags and results. Every box of the program
// goes through ShowMessageBox; tests install a responder that records and answers the
// boxes instead of showing them.

#include "vcl/Types.h"
#include <functional>

class QWidget;

inline constexpr uint32_t MB_OK = 0x00;
inline constexpr uint32_t MB_OKCANCEL = 0x01;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x02;
inline constexpr uint32_t MB_YESNOCANCEL = 0x03;
inline constexpr uint32_t MB_YESNO = 0x04;
inline constexpr uint32_t MB_RETRYCANCEL = 0x05;
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONHAND = MB_ICONERROR;
inline constexpr uint32_t MB_ICONSTOP = MB_ICONERROR;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;
// The button that Enter presses: the first (the default), second or third.
inline constexpr uint32_t MB_DEFBUTTON1 = 0x000;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr uint32_t MB_SETFOREGROUND = 0x10000;
// Stays above every other window, the program's stay-on-top popups too.
inline constexpr uint32_t MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxRecord {
    String Owner; // the owning window's object name; empty for the application
    String Text;
    String Caption;
    uint32_t Flags = 0;
    String Informative; // further plain words shown below the text
};

using MessageBoxResponder = std::function<int(const MessageBoxRecord &)>;
// Installs a responder (empty: show real boxes again); returns the previous one.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// Shows a modal box over owner (or over the application when owner is null) and returns
// the ID of the button chosen; closing the box counts as Cancel (or OK without Cancel).
// The keyboard focus goes back where it was when the box is answered.
int ShowMessageBox(QWidget *owner, const String &text, const String &caption, uint32_t flags,
                   const String &informative = {});

// A box is showing: its own loop runs, in which the application does no idle work (as a
// system message box runs its own loop without the program's idle handling).
bool MessageBoxShowing();

// Where to save a file, asked in the platform's file dialog (a TSaveDialog's Execute);
// empty when the user cancels. Tests install a responder that answers instead.
using SaveFileResponder = std::function<String(const String &caption, const String &suggested)>;
SaveFileResponder SetSaveFileResponder(SaveFileResponder responder);
String PromptForSaveFileName(QWidget *owner, const String &caption, const String &suggested);
