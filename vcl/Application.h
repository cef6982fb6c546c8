#pragma once
// TApplication: the program's application object over QApplication. It creates and
// owns the forms, runs the event loop until the main form closes, raises the idle event
// when the event queue runs dry, processes pending events on demand, and shows errors
// that escape a handler.

#include "vcl/Component.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QApplication;
class QTimer;
class QWidget;
class TForm;
class TControl;

using TIdleEvent = std::function<void(TObject *Sender, bool &Done)>;

class TApplication : public TComponent {
public:
    // Creates the QApplication unless one exists already (tests create their own).
    TApplication(int &argc, char **argv);
    ~TApplication() override;
    String ClassName() const override { return QStringLiteral("TApplication"); }

    void Initialize() {}
    // Creates a form owned by the application, stores it in `reference` and then runs its
    // creation handler. The first form created is the main form.
    template <class T> void CreateForm(T *&reference) {
        T *form = new T(this);
        reference = form;
        FormCreated(form);
    }
    // Shows the main form and runs the event loop until the main form closes.
    void Run();
    // Ends Run's event loop; outside Run it only marks the program as ended.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles every event that is waiting, then returns.
    void ProcessMessages();
    // Handles the events that arrive within maxWaitMs, returning after the first batch
    // or when the time is up; sleeps rather than spins while nothing arrives.
    void WaitForMessages(uint32_t maxWaitMs);

    TForm *MainForm() const { return FMainForm; }
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TForm *Forms(int index) const { return FForms.at(index); }

    // The program file's name without its extension, every letter after the first in
    // lower case, unless set.
    const String &Title() const { return FTitle; }
    void SetTitle(const String &title) { FTitle = title; }

    // Shows the error's message with the error icon, captioned with the title.
    void HandleException(const std::exception &error);
    // A box owned by the application's window.
    int MessageBox(const String &text, const String &caption, uint32_t flags,
                   const String &informative = {});

    TIdleEvent OnIdle;
    // Runs when the event queue is empty: the idle event.
    void DoIdle();
    // How long nothing paints before Qt's pixmap cache is emptied.
    static constexpr int kPixmapCacheQuietMs = 2000;
    // The pointer entered or moved over a widget, or left a window (Qt's enter, move and
    // leave events). Once the events at hand are handled, when the control under the
    // pointer differs from the last one, the old one gets CM_MOUSELEAVE and then the new
    // one CM_MOUSEENTER.
    void PointerOver(QWidget *widget, const QPoint &globalPos);
    void PointerLeftWindow();
    // The control under a screen point: a windowless child where there is one (disabled
    // ones too), else the windowed control; null outside the program's windows.
    static TControl *ControlAtScreenPoint(const QPoint &globalPos);
    // The pointer's screen position as the last pointer event gave it.
    QPoint CursorPos() const;

    // Layer bookkeeping.
    void RegisterForm(TForm *form);
    void UnregisterForm(TForm *form);
    void ControlDestroyed(TControl *control);

    static String TitleFromFileName(const String &path);

private:
    void FormCreated(TForm *form);

    std::unique_ptr<QApplication> FOwnQApplication;
    TForm *FMainForm = nullptr;
    std::vector<TForm *> FForms;
    String FTitle;
    bool FTerminated = false;
    // Run's event loop is running.
    bool FRunning = false;
    bool FInIdle = false;
    QElapsedTimer FFirstPaintWait;
    void AboutToWait();
    class PaintWatch;
    std::unique_ptr<PaintWatch> FPaintWatch;
    std::unique_ptr<QTimer> FPixmapCacheTimer;
    void CheckPointerLater();
    void CheckPointer();
    void MouseControlIs(TControl *current);
    TControl *FMouseControl = nullptr;
    std::optional<QPoint> FCursorPos;
    // The window the pointer last entered or moved over; whether it left it since.
    QPointer<QWidget> FPointerWindow;
    bool FPointerInWindow = false;
    bool FPointerCheckPending = false;
};

// The one application object, set while it exists.
extern TApplication *Application;

// Runs code called from Qt's event loop: an error that escapes it goes to the
// application's error handler instead of through the event loop.
template <class F> void SafeCall(F &&code) {
    try {
        code();
    } catch (const std::exception &error) {
        if (Application) Application->HandleException(error);
    }
}
