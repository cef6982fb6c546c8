#include "vcl/Application.h"

#include "vcl/Form.h"
#include "vcl/WinControl.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QPixmapCache>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>

TApplication *Application = nullptr;

namespace {
constexpr int kFirstPaintWaitMs = 500;
} // namespace

// Qt's pixmap cache, where the style keeps the pieces of buttons and frames it drew, looks
// at itself every 30 seconds for as long as it holds anything, so an idle program would
// still wake up. It serves the program while the user keeps it busy (a popup that opens
// again paints from it) and is emptied once nothing has painted for a while, which stops
// its timer too: one wake-up after the last paint, then none.
class TApplication::PaintWatch : public QObject {
public:
    // Something painted since the loop last went to sleep.
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

TApplication::TApplication(int &argc, char **argv)
    : TComponent(nullptr) {
    if (!QApplication::instance()) FOwnQApplication = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    FTitle = TitleFromFileName(argc > 0 && argv[0] ? QString::fromLocal8Bit(argv[0])
                                                   : QCoreApplication::applicationFilePath());
    FPaintWatch = std::make_unique<PaintWatch>();
    qApp->installEventFilter(FPaintWatch.get());
    FPixmapCacheTimer = std::make_unique<QTimer>();
    FPixmapCacheTimer->setSingleShot(true);
    QObject::connect(FPixmapCacheTimer.get(), &QTimer::timeout, FPixmapCacheTimer.get(),
                     [] { QPixmapCache::clear(); });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), [this] {
                         AboutToWait();
                         DoIdle();
                     });
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     [](QWidget *from, QWidget *to) { TWinControl::FocusMoved(from, to); });
}

TApplication::~TApplication() {
    MarkDestroying();
    // Forms go first, while the Qt application still exists.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    QObject::disconnect(QAbstractEventDispatcher::instance(), nullptr, QCoreApplication::instance(),
                        nullptr);
    QObject::disconnect(qApp, &QApplication::focusChanged, qApp, nullptr);
    FPixmapCacheTimer.reset();
    FPaintWatch.reset();
    Application = nullptr;
    FOwnQApplication.reset();
}

