#include "PointerBench.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PopupForm.h"
#include "XSession.h"
#include "template/MainForm.h"
#include "vcl/Application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
std::atomic<long> gReplyWaits{0};

// libxcb's own definition of one of the functions this executable takes over.
void *RealXcb(const char *name) {
    // Found through the loaded library itself: RTLD_NEXT would miss a libxcb that only the
    // platform plug-in brought in.
    static void *const library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    void *real = library ? dlsym(library, name) : nullptr;
    if (!real) {
        std::fprintf(stderr, "libxcb's %s is not loaded\n", name);
        std::abort();
    }
    return real;
}
} // namespace

// Every X round trip, whether Qt's xcb code or Xlib makes it, waits for its reply in one
// of these. Exported from the executable, these definitions stand in for libxcb's: they
// count, then call libxcb's own.
extern "C" {
struct xcb_connection_t;
struct xcb_generic_error_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};

void *xcb_wait_for_reply(xcb_connection_t *c, unsigned int request, xcb_generic_error_t **e) {
    static const auto real =
        reinterpret_cast<decltype(&xcb_wait_for_reply)>(RealXcb("xcb_wait_for_reply"));
    ++gReplyWaits;
    return real(c, request, e);
}

void *xcb_wait_for_reply64(xcb_connection_t *c, uint64_t request, xcb_generic_error_t **e) {
    static const auto real =
        reinterpret_cast<decltype(&xcb_wait_for_reply64)>(RealXcb("xcb_wait_for_reply64"));
    ++gReplyWaits;
    return real(c, request, e);
}

xcb_generic_error_t *xcb_request_check(xcb_connection_t *c, xcb_void_cookie_t cookie) {
    static const auto real =
        reinterpret_cast<decltype(&xcb_request_check)>(RealXcb("xcb_request_check"));
    ++gReplyWaits;
    return real(c, cookie);
}
}

void SyncWithXServer() {
    // The offscreen platform answers as X11 too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    struct Cookie {
        unsigned int sequence;
    };
    using Request = Cookie (*)(xcb_connection_t *);
    using Reply = void *(*)(xcb_connection_t *, Cookie, xcb_generic_error_t **);
    static const auto request = reinterpret_cast<Request>(RealXcb("xcb_get_input_focus"));
    static const auto reply = reinterpret_cast<Reply>(RealXcb("xcb_get_input_focus_reply"));
    std::free(reply(connection, request(connection), nullptr));
}

