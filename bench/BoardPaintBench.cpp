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
//   started afresh (see RunChild), in pairs, alternating, so loading and linking cost both
//   the same and the ratios are the program's own start-up: the median of the pairs'
//   ratios, with the middle half of them as the spread. On a 1280x1024 offscreen screen,
//   on a 3840x2160 one (memory only), and on the bench's own X server (time only);
// - wake-ups while the program sits idle after its help window has shown, beyond those
//   the bare program has, over 60 s;
// - the pointer over the board on the bench's X server (see PointerBench.h): the CPU time a
//   visit to a circle costs against the bare program's plain popup of the same shape, one
//   child after the other, alternating.

#include "PointerBench.h"
#include "Statistics.h"
#include "XSession.h"
#include "serve/ServedCardSession.h"
#include "template/MainForm.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/JPEGImage.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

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
constexpr int kIdleWindowMs = 60000;

long long SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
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
// QWidget window. It watches every paint of the main window's widgets. The whole first
// frame is done when, after the window's paints, the event loop is about to wait with
// nothing left to paint (and, on X, a round trip later, when the server has the frame);
// another paint of the window before kFrameQuietMs have passed belongs to the same frame
// and moves its end. It then prints "painted <steady clock ns>" and "rss <peak kB>", both
// taken at that end, and "passes <n>": the most paints any one widget of the window had,
// which is 1 when nothing a paint does makes more to paint. What the program does at its
// first idle moment after the frame (the hidden help windows) comes after the end. It then
// ends, or lets the window settle and either prints "wakeups <n>": how often the event loop
// was about to sleep in the next kIdleWindowMs, or serves the pointer bench.
enum class ChildMode { Startup, Idle, Pointer };

constexpr int kFrameQuietMs = 250;

