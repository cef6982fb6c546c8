#pragma once
// What Settings settles before Qt opens a display: the desktop identity its windows carry,
// the platform it runs on, and a plain word instead of Qt's abort when it can have no
// display at all (settings-card does the same jobs without one).

#include <optional>
#include <string>

// What decides the platform, as the environment and the command line give it.
struct DisplayEnvironment {
    std::string platform; // the user's own: -platform NAME, else QT_QPA_PLATFORM; or empty
    bool x11 = false;     // DISPLAY names an X server (XWayland, in a Wayland session)
    bool wayland = false; // a Wayland session: WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland
};

enum class DisplayChoice {
    AsGiven,    // the user's platform, or the one Qt picks itself
    Xcb,        // X11 through XWayland, where popups go where the program puts them
    WaylandNoX, // Wayland without XWayland: go on, but popups may be placed elsewhere
    NoDisplay,  // nothing to show windows on
};

DisplayEnvironment ReadDisplayEnvironment(int argc, char **argv);
DisplayChoice ChooseDisplay(const DisplayEnvironment &environment);

// Sets the desktop file name, applies ChooseDisplay and says on standard error what the
// user should know. Returns the exit status when the program cannot go on. Afterwards, a
// display that Qt fails to open also ends the program with status 1 and the same word.
std::optional<int> PrepareDisplay(int argc, char **argv);
