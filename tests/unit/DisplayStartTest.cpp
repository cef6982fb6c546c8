// The platform Settings picks before Qt opens a display, read from the environment and the
// command line as a user's session sets them.

#include "startup/DisplayStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char *const Variables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XDG_SESSION_TYPE"};

struct Session {
    const char *name;
    // In the order of Variables; nullopt leaves a variable unset.
    std::optional<std::string> platform, display, waylandDisplay, sessionType;
    std::vector<std::string> arguments;
    DisplayChoice expected;
};

// Failures name the session, not its bytes.
void PrintTo(const Session &session, std::ostream *out) {
    *out << session.name;
}

// Sets the variables of one session and puts the test process's own back afterwards.
class SessionEnvironment {
public:
    explicit SessionEnvironment(const Session &session) {
        const std::optional<std::string> *values[] = {
            &session.platform, &session.display, &session.waylandDisplay, &session.sessionType};
        for (size_t i = 0; i < std::size(Variables); ++i) {
            const char *old = std::getenv(Variables[i]);
            FSaved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            Set(Variables[i], *values[i]);
        }
    }
    ~SessionEnvironment() {
        for (size_t i = 0; i < std::size(Variables); ++i)
            Set(Variables[i], FSaved[i]);
    }

private:
    static void Set(const char *name, const std::optional<std::string> &value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::optional<std::string>> FSaved;
};

const auto none = std::nullopt;
using enum DisplayChoice;

const Session Sessions[] = {
    // An X11 desktop, and nothing at all (a shell over SSH).
    {"x11_desktop", none, ":0", none, "x11", {}, AsGiven},
    {"ssh_without_display", none, none, none, "tty", {}, NoDisplay},
    {"empty_display_is_none", none, "", "", none, {}, NoDisplay},
    // Wayland sessions: with XWayland the program takes X11; without it, Wayland.
    {"wayland_with_xwayland", none, ":0", "wayland-0", "wayland", {}, Xcb},
    {"wayland_display_alone_marks_the_session", none, ":1", "wayland-1", none, {}, Xcb},
    {"wayland_session_type_alone_marks_it", none, ":0", none, "wayland", {}, Xcb},
    {"wayland_without_xwayland", none, none, "wayland-0", "wayland", {}, WaylandNoX},
    // The user's platform is theirs, unless it is X11 alone and there is no X server.
    {"user_wayland_in_wayland", "wayland", ":0", "wayland-0", "wayland", {}, AsGiven},
    {"user_offscreen_without_display", "offscreen", none, none, none, {}, AsGiven},
    {"user_xcb_without_display", "xcb", none, none, none, {}, NoDisplay},
    {"user_xcb_with_options_without_display", "XCB:nograb;xcb", none, none, none, {}, NoDisplay},
    {"user_xcb_without_x_in_wayland", "xcb", none, "wayland-0", "wayland", {}, NoDisplay},
    {"user_list_with_a_fallback", "xcb;offscreen", none, none, none, {}, AsGiven},
    {"user_xcb_with_display", "xcb", ":0", "wayland-0", "wayland", {}, AsGiven},
    // -platform on the command line outweighs the environment.
    {"option_offscreen_without_display",
     "xcb",
     none,
     none,
     none,
     {"-platform", "offscreen"},
     AsGiven},
    {"option_with_two_dashes", none, none, none, none, {"--platform", "xcb"}, NoDisplay},
    {"option_wayland_in_wayland",
     none,
     ":0",
     "wayland-0",
     "wayland",
     {"-platform", "wayland"},
     AsGiven},
    {"option_without_its_value_is_none", none, none, none, none, {"-platform"}, NoDisplay},
};

class DisplayChoiceTest : public testing::TestWithParam<Session> {};

TEST_P(DisplayChoiceTest, FollowsTheSession) {
    const Session &session = GetParam();
    SessionEnvironment environment(session);
    std::vector<std::string> words = {"Settings"};
    words.insert(words.end(), session.arguments.begin(), session.arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(ChooseDisplay(ReadDisplayEnvironment(static_cast<int>(words.size()), argv.data())),
              session.expected);
}

INSTANTIATE_TEST_SUITE_P(Sessions, DisplayChoiceTest, testing::ValuesIn(Sessions),
                         [](const testing::TestParamInfo<Session> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
