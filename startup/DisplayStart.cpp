#include "startup/DisplayStart.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

#ifndef SETTINGS_APP_ID
#error "SETTINGS_APP_ID names the desktop file; the build defines it"
#endif

namespace {

bool IsSet(const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
}

// Whether every platform of a list such as "xcb" or "xcb:option;xcb" is X11: Qt tries the
// names in turn, so one other name may still find a display.
bool OnlyX11(std::string_view platforms) {
    bool any = false;
    while (!platforms.empty()) {
        const size_t end = platforms.find(';');
        const std::string_view entry = platforms.substr(0, end);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (!name.empty()) {
            if (name.size() != 3 || strncasecmp(name.data(), "xcb", 3) != 0) return false;
            any = true;
        }
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return any;
}

void SayNoDisplay(const char *why) {
    std::fprintf(stderr,
                 "Settings: cannot open a display (%s). Without one, settings-card does the same "
                 "jobs from the command line: see settings-card(8).\n",
                 why);
}

QtMessageHandler gQtMessages = nullptr;

// Qt aborts when no platform could be opened, before it has one: end as without a display.
void EndWithoutDisplay(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty()) {
        SayNoDisplay("Qt could not connect to it");
        std::_Exit(1);
    }
    gQtMessages(type, context, text);
}

} // namespace

DisplayEnvironment ReadDisplayEnvironment(int argc, char **argv) {
    DisplayEnvironment environment;
    if (const char *platform = std::getenv("QT_QPA_PLATFORM")) environment.platform = platform;
    // Qt takes the option with one dash or two; the last one given wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            environment.platform = argv[++i];
    environment.x11 = IsSet("DISPLAY");
    const char *session = std::getenv("XDG_SESSION_TYPE");
    environment.wayland =
        IsSet("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0);
    return environment;
}

DisplayChoice ChooseDisplay(const DisplayEnvironment &environment) {
    if (!environment.platform.empty())
        return OnlyX11(environment.platform) && !environment.x11 ? DisplayChoice::NoDisplay
                                                                 : DisplayChoice::AsGiven;
    // Wayland places a program's windows itself, so the popups could land far from the
    // control they explain; XWayland lets the program place them.
    if (environment.wayland)
        return environment.x11 ? DisplayChoice::Xcb : DisplayChoice::WaylandNoX;
    return environment.x11 ? DisplayChoice::AsGiven : DisplayChoice::NoDisplay;
}

std::optional<int> PrepareDisplay(int argc, char **argv) {
    // A Wayland desktop matches the windows to the launcher by this name, their app id; an
    // X11 one by their class, "Settings", which the launcher names as StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral(SETTINGS_APP_ID));
    const DisplayEnvironment environment = ReadDisplayEnvironment(argc, argv);
    switch (ChooseDisplay(environment)) {
    case DisplayChoice::NoDisplay:
        SayNoDisplay(environment.platform.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                                                  : "DISPLAY is not set");
        return 1;
    case DisplayChoice::Xcb:
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        break;
    case DisplayChoice::WaylandNoX:
        std::fputs("Settings: note: without XWayland (DISPLAY is not set) this runs on Wayland, "
                   "which lets no program place its own windows, so popups may not appear beside "
                   "what they explain.\n",
                   stderr);
        break;
    case DisplayChoice::AsGiven:
        break;
    }
    gQtMessages = qInstallMessageHandler(EndWithoutDisplay);
    return std::nullopt;
}