class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget *window, ChildMode mode, std::function<void()> servePointer)
        : FWindow(window)
        , FMode(mode)
        , FServePointer(std::move(servePointer)) {
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, this, [this] { Waiting(); });
        FQuiet.setSingleShot(true);
        FQuiet.setInterval(kFrameQuietMs);
        QObject::connect(&FQuiet, &QTimer::timeout, this, [this] { FrameDone(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (FDone || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != FWindow) return false;
        ++FPaints[widget];
        FPainted = true;
        return false;
    }

private:
    // The event loop is about to wait: if the window painted since it last waited, its
    // frame may be complete.
    void Waiting() {
        if (FDone || !FPainted) return;
        FPainted = false;
        SyncWithXServer();
        FFrameEndNs = SteadyNs();
        FPeakRssKb = PeakResidentKb();
        FQuiet.start();
    }

    void FrameDone() {
        if (FPainted) return; // painting again: the next wait ends the frame
        FDone = true;
        QCoreApplication::instance()->removeEventFilter(this);
        int passes = 0;
        for (const int paints : FPaints)
            passes = std::max(passes, paints);
        std::printf("painted %lld\n", FFrameEndNs);
        std::printf("rss %ld\n", FPeakRssKb);
        std::printf("passes %d\n", passes);
        std::fflush(stdout);
        if (FMode == ChildMode::Startup) {
            Finish();
            return;
        }
        // The help window shows about 100 ms after start-up and a second later all is quiet;
        // in the idle count's case the program has also emptied Qt's pixmap cache by then,
        // which it does once when nothing has painted for a while.
        const int settleMs =
            FMode == ChildMode::Idle ? TApplication::kPixmapCacheQuietMs + 1000 : 1000;
        QTimer::singleShot(settleMs, this, [this] {
            if (FMode == ChildMode::Pointer) return FServePointer();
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
    ChildMode FMode;
    std::function<void()> FServePointer;
    QHash<const QWidget *, int> FPaints;
    QTimer FQuiet;
    bool FPainted = false;
    bool FDone = false;
    long long FFrameEndNs = 0;
    long FPeakRssKb = -1;
    int FWakeups = 0;
};

// The popup's panel holds the keyboard focus, as the program's does, and shows none.
class FocusPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}
};

// The bare program's popup: what the program's port resources popup shows, in plain Qt
// widgets at the same places: a panel with its two buttons, the same explanation in a
// read-only text box, Previous/Next/Done and a status bar. It tells when it becomes the
// active window or stops being it, as the program's popup lights its circle then.
class BarePopup : public QWidget {
public:
    explicit BarePopup(std::function<void(bool)> activationChanged)
        : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
        , FActivationChanged(std::move(activationChanged)) {
        setWindowTitle(QStringLiteral("Port Resources"));
        constexpr int width = 265, panelHeight = 197, memoHeight = 124, statusHeight = 19;
        constexpr int height = panelHeight + memoHeight + 51, margin = 6, buttonTop = height - 44;
        setFixedSize(width, height);
        auto *panel = new FocusPanel(this);
        panel->setFocusPolicy(Qt::ClickFocus);
        panel->setGeometry(0, 0, width, panelHeight);
        (new QPushButton(QStringLiteral("Configure Port Resources..."), panel))
            ->setGeometry(40, 56, 185, 25);
        (new QPushButton(QStringLiteral("Check Linux ports"), panel))
            ->setGeometry(40, 164, 185, 25);
        auto *memo = new QPlainTextEdit(PortResourcesExplanation().join(u'\n'), this);
        memo->setReadOnly(true);
        memo->setGeometry(margin, panelHeight + margin, width - 2 * margin, memoHeight);
        const int lefts[] = {margin, (width - 58) / 2, width - margin - 58};
        const char *const captions[] = {"Previous", "Next", "Done"};
        for (int i = 0; i < 3; ++i)
            (new QPushButton(QString::fromLatin1(captions[i]), this))
                ->setGeometry(lefts[i], buttonTop, 58, 25);
        (new QStatusBar(this))->setGeometry(0, height - statusHeight, width, statusHeight);
        panel->setFocus();
    }

protected:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            FActivationChanged(event->type() == QEvent::WindowActivate);
        return QWidget::event(event);
    }

private:
    std::function<void(bool)> FActivationChanged;
};

// The bare program: the program's shape in plain Qt, with the photograph decoded by libjpeg
// and drawn centred at the board's size in the area below the menu bar.
class PhotoArea : public QWidget {
public:
    PhotoArea() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        QFile file(QStringLiteral(":/assets/card.jpg"));
        file.open(QIODevice::ReadOnly);
        TJPEGImage photograph;
        photograph.LoadFromData(file.readAll());
        FPicture =
            photograph.Image().scaled(kBoardSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // From now on the popup shows while the pointer is over a circle's spot of the picture;
    // says where the spot and a row of the picture above it are on the screen.
    PointerSpots TrackSpot() {
        setMouseTracking(true);
        const QRect picture = Picture();
        const int row = picture.top() + kSpot.top() / 2;
        return {mapToGlobal(Spot().center()),
                mapToGlobal(QPoint(picture.left() + picture.width() / 10, row)),
                mapToGlobal(QPoint(picture.left() + picture.width() * 9 / 10, row))};
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(Picture().topLeft(), FPicture);
        if (FLit == Lit::Off) return;
        // The program's circle: lit while the pointer is on it, brighter while its popup is
        // the active window.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 0, FLit == Lit::Glowing ? 230 : 160), 6));
        painter.setBrush(QColor(255, 255, 0, FLit == Lit::Glowing ? 70 : 40));
        painter.drawEllipse(Spot().adjusted(4, 4, -4, -4));
    }

    void mouseMoveEvent(QMouseEvent *event) override {
        ShowPopup(Spot().contains(event->position().toPoint()));
    }

    void leaveEvent(QEvent *) override { ShowPopup(false); }

private:
    // Where the program's circle and its popup are on the picture.
    static constexpr QRect kSpot{150, 152, 96, 94};
    static constexpr QPoint kPopupOffset{325, -101};

    QRect Picture() const {
        return {QPoint((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2),
                FPicture.size()};
    }
    QRect Spot() const { return kSpot.translated(Picture().topLeft()); }

    enum class Lit { Off, Lit, Glowing };
    void Light(Lit lit) {
        if (lit == FLit) return;
        FLit = lit;
        update(Spot());
    }

    void ShowPopup(bool show) {
        if (!show) {
            if (FPopup) FPopup->hide();
            Light(Lit::Off);
            return;
        }
        if (FPopup && FPopup->isVisible()) return;
        Light(Lit::Lit);
        if (!FPopup) {
            FPopup = std::make_unique<BarePopup>([this](bool active) {
                if (FLit != Lit::Off) Light(active ? Lit::Glowing : Lit::Lit);
            });
            FPopup->move(mapToGlobal(Picture().topLeft() + kPopupOffset));
        }
        FPopup->show();
        FPopup->raise();
        FPopup->activateWindow();
    }

    QImage FPicture;
    Lit FLit = Lit::Off;
    std::unique_ptr<BarePopup> FPopup;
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

    void ServePointer() {
        ::ServePointer(
            this,
            [](const QWidget *window) {
                return dynamic_cast<const BarePopup *>(window) != nullptr;
            },
            FPhoto->TrackSpot());
    }

private:
    PhotoArea *FPhoto = nullptr;
};

int RunChild(int argc, char *argv[], const char *what, ChildMode mode) {
    if (std::strcmp(what, "settings") == 0) {
        TApplication application(argc, argv);
        // As the program does: the ports through a settings-card serve child.
        auto card = std::make_unique<ServedCardSession>(SETTINGS_CARD_PATH);
        card->StartInBackground();
        InstallCardSession(std::move(card));
        TMainForm *MainForm = nullptr;
        Application->Initialize();
        Application->CreateForm(MainForm);
        FirstFrameWatcher watcher(MainForm->Widget(), mode, [MainForm] { ServePointer(MainForm); });
        Application->Run();
        return 0;
    }
    QApplication application(argc, argv);
    BareProgramWindow window;
    FirstFrameWatcher watcher(&window, mode, [&window] { window.ServePointer(); });
    // The same screen area as the program's maximised window.
    // (Sized first: the offscreen platform never exposes a window maximised from nothing.)
    window.resize(804, 609);
    window.showMaximized();
    return QApplication::exec();
}

struct ChildFigures {
    double firstFrameMs = -1;
    double peakRssKb = -1;
    int passes = -1;
    int wakeups = -1;
};

// Starts this executable as a child (see RunChild): "settings" or "bare", with a mode word
// ("idle", "pointer") or none.
void StartChild(QProcess &child, const QProcessEnvironment &environment, const char *what,
                const char *mode = nullptr) {
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(kChildFlag), QString::fromLatin1(what)};
    if (mode) arguments << QString::fromLatin1(mode);
    child.start(QCoreApplication::applicationFilePath(), arguments);
}

// Waits for the child's end and reads what it printed. The start time and the child's
// report are both read from the system-wide monotonic clock (steady_clock on Linux), so
// loading, linking and the one-time set-up of the child all count.
ChildFigures FinishChild(QProcess &child, long long startNs, const char *what) {
    ChildFigures figures;
    if (!child.waitForFinished(kIdleWindowMs + 60000)) {
        std::fprintf(stderr, "child %s did not finish\n", what);
        child.kill();
        child.waitForFinished();
        return figures;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2) continue;
        if (words[0] == "painted") figures.firstFrameMs = (words[1].toLongLong() - startNs) / 1e6;
        if (words[0] == "wakeups") figures.wakeups = words[1].toInt();
        if (words[0] == "rss") figures.peakRssKb = words[1].toDouble();
        if (words[0] == "passes") figures.passes = words[1].toInt();
    }
    if (figures.firstFrameMs < 0) std::fprintf(stderr, "child %s never painted\n", what);
    return figures;
}

ChildFigures LaunchChild(const QProcessEnvironment &environment, const char *what) {
    QProcess child;
    const long long startNs = SteadyNs();
    StartChild(child, environment, what);
    return FinishChild(child, startNs, what);
}

// The offscreen platform with one screen of the given size, described in a file in folder.
QProcessEnvironment OffscreenEnvironment(const QTemporaryDir &folder, int width, int height) {
    const QString path =
        folder.filePath(QStringLiteral("screen-%1x%2.json").arg(width).arg(height));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false,
  "windowFrameMargins": false,
  "screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(width)
                       .arg(height)
                       .toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + path);
    return environment;
}