String TApplication::TitleFromFileName(const String &path) {
    String name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

void TApplication::FormCreated(TForm *form) {
    if (!FMainForm) FMainForm = form;
    form->AfterConstruction();
}

void TApplication::RegisterForm(TForm *form) {
    FForms.push_back(form);
}

void TApplication::UnregisterForm(TForm *form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    if (FMainForm == form) FMainForm = nullptr;
}

void TApplication::Run() {
    if (!FMainForm) return;
    FTerminated = false;
    FMainForm->ShowMain();
    if (FTerminated) return;
    FRunning = true;
    QApplication::exec();
    FRunning = false;
}

void TApplication::Terminate() {
    FTerminated = true;
    // exit(), not quit(): quit() would first ask every window to close, and ours answer
    // through their own close handling. Outside Run no loop is there to end, and Qt would
    // keep the request for the next one: a message box would close before it showed.
    if (FRunning) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::WaitForMessages(uint32_t maxWaitMs) {
    // A precise timer bounds the wait; any other event ends it sooner.
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
    wakeUp.start(static_cast<int>(std::min<uint32_t>(maxWaitMs, INT32_MAX)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::HandleException(const std::exception &error) {
    const auto *own = dynamic_cast<const Exception *>(&error);
    const String message = own ? own->Message() : String::fromLocal8Bit(error.what());
    ShowMessageBox(nullptr, message, FTitle, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const String &text, const String &caption, uint32_t flags,
                             const String &informative) {
    return ShowMessageBox(nullptr, text, caption, flags, informative);
}

void TApplication::AboutToWait() {
    // Each round of painting puts the emptying off again, so that it comes once, when the
    // program has been quiet for the whole period.
    if (!FPaintWatch->Painted) return;
    FPaintWatch->Painted = false;
    FPixmapCacheTimer->start(kPixmapCacheQuietMs);
}

void TApplication::DoIdle() {
    // A handler that opens a modal box would idle again inside its own loop; and a message
    // box's loop is its own, as on the platform the program comes from.
    if (FInIdle || Destroying() || MessageBoxShowing()) return;
    // Painting comes before idle there too: a main window shown but not painted yet still has
    // work waiting, so the idle work (the supporter's set-up) waits for it; a window that is
    // never painted (started minimised) holds idle back for a moment only.
    if (FMainForm && FMainForm->AwaitsFirstPaint()) {
        if (!FFirstPaintWait.isValid()) {
            FFirstPaintWait.start();
            QTimer::singleShot(kFirstPaintWaitMs, qApp, [] {}); // wakes the loop to look again
        }
        if (FFirstPaintWait.elapsed() < kFirstPaintWaitMs) return;
    }
    FInIdle = true;
    SafeCall([this] {
        bool done = true;
        // A copy: the handler may unhook itself while it runs.
        const TIdleEvent handler = OnIdle;
        if (handler) handler(this, done);
    });
    FInIdle = false;
}

namespace {
// The control under a point of a widget: the windowless child there, else the control the
// widget belongs to; null over a window that is not ours (a message box).
TControl *ControlUnder(QWidget *widget, const QPoint &globalPos) {
    for (; widget; widget = widget->parentWidget()) {
        if (TWinControl *control = TWinControl::FromWidget(widget)) {
            const QPoint local = control->ClientWidget()->mapFromGlobal(globalPos);
            if (TControl *child = control->ControlAtPos(local.x(), local.y(), true)) return child;
            return control;
        }
        if (widget->isWindow()) return nullptr;
    }
    return nullptr;
}
} // namespace

TControl *TApplication::ControlAtScreenPoint(const QPoint &globalPos) {
    return ControlUnder(QApplication::widgetAt(globalPos), globalPos);
}

QPoint TApplication::CursorPos() const {
    return FCursorPos ? *FCursorPos : QCursor::pos();
}

void TApplication::PointerOver(QWidget *widget, const QPoint &globalPos) {
    FPointerInWindow = true;
    FPointerWindow = widget->window();
    FCursorPos = globalPos;
    CheckPointerLater();
}

void TApplication::PointerLeftWindow() {
    FPointerInWindow = false;
    CheckPointerLater();
}

// Qt sends enter and leave events as a window opens, closes or changes its children, and
// the leave of one window before the enter of the next; what lies under the pointer is
// decided once they are all handled.
void TApplication::CheckPointerLater() {
    if (FPointerCheckPending) return;
    FPointerCheckPending = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (Application) Application->CheckPointer();
        },
        Qt::QueuedConnection);
}

void TApplication::CheckPointer() {
    FPointerCheckPending = false;
    if (Destroying()) return;
    if (!FPointerInWindow) {
        // Outside our windows no event says where the pointer went; a leave handler may
        // need to know whether it is on a window's frame.
        FCursorPos = QCursor::pos();
        MouseControlIs(nullptr);
        return;
    }
    QWidget *window = FPointerWindow;
    if (!window || !window->isVisible()) {
        // The window closed under the pointer without another one telling it came in.
        MouseControlIs(ControlAtScreenPoint(*FCursorPos));
        return;
    }
    QWidget *deepest = window->childAt(window->mapFromGlobal(*FCursorPos));
    MouseControlIs(ControlUnder(deepest ? deepest : window, *FCursorPos));
}

void TApplication::MouseControlIs(TControl *current) {
    if (current == FMouseControl) return;
    TControl *previous = FMouseControl;
    FMouseControl = current;
    if (previous) SafeCall([previous] { previous->Perform(CM_MOUSELEAVE, 0, 0); });
    // The leave handler may have closed the window under the pointer.
    if (FMouseControl == current && current)
        SafeCall([current] { current->Perform(CM_MOUSEENTER, 0, 0); });
}

void TApplication::ControlDestroyed(TControl *control) {
    if (FMouseControl == control) FMouseControl = nullptr;
}