namespace {
void Say(const QString &line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

double CpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval &t) { return t.tv_sec * 1e6 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// The child side. It first says where to point: "circle <x> <y>" and
// "bare <x0> <y0> <x1> <y1>". Then commands, one a line on standard input:
//   start  counts from zero: CPU time, X round trips (from the first pointer motion on, so
//          that the command's own wake-up is left out), motion events, popup shows and
//          hides; prints "started"
//   stop   prints "figures <CPU us> <round trips> <motions> <shows> <hides>"
//   quit   closes the main window
// A popup's showing and hiding is printed as "popup 1" and "popup 0".
class PointerChild : public QObject {
public:
    PointerChild(QWidget *window, std::function<bool(const QWidget *)> isPopup)
        : QObject(qApp)
        , FWindow(window)
        , FIsPopup(std::move(isPopup))
        , FInput(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&FInput, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (!watched->isWindowType()) break;
            if (FAwaitingMotion) FRepliesAtStart = gReplyWaits;
            FAwaitingMotion = false;
            ++FMotions;
            break;
        case QEvent::Show:
        case QEvent::Hide:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() &&
                FIsPopup(static_cast<QWidget *>(watched))) {
                const bool shown = event->type() == QEvent::Show;
                ++(shown ? FShows : FHides);
                Say(QStringLiteral("popup %1").arg(shown ? 1 : 0));
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void ReadCommands() {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) return Quit();
        FPending.append(buffer, got);
        for (qsizetype end; (end = FPending.indexOf('\n')) >= 0;) {
            const QByteArray command = FPending.left(end).trimmed();
            FPending.remove(0, end + 1);
            if (command == "start") {
                FCpuAtStart = CpuMicroseconds();
                FRepliesAtStart = gReplyWaits;
                FAwaitingMotion = true;
                FMotions = FShows = FHides = 0;
                Say(QStringLiteral("started"));
            } else if (command == "stop") {
                Say(QStringLiteral("figures %1 %2 %3 %4 %5")
                        .arg(CpuMicroseconds() - FCpuAtStart, 0, 'f', 0)
                        .arg(gReplyWaits - FRepliesAtStart)
                        .arg(FMotions)
                        .arg(FShows)
                        .arg(FHides));
            } else if (command == "quit") {
                return Quit();
            }
        }
    }

    // Nothing is watched while the windows go, as the main window closes as a user closes it.
    void Quit() {
        FInput.setEnabled(false);
        qApp->removeEventFilter(this);
        FWindow->close();
    }

    QWidget *FWindow;
    std::function<bool(const QWidget *)> FIsPopup;
    QSocketNotifier FInput;
    QByteArray FPending;
    double FCpuAtStart = 0;
    long FRepliesAtStart = 0;
    bool FAwaitingMotion = false;
    int FMotions = 0, FShows = 0, FHides = 0;
};

// The program's circle and a row of the board above every circle, checked to be what the
// pointer finds there.
PointerSpots ProgramSpots(TMainForm *form) {
    TBoardImage *board = form->BoardImage1;
    TBoardHighlight *circle = form->COMBaseHighlight;
    int top = board->ClientHeight();
    for (int i = 0; i < board->ControlCount(); ++i)
        top = std::min(top, board->Controls(i)->Top());
    QWidget *surface = board->ClientWidget();
    const PointerSpots spots{surface->mapToGlobal(QPoint(circle->Left() + circle->Width() / 2,
                                                         circle->Top() + circle->Height() / 2)),
                             surface->mapToGlobal(QPoint(board->ClientWidth() / 10, top / 2)),
                             surface->mapToGlobal(QPoint(board->ClientWidth() * 9 / 10, top / 2))};
    if (TApplication::ControlAtScreenPoint(spots.circle) != circle ||
        TApplication::ControlAtScreenPoint(spots.from) != board ||
        TApplication::ControlAtScreenPoint(spots.to) != board)
        std::fprintf(stderr, "the circle or the bare board is not where the pointer goes\n");
    return spots;
}

// The words of the next line the child prints that starts with `word`; empty when none
// comes in time.
QList<QByteArray> Expect(QProcess &child, const QByteArray &word, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (!child.canReadLine()) {
            child.waitForReadyRead(100);
            if (child.state() == QProcess::NotRunning && !child.canReadLine()) break;
            continue;
        }
        const QList<QByteArray> words = child.readLine().trimmed().split(' ');
        if (words[0] == word) return words;
    }
    std::fprintf(stderr, "the pointer child did not say \"%s\"\n", word.constData());
    return {};
}

struct Counts {
    double cpuUs = -1;
    long replies = 0;
    int motions = 0, shows = 0, hides = 0;
};

bool Start(QProcess &child) {
    child.write("start\n");
    return !Expect(child, "started").isEmpty();
}

Counts Stop(QProcess &child) {
    child.write("stop\n");
    const QList<QByteArray> words = Expect(child, "figures");
    if (words.size() != 6) return {};
    return {words[1].toDouble(), words[2].toLong(), words[3].toInt(), words[4].toInt(),
            words[5].toInt()};
}

// Long enough for the popup's window to map and paint, and the program to go idle.
constexpr int kSettleMs = 200;
constexpr int kHoverPairs = 20;
constexpr int kMotions = 200;

// Back and forth along the bare row ("bare <x0> <y0> <x1> <y1>"), each step a motion event
// of its own; negative when the measurement failed.
double MotionRoundTrips(QProcess &child, const XSession &session, const QList<QByteArray> &bare,
                        const char *what) {
    const int from = bare[1].toInt(), to = bare[3].toInt(), y = bare[2].toInt();
    QStringList steps;
    for (int i = 1, x = from, step = 4; i <= kMotions; ++i) {
        if (x + step > to || x + step < from) step = -step;
        x += step;
        steps << QStringLiteral("mousemove") << QString::number(x) << QString::number(y)
              << QStringLiteral("sleep") << QStringLiteral("0.01");
    }
    const bool moved = Start(child) && session.Xdotool(steps);
    QThread::msleep(kSettleMs);
    const Counts motion = Stop(child);
    std::fprintf(stderr, "%s motion: %d motion events, %ld X round trips\n", what, motion.motions,
                 motion.replies);
    return moved && motion.motions > 0 ? static_cast<double>(motion.replies) / motion.motions : -1;
}
} // namespace