// One ratio of the program to the bare program per pair of start-ups.
struct StartupRatios {
    std::vector<double> time, memory;
    int passes = 0; // the program's most paint passes in its first frame, over the runs
};

StartupRatios PairedStartups(const QProcessEnvironment &environment, int pairs, const char *where) {
    LaunchChild(environment, "settings"); // warm-up: the files are in the page cache afterwards
    LaunchChild(environment, "bare");
    StartupRatios ratios;
    std::vector<double> settingsMs, bareMs, settingsKb, bareKb;
    for (int i = 0; i < pairs; ++i) {
        // Alternating which goes first, so that neither always finds the other's leavings
        // (a warm cache, a busy core).
        ChildFigures program, bare;
        if (i % 2 == 0) {
            program = LaunchChild(environment, "settings");
            bare = LaunchChild(environment, "bare");
        } else {
            bare = LaunchChild(environment, "bare");
            program = LaunchChild(environment, "settings");
        }
        settingsMs.push_back(program.firstFrameMs);
        bareMs.push_back(bare.firstFrameMs);
        settingsKb.push_back(program.peakRssKb);
        bareKb.push_back(bare.peakRssKb);
        ratios.time.push_back(program.firstFrameMs / bare.firstFrameMs);
        ratios.memory.push_back(program.peakRssKb / bare.peakRssKb);
        ratios.passes = std::max(ratios.passes, program.passes);
    }
    std::fprintf(stderr,
                 "startup %s: program %.1f ms / %.0f kB, bare program %.1f ms / %.0f kB "
                 "(medians)\n",
                 where, Median(settingsMs), Median(settingsKb), Median(bareMs), Median(bareKb));
    return ratios;
}

