// How fast the board picture paints and the program starts, each against the plain Qt way
// of doing the same job, measured in the same run so that the machine's load cancels out:
// - the board's first paint (stretching the photograph, building the circles' looks) and
//   its later repaints, against a plain child widget that blits a pre-scaled picture of
//   the board's size. Both are painted synchronously with QWidget::repaint() in a shown,
//   maximised window, so each figure covers Qt's own repaint path as well;
// - decoding the compiled-in photograph;
// - start-up: from launching a process to its window's first paint, and the peak resident
//   memory, of the program against a bare Qt program of the same shape (a maximised window
//   with a menu bar showing the photograph decoded by libjpeg). Both are this executable
//   started afresh (see RunChild), alternating, so loading and linking cost both the same
//   and the ratios are the program's own start-up;
// - wake-ups while the program sits idle after its help window has shown, beyond those
//   the bare program has, over 10 s.

#include "Application.h"
#include "Dialogs.h"
#include "Graphic.h"
#include "MainForm.h"
#include "ServedPorts.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

// The compiled-in photograph lives in the template library; its resources are registered
// from the global namespace.
static void InitAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace {
using Clock = std::chrono::steady_clock;

// The process's peak resident memory since its exec (the kernel's high-water mark; unlike
// getrusage it does not carry over the launching process's memory).
long PeakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

const QSize kBoardSize(400, 370);
const char kChildFlag[] = "--child";
constexpr int kIdleWindowMs = 10000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <class F> double TimeMicroseconds(F &&code) {
    const Clock::time_point start = Clock::now();
    code();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Handles events until done() holds or the time is up; false when the time ran out.
bool ProcessUntil(const std::function<bool()> &done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void WaitUntilExposed(QWidget *window) {
    if (!ProcessUntil(
            [window] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
        std::fprintf(stderr, "window %s never became exposed\n", qPrintable(window->objectName()));
    // Whatever the first exposure queued (layout moves, deferred updates) is done before timing.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Counts paint events, so a timed repaint() that painted nothing is noticed.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }
};

// The plain Qt counterpart of the board: an opaque child of the board's size that blits a
// picture scaled once beforehand, in a maximised window like the program's.
class BlitWidget : public QWidget {
public:
    BlitWidget(QWidget *parent, QImage picture)
        : QWidget(parent)
        , FPicture(std::move(picture)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(FPicture.size());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.drawImage(0, 0, FPicture);
    }

private:
    QImage FPicture;
};

QByteArray CardPhotograph() {
    QFile file(QStringLiteral(":/assets/card.jpg"));
    if (!file.open(QIODevice::ReadOnly)) std::fprintf(stderr, "card photograph is missing\n");
    return file.readAll();
}

double MedianJpegDecodeMs(const QByteArray &data) {
    TJPEGImage jpeg;
    jpeg.LoadFromData(data); // warm-up
    std::vector<double> samples;
    for (int i = 0; i < 25; ++i)
        samples.push_back(TimeMicroseconds([&] { jpeg.LoadFromData(data); }) / 1000);
    return Median(samples);
}

TMainForm *CreateMainForm() {
    TMainForm *form = nullptr;
    Application->CreateForm(form);
    if (form->BoardImage1->ClientWidth() != kBoardSize.width() ||
        form->BoardImage1->ClientHeight() != kBoardSize.height())
        std::fprintf(stderr, "board is %d x %d, the blit compares against %d x %d\n",
                     form->BoardImage1->ClientWidth(), form->BoardImage1->ClientHeight(),
                     kBoardSize.width(), kBoardSize.height());
    return form;
}

void DeleteForm(TMainForm *form) {
    delete form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double TimeRepaint(QWidget *widget, PaintCounter &counter) {
    const int before = counter.Count;
    const double us = TimeMicroseconds([widget] { widget->repaint(); });
    if (counter.Count == before) std::fprintf(stderr, "repaint() painted nothing\n");
    return us;
}

struct PaintFigures {
    double firstPaintUs = 0;
    double repaintUs = 0;
    double blitUs = 0;
};

// Blit samples are taken between board samples, so both see the same load.
PaintFigures MeasureBoardPaint(BlitWidget &blit) {
    PaintCounter blitCounter(&blit);
    std::vector<double> firstPaints, repaints, blits;
    for (int i = 0; i < 5; ++i)
        TimeRepaint(&blit, blitCounter); // warm-up

    constexpr int kWarmUpForms = 2, kFormSamples = 25;
    for (int i = 0; i < kWarmUpForms + kFormSamples; ++i) {
        TMainForm *form = CreateMainForm();
        QWidget *board = form->BoardImage1->Widget();
        // Kept off screen until the window is up, so that its first paint is the timed one.
        board->hide();
        form->Show();
        WaitUntilExposed(form->Widget());
        board->show();
        PaintCounter counter(board);
        const double us = TimeRepaint(board, counter);
        if (i >= kWarmUpForms) {
            firstPaints.push_back(us);
            blits.push_back(TimeRepaint(&blit, blitCounter));
        }
        DeleteForm(form);
    }

    TMainForm *form = CreateMainForm();
    form->Show();
    WaitUntilExposed(form->Widget());
    QWidget *board = form->BoardImage1->Widget();
    PaintCounter counter(board);
    for (int i = 0; i < 20; ++i)
        TimeRepaint(board, counter); // warm-up
    for (int i = 0; i < 200; ++i) {
        repaints.push_back(TimeRepaint(board, counter));
        blits.push_back(TimeRepaint(&blit, blitCounter));
    }
    DeleteForm(form);
    return {Median(firstPaints), Median(repaints), Median(blits)};
}

// A child process: the program's start-up exactly as its entry point does it, or a bare
// QWidget window. At the window's first paint it prints "painted <steady clock ns>"; the
// time is taken once control is back in the event loop, so it covers the whole paint of
// the window. With "idle" it then lets the window settle for a second and prints
// "wakeups <n>": how often the event loop was about to sleep in the next second.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget *widget, bool idle)
        : FWindow(widget->window())
        , FIdle(idle) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !FPainted) {
            FPainted = true;
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { Painted(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Painted() {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        std::printf("painted %lld\n", static_cast<long long>(ns));
        std::printf("rss %ld\n", PeakResidentKb());
        std::fflush(stdout);
        if (!FIdle) {
            Finish();
            return;
        }
        // The help window shows about 100 ms after start-up; a second later all is quiet.
        QTimer::singleShot(1000, this, [this] {
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++FWakeups; });
            QTimer::singleShot(kIdleWindowMs, this, [this] {
                std::printf("wakeups %d\n", FWakeups);
                std::fflush(stdout);
                Finish();
            });
        });
    }

    // Closing the main window ends the program as the user does; quit() alone is refused
    // while the help window is open, since the forms decide every close themselves.
    void Finish() { FWindow->close(); }

    QWidget *FWindow;
    bool FIdle = false;
    bool FPainted = false;
    int FWakeups = 0;
};

// The bare program: the program's shape in plain Qt, with the photograph decoded by libjpeg
// and drawn centred at the board's size in the area below the menu bar.
class PhotoArea : public QWidget {
public:
    PhotoArea() {
        InitAssets();
        QFile file(QStringLiteral(":/assets/card.jpg"));
        file.open(QIODevice::ReadOnly);
        TJPEGImage photograph;
        photograph.LoadFromData(file.readAll());
        FPicture =
            photograph.Image().scaled(kBoardSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2,
                          FPicture);
    }

private:
    QImage FPicture;
};

class BareProgramWindow : public QWidget {
public:
    BareProgramWindow() {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QMenuBar(this);
        bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Exit"));
        QMenu *help = bar->addMenu(QStringLiteral("&Help"));
        help->addAction(QStringLiteral("H&ow to use this program"));
        help->addAction(QStringLiteral("&Technical Support"));
        layout->setMenuBar(bar);
        layout->addWidget(FPhoto = new PhotoArea);
    }
    QWidget *Photo() const { return FPhoto; }

private:
    QWidget *FPhoto = nullptr;
};

int RunChild(int argc, char *argv[], const char *what, bool idle) {
    if (std::strcmp(what, "settings") == 0) {
        TApplication application(argc, argv);
        // As the program does: the ports through a settings-card serve child.
        auto ports = std::make_unique<ServedPorts>(SETTINGS_CARD_PATH);
        ports->Start();
        InstallPortBackend(std::move(ports));
        TMainForm *MainForm = nullptr;
        Application->Initialize();
        Application->CreateForm(MainForm);
        FirstPaintWatcher watcher(MainForm->BoardImage1->Widget(), idle);
        Application->Run();
        return 0;
    }
    QApplication application(argc, argv);
    BareProgramWindow window;
    FirstPaintWatcher watcher(window.Photo(), idle);
    // The same screen area as the program's maximised window.
    // (Sized first: the offscreen platform never exposes a window maximised from nothing.)
    window.resize(804, 609);
    window.showMaximized();
    return QApplication::exec();
}

struct ChildFigures {
    double firstPaintMs = -1;
    double peakRssKb = -1;
    int wakeups = -1;
};

// Launches this executable as a child and reads what it prints. The start time and the
// child's report are both read from the system-wide monotonic clock (steady_clock on
// Linux), so loading, linking and the one-time set-up of the child all count.
ChildFigures LaunchChild(const char *what, bool idle) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(kChildFlag), QString::fromLatin1(what)};
    if (idle) arguments << QStringLiteral("idle");
    const auto startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildFigures figures;
    if (!child.waitForFinished(60000)) {
        std::fprintf(stderr, "child %s did not finish\n", what);
        child.kill();
        child.waitForFinished();
        return figures;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2) continue;
        if (words[0] == "painted") figures.firstPaintMs = (words[1].toLongLong() - startNs) / 1e6;
        if (words[0] == "wakeups") figures.wakeups = words[1].toInt();
        if (words[0] == "rss") figures.peakRssKb = words[1].toDouble();
    }
    if (figures.firstPaintMs < 0) std::fprintf(stderr, "child %s never painted\n", what);
    return figures;
}

struct StartupFigures {
    double timeRatio = 0;
    double memoryRatio = 0;
};

StartupFigures StartupRatios() {
    LaunchChild("settings", false); // warm-up: the files are in the page cache afterwards
    LaunchChild("bare", false);
    std::vector<double> settingsMs, bareMs, settingsKb, bareKb;
    for (int i = 0; i < 21; ++i) {
        const ChildFigures program = LaunchChild("settings", false);
        const ChildFigures bare = LaunchChild("bare", false);
        settingsMs.push_back(program.firstPaintMs);
        bareMs.push_back(bare.firstPaintMs);
        settingsKb.push_back(program.peakRssKb);
        bareKb.push_back(bare.peakRssKb);
    }
    std::fprintf(stderr,
                 "startup: program %.1f ms / %.0f kB, bare program %.1f ms / %.0f kB (medians)\n",
                 Median(settingsMs), Median(settingsKb), Median(bareMs), Median(bareKb));
    return {Median(settingsMs) / Median(bareMs), Median(settingsKb) / Median(bareKb)};
}

// The measurement's own timers wake the loop too; the bare program counts exactly those.
double IdleWakeupsPerSecond() {
    const ChildFigures settings = LaunchChild("settings", true);
    const ChildFigures bare = LaunchChild("bare", true);
    std::fprintf(stderr, "idle wake-ups in %d ms: program %d, bare program %d\n", kIdleWindowMs,
                 settings.wakeups, bare.wakeups);
    return (settings.wakeups - bare.wakeups) * 1000.0 / kIdleWindowMs;
}

// Notices of the offscreen platform, and of a session without a runtime folder, which
// every child process would repeat; they say nothing about speed.
QtMessageHandler gQtMessages = nullptr;
void QuietPlatformNotices(QtMsgType type, const QMessageLogContext &context,
                          const QString &message) {
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (gQtMessages) gQtMessages(type, context, message);
}
} // namespace

int main(int argc, char *argv[]) {
    gQtMessages = qInstallMessageHandler(QuietPlatformNotices);
    // The simulated card answers the driver probe, so no warning box waits for a click.
    qputenv("ORVANT_PORTIO", "sim");
    qunsetenv("ORVANT_SIM_CARD");
    qunsetenv("ORVANT_SIM_LOG");
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argc, argv, argv[2], argc >= 4 && std::strcmp(argv[3], "idle") == 0);

    TApplication application(argc, argv);
    SetMessageBoxResponder([](const MessageBoxRecord &box) {
        std::fprintf(stderr, "message box \"%s\": %s\n", qPrintable(box.Caption),
                     qPrintable(box.Text));
        return IDOK;
    });
    Q_INIT_RESOURCE(assets);
    const QByteArray photograph = CardPhotograph();

    const double jpegMs = MedianJpegDecodeMs(photograph);

    TJPEGImage card;
    card.LoadFromData(photograph);
    QWidget blitWindow;
    BlitWidget blit(&blitWindow, card.Image().scaled(kBoardSize, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation));
    blitWindow.showMaximized();
    WaitUntilExposed(&blitWindow);
    const PaintFigures paint = MeasureBoardPaint(blit);
    blitWindow.hide();
    std::fprintf(stderr, "board first paint %.1f us, repaint %.1f us, blit %.1f us (medians)\n",
                 paint.firstPaintUs, paint.repaintUs, paint.blitUs);

    const StartupFigures startup = StartupRatios();
    const double wakeups = IdleWakeupsPerSecond();

    std::printf("board_first_paint_vs_blit: %.2f x\n", paint.firstPaintUs / paint.blitUs);
    std::printf("board_repaint_vs_blit: %.2f x\n", paint.repaintUs / paint.blitUs);
    std::printf("jpeg_decode_ms: %.2f ms\n", jpegMs);
    std::printf("startup_vs_bare: %.2f x\n", startup.timeRatio);
    std::printf("peak_rss_vs_bare: %.2f x\n", startup.memoryRatio);
    std::printf("idle_wakeups_per_s: %.1f 1/s\n", wakeups);
    return 0;
}