void ServePointer(QWidget *window, std::function<bool(const QWidget *)> isPopup,
                  const PointerSpots &spots) {
    new PointerChild(window, std::move(isPopup));
    Say(QStringLiteral("circle %1 %2").arg(spots.circle.x()).arg(spots.circle.y()));
    Say(QStringLiteral("bare %1 %2 %3 %4")
            .arg(spots.from.x())
            .arg(spots.from.y())
            .arg(spots.to.x())
            .arg(spots.to.y()));
}

void ServePointer(TMainForm *form) {
    if (form->SetSup->HelpForm) form->SetSup->HelpForm->Hide();
    // Once the window manager has taken the help window's frame away too.
    QTimer::singleShot(500, form->Widget(), [form] {
        ServePointer(
            form->Widget(),
            [](const QWidget *window) {
                return dynamic_cast<TPopupForm *>(TWinControl::FromWidget(window)) != nullptr;
            },
            ProgramSpots(form));
    });
}

PointerFigures MeasurePointer(QProcess &child, const XSession &session, const char *what,
                              bool motion) {
    PointerFigures figures;
    const QList<QByteArray> circle = Expect(child, "circle");
    const QList<QByteArray> bare = Expect(child, "bare");
    auto moveTo = [&session](const QByteArray &x, const QByteArray &y) {
        return session.Xdotool(
            {QStringLiteral("mousemove"), QString::fromLatin1(x), QString::fromLatin1(y)});
    };
    // Onto the circle until its popup is up and all is quiet, then off it again.
    auto visit = [&] {
        const bool opened = moveTo(circle[1], circle[2]) && Expect(child, "popup").value(1) == "1";
        QThread::msleep(kSettleMs);
        const bool closed = moveTo(bare[1], bare[2]) && Expect(child, "popup").value(1) == "0";
        QThread::msleep(kSettleMs);
        return opened && closed;
    };
    // The first visit builds the popup.
    if (circle.size() == 3 && bare.size() == 5 && visit() && Start(child)) {
        int visits = 0;
        while (visits < kHoverPairs && visit())
            ++visits;
        const Counts hover = Stop(child);
        std::fprintf(stderr,
                     "%s hover: %d visits, the popup showed %d and hid %d times; %.1f ms CPU, %d "
                     "motion events, %ld X round trips\n",
                     what, visits, hover.shows, hover.hides, hover.cpuUs / 1000, hover.motions,
                     hover.replies);
        if (visits == kHoverPairs && hover.shows == visits && hover.hides == visits)
            figures.hoverCpuMs = hover.cpuUs / 1000 / visits;

        if (motion) figures.motionRoundTrips = MotionRoundTrips(child, session, bare, what);
    }
    child.write("quit\n");
    if (!child.waitForFinished(10000)) child.kill();
    child.waitForFinished();
    return figures;
}