// The pairs are told apart by a few per cent: where the system allows it, the bench and the
// programs it starts run ahead of every ordinary task. RLIMIT_RTTIME keeps a program that
// spins from taking a core for good: the kernel stops it after a second of running
// without a break.
void RealTimePriority() {
    const rlimit spin{500000, 1000000}; // microseconds
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (setrlimit(RLIMIT_RTTIME, &spin) != 0 || sched_setscheduler(0, SCHED_FIFO, &priority) != 0)
        std::fprintf(stderr, "no real-time priority here (%s): the figures vary more\n",
                     std::strerror(errno));
}

// The median ratio, and the middle half of the ratios as its spread.
void PrintRatioWithSpread(const char *name, const std::vector<double> &ratios) {
    std::printf("%s: %.2f x (spread %.2f–%.2f)\n", name, Median(ratios), Quantile(ratios, 0.25),
                Quantile(ratios, 0.75));
}

// The measurement's own timers wake the loop too; the bare program counts exactly those.
// The two sit idle side by side.
double IdleWakeupsPerSecond(const QProcessEnvironment &environment) {
    QProcess settings, bare;
    const long long startNs = SteadyNs();
    StartChild(settings, environment, "settings", "idle");
    StartChild(bare, environment, "bare", "idle");
    const int settingsWakeups = FinishChild(settings, startNs, "settings").wakeups;
    const int bareWakeups = FinishChild(bare, startNs, "bare").wakeups;
    std::fprintf(stderr, "idle wake-ups in %d ms: program %d, bare program %d\n", kIdleWindowMs,
                 settingsWakeups, bareWakeups);
    return (settingsWakeups - bareWakeups) * 1000.0 / kIdleWindowMs;
}

struct HoverFigures {
    std::vector<double> programMs, bareMs;
    std::vector<double> ratios; // program / bare popup, per round
    double motionRoundTrips = -1;
};

// The CPU time per visit of the program's circle and of the bare program's spot, in pointer
// children of each, alternating; the motion figure from the program's first.
HoverFigures HoverRounds(const XSession &session, int rounds) {
    HoverFigures figures;
    for (int round = 0; round < rounds; ++round) {
        double programMs = -1, bareMs = -1;
        const char *const order[2][2] = {{"settings", "bare"}, {"bare", "settings"}};
        for (const char *what : order[round % 2]) {
            const bool program = std::strcmp(what, "settings") == 0;
            // Off the board, so that no popup opens before the bench moves the pointer.
            session.Xdotool(
                {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
            QProcess child;
            StartChild(child, session.ClientEnvironment(), what, "pointer");
            const PointerFigures pointer =
                MeasurePointer(child, session, what, program && round == 0);
            if (pointer.hoverCpuMs >= 0)
                (program ? figures.programMs : figures.bareMs).push_back(pointer.hoverCpuMs);
            (program ? programMs : bareMs) = pointer.hoverCpuMs;
            if (pointer.motionRoundTrips >= 0) figures.motionRoundTrips = pointer.motionRoundTrips;
        }
        if (programMs >= 0 && bareMs > 0) figures.ratios.push_back(programMs / bareMs);
    }
    std::fprintf(stderr, "hover CPU per visit: program %.2f ms, bare popup %.2f ms (medians)\n",
                 Median(figures.programMs), Median(figures.bareMs));
    return figures;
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
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        const char *mode = argc >= 4 ? argv[3] : "";
        return RunChild(argc, argv, argv[2],
                        std::strcmp(mode, "idle") == 0      ? ChildMode::Idle
                        : std::strcmp(mode, "pointer") == 0 ? ChildMode::Pointer
                                                            : ChildMode::Startup);
    }

    // Figures may be chosen by group ("paint", "startup", "idle", "x11", "hover") while
    // working on one of them; scripts/bench measures them all.
    std::vector<std::string> groups(argv + 1, argv + argc);
    auto measure = [&groups](const char *group) {
        return groups.empty() || std::find(groups.begin(), groups.end(), group) != groups.end();
    };
    TApplication application(argc, argv);
    SetMessageBoxResponder([](const MessageBoxRecord &box) {
        std::fprintf(stderr, "message box \"%s\": %s\n", qPrintable(box.Caption),
                     qPrintable(box.Text));
        return IDOK;
    });
    if (measure("paint")) {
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
        std::printf("board_first_paint_vs_blit: %.2f x\n", paint.firstPaintUs / paint.blitUs);
        std::printf("board_repaint_vs_blit: %.2f x\n", paint.repaintUs / paint.blitUs);
        std::printf("jpeg_decode_ms: %.2f ms\n", jpegMs);
        std::fflush(stdout);
    }

    RealTimePriority();
    QTemporaryDir screens;
    const QProcessEnvironment offscreen = OffscreenEnvironment(screens, 1280, 1024);
    if (measure("startup")) {
        const StartupRatios startup = PairedStartups(offscreen, 30, "offscreen 1280x1024");
        const StartupRatios startup4k =
            PairedStartups(OffscreenEnvironment(screens, 3840, 2160), 10, "offscreen 3840x2160");
        PrintRatioWithSpread("startup_vs_bare", startup.time);
        PrintRatioWithSpread("startup_vs_bare_4k", startup4k.time);
        PrintRatioWithSpread("peak_rss_vs_bare", startup.memory);
        PrintRatioWithSpread("peak_rss_vs_bare_4k", startup4k.memory);
        std::printf("first_frame_paint_passes: %d\n", std::max(startup.passes, startup4k.passes));
        std::fflush(stdout);
    }
    if (measure("idle"))
        std::printf("idle_wakeups_per_s: %.2f 1/s\n", IdleWakeupsPerSecond(offscreen));

    if (measure("x11") || measure("hover")) {
        // the bench's own X server, stopped at the end of the block
        const XSession session(1280, 1024);
        if (session.Running() && measure("x11")) {
            const StartupRatios startupX11 =
                PairedStartups(session.ClientEnvironment(), 30, "X11 1280x1024");
            PrintRatioWithSpread("startup_vs_bare_x11", startupX11.time);
            PrintRatioWithSpread("peak_rss_vs_bare_x11", startupX11.memory);
            std::printf("first_frame_paint_passes_x11: %d\n", startupX11.passes);
            std::fflush(stdout);
        }
        if (session.Running() && measure("hover")) {
            const HoverFigures hover = HoverRounds(session, 6);
            if (!hover.programMs.empty())
                std::printf("hover_cpu_ms: %.2f ms\n", Median(hover.programMs));
            if (!hover.ratios.empty())
                PrintRatioWithSpread("hover_cpu_vs_bare_popup", hover.ratios);
            if (hover.motionRoundTrips >= 0)
                std::printf("motion_xroundtrips: %.2f 1/motion\n", hover.motionRoundTrips);
        }
    }
    return 0;
}
