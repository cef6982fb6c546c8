#include "vcl/Form.h"

#include "vcl/Accessibility.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/KeyCodes.h"
#include "vcl/MainMenu.h"
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

FrameMetrics FrameMetricsFor(TFormBorderStyle style) {
    // The classic desktop's metrics at 96 dpi: a 3-pixel fixed or 4-pixel sizing border,
    // a 19-pixel caption, or 15 pixels for tool windows.
    switch (style) {
    case fbsNone:
        return {0, 0, 0, 0};
    case fbsSingle:
    case fbsDialog:
        return {3, 3 + 19, 3, 3};
    case fbsSizeable:
        return {4, 4 + 19, 4, 4};
    case fbsToolWindow:
        return {3, 3 + 15, 3, 3};
    case fbsSizeToolWin:
        return {4, 4 + 15, 4, 4};
    }
    return {};
}

TForm::TForm(TComponent *AOwner)
    : TWinControl(
          AOwner, [] { return new QWidget; }, true) {
    FClient = new QWidget(Widget());
    FClient->setAttribute(Qt::WA_OpaquePaintEvent);
    FClient->setMouseTracking(true);
    FClient->setObjectName(QStringLiteral("ClientArea"));
    WatchWidget(FClient);
    RegisterAccessibleWidget(FClient, this);
    auto *layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FClient);
    SetParentFont(false);
    SetFont(TFont());
    if (Application) Application->RegisterForm(this);
    ApplyWindowFlags();
    // A new window's outer size.
    SetBounds(0, 0, 320, 240);
    // A new window starts hidden: Visible tells the truth until Show.
    SetVisible(false);
}

TForm::~TForm() {
    MarkDestroying();
    if (FMenu) FMenu->DetachFromForm();
    if (Application) Application->UnregisterForm(this);
}

int TForm::ClientWidth() const {
    const FrameMetrics frame = FrameMetricsFor(FBorderStyle);
    return std::max(Width() - frame.Left - frame.Right, 0);
}

int TForm::ClientHeight() const {
    const FrameMetrics frame = FrameMetricsFor(FBorderStyle);
    return std::max(Height() - frame.Top - frame.Bottom - MenuHeight(), 0);
}

void TForm::SetMinSize(int minWidth, int minHeight) {
    FMinWidth = std::max(minWidth, 0);
    FMinHeight = std::max(minHeight, 0);
    ApplyGeometry();
}

void TForm::SetClientWidth(int width) {
    SetClientSize(width, ClientHeight());
}
void TForm::SetClientHeight(int height) {
    SetClientSize(ClientWidth(), height);
}

void TForm::SetClientSize(int width, int height) {
    const FrameMetrics frame = FrameMetricsFor(FBorderStyle);
    SetBounds(Left(), Top(), width + frame.Left + frame.Right,
              height + frame.Top + frame.Bottom + MenuHeight());
}

void TForm::BoundsChanged() {
    if (!FSyncingFromWindow) ApplyGeometry();
    ArrangeChildren();
}

void TForm::SetAutoSize(bool autoSize) {
    FAutoSize = autoSize;
    if (!autoSize) return;
    // The client area becomes the bounding rectangle of the visible children, moved to
    // the top-left corner.
    bool any = false;
    TRect box;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl *child = Controls(i);
        if (!child->Visible()) continue;
        const TRect r = child->BoundsRect();
        box = any ? Rect(std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                         std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom))
                  : r;
        any = true;
    }
    if (!any) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl *child = Controls(i);
        if (child->Align() == alNone)
            child->SetBounds(child->Left() - box.Left, child->Top() - box.Top, child->Width(),
                             child->Height());
    }
    SetClientSize(box.Width(), box.Height());
}

TButton *TForm::FindButton(bool cancel) const {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *button = dynamic_cast<TButton *>(Components(i));
            button && (cancel ? button->Cancel : button->Default) && button->Showing() &&
            button->Enabled())
            return button;
    return nullptr;
}

void TForm::KeyDown(uint16_t &key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // Keys the focused control left alone: Enter presses the default button, Esc the
    // cancel button.
    if (key != VK_RETURN && key != VK_ESCAPE) return;
    TButton *button = FindButton(key == VK_ESCAPE);
    if (key == VK_RETURN)
        if (auto *focused = dynamic_cast<TButton *>(FromWidget(QApplication::focusWidget())))
            button = focused;
    if (!button) return;
    key = 0;
    button->Click();
}

void TForm::FocusFirstControl() {
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == Widget()) return;
    TWinControl *first = nullptr;
    for (int i = 0; i < ControlCount(); ++i) {
        auto *win = dynamic_cast<TWinControl *>(Controls(i));
        if (win && win->TabStop() && win->CanFocus() && win->TabOrder() >= 0 &&
            (!first || win->TabOrder() < first->TabOrder()))
            first = win;
    }
    if (first) first->SetFocus();
}

void TForm::ApplyGeometry() {
    QWidget *window = Widget();
    const QSize size(ClientWidth(), ClientHeight() + MenuHeight());
    if (FBorderStyle == fbsSingle || FBorderStyle == fbsDialog || FBorderStyle == fbsToolWindow) {
        // A fixed frame: not resizable by dragging, unless the window is (to be) maximised.
        if (FWindowState == wsMaximized) {
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window->resize(size);
        } else {
            window->setFixedSize(size);
        }
    } else {
        // The minimum is an outer size; the window's own minimum excludes the frame.
        const FrameMetrics frame = FrameMetricsFor(FBorderStyle);
        window->setMinimumSize(std::max(FMinWidth - frame.Left - frame.Right, 0),
                               std::max(FMinHeight - frame.Top - frame.Bottom, 0));
        window->resize(size);
    }
    window->move(Left(), Top());
}

void TForm::MakeFullyVisible() {
    const QWidget *window = Widget();
    const QWindow *handle = window->windowHandle();
    FitOnScreen(QPoint(Left(), Top()),
                window->isVisible() && handle ? handle->frameMargins() : QMargins());
}

void TForm::FitOnScreen(QPoint place, const QMargins &frame) {
    const QScreen *screen = Widget()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    FFitWhenFramed = frame.isNull();
    const QRect outer(place,
                      FFitWhenFramed ? QSize(Width(), Height()) : Widget()->size().grownBy(frame));
    if (outer.left() < area.left())
        place.setX(area.left());
    else if (outer.right() > area.right())
        place.setX(area.right() + 1 - outer.width());
    if (outer.top() < area.top())
        place.setY(area.top());
    else if (outer.bottom() > area.bottom())
        place.setY(area.bottom() + 1 - outer.height());
    FPlaceToFit = place;
    if (place != QPoint(Left(), Top())) SetBounds(place.x(), place.y(), Width(), Height());
}

void TForm::WindowResized() {
    // The window manager moved or resized the window (maximising, the user's drag).
    QWidget *window = Widget();
    const FrameMetrics frame = FrameMetricsFor(FBorderStyle);
    const int width = window->width() + frame.Left + frame.Right;
    const int height = window->height() + frame.Top + frame.Bottom;
    // While a window is being shown Qt may already count the frame that the platform will
    // add while still holding the unframed position, which puts pos() one frame too far
    // up and left; the window's own frame position is settled.
    const QWindow *handle = window->windowHandle();
    const QPoint position = handle ? handle->framePosition() : window->pos();
    FSyncingFromWindow = true;
    SetBounds(position.x(), position.y(), width, height);
    FSyncingFromWindow = false;
    // The window manager reports the frame where the window was asked to go; a report from
    // elsewhere comes while it is still placing the window, or after someone moved it.
    if (FFitWhenFramed && handle && !handle->frameMargins().isNull() && position == FPlaceToFit)
        FitOnScreen(FPlaceToFit, handle->frameMargins());
}

void TForm::CaptionChanged() {
    Widget()->setWindowTitle(Caption());
}

void TForm::ColorChanged() {
    Invalidate();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == FBorderStyle) return;
    // Keep the client size; the outer size follows the new frame.
    const int width = ClientWidth();
    const int height = ClientHeight();
    FBorderStyle = style;
    ApplyWindowFlags();
    SetClientSize(width, height);
}

void TForm::SetFormStyle(TFormStyle style) {
    if (style == FFormStyle) return;
    FFormStyle = style;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == fbsToolWindow || FBorderStyle == fbsSizeToolWin) flags = Qt::Tool;
    if (FBorderStyle == fbsNone) flags |= Qt::FramelessWindowHint;
    if (FBorderStyle == fbsDialog) flags = Qt::Dialog;
    if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    QWidget *window = Widget();
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible) {
        ApplyPopupParent();
        window->show();
    }
}

void TForm::SetPopupParent(TForm *parent) {
    FPopupParent = parent && parent != this ? parent->Widget() : nullptr;
    ApplyWindowFlags();
}

// Given before every showing: new window flags make Qt forget a window's transient parent.
void TForm::ApplyPopupParent() {
    QWidget *window = Widget();
    if (FPopupParent) {
        window->winId();
        FPopupParent->winId();
    }
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(FPopupParent ? FPopupParent->windowHandle() : nullptr);
}

TForm *GetParentForm(TControl *control) {
    while (control && control->Parent())
        control = control->Parent();
    return dynamic_cast<TForm *>(control);
}

void TForm::SetWindowState(TWindowState state) {
    if (state == FWindowState) return;
    FWindowState = state;
    if (!Widget()->isVisible()) return;
    ApplyGeometry();
    if (state == wsMaximized)
        Widget()->showMaximized();
    else if (state == wsMinimized)
        Widget()->showMinimized();
    else
        Widget()->showNormal();
}

void TForm::SetMenu(TMainMenu *menu) {
    if (menu == FMenu) return;
    const int width = ClientWidth();
    const int height = ClientHeight();
    if (FMenu) FMenu->DetachFromForm();
    FMenu = menu;
    if (FMenu) {
        QMenuBar *bar = FMenu->AttachToForm(this);
        bar->setFixedHeight(kMenuBarHeight);
        // A desktop font too tall for the bar would push every label into the overflow
        // button; the bar keeps its height and the font shrinks to fit it.
        QFont font = bar->font();
        while (bar->sizeHint().height() > kMenuBarHeight && font.pointSizeF() > 6) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            bar->setFont(font);
        }
        static_cast<QVBoxLayout *>(Widget()->layout())->setMenuBar(bar);
        bar->show();
    }
    SetClientSize(width, height);
}

void TForm::MenuDestroyed() {
    FMenu = nullptr;
    Widget()->layout()->setMenuBar(nullptr);
}

QMenuBar *TForm::MenuBar() const {
    return FMenu ? FMenu->Bar() : nullptr;
}

void TForm::PlaceForShowing() {
    if (FShownOnce) return;
    FShownOnce = true;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect around;
    if (Position == poScreenCenter)
        around = area;
    else if (Position == poMainFormCenter && Application && Application->MainForm() &&
             Application->MainForm() != this)
        around = Application->MainForm()->BoundsRect().Width() > 0
                     ? QRect(Application->MainForm()->Left(), Application->MainForm()->Top(),
                             Application->MainForm()->Width(), Application->MainForm()->Height())
                     : area;
    else if (Position == poMainFormCenter)
        around = area;
    if (around.isValid())
        SetBounds(around.left() + (around.width() - Width()) / 2,
                  around.top() + (around.height() - Height()) / 2, Width(), Height());
    else if (Position == poDefault)
        SetBounds(area.left() + 40, area.top() + 40, Width(), Height());
}

void TForm::FillAvailableArea() {
    const QScreen *screen = Widget()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    SetBounds(area.x(), area.y(), area.width(), area.height());
}

void TForm::VisibleChanged() {
    QWidget *window = Widget();
    if (Visible()) {
        PlaceForShowing();
        // Laid out at the maximised size before the first mapping, so nothing is laid out
        // (or hovered) at a size the user never sees while the window manager catches up.
        if (FWindowState == wsMaximized && !window->isVisible()) FillAvailableArea();
        ApplyGeometry();
        ApplyPopupParent();
        if (FWindowState == wsMaximized)
            window->showMaximized();
        else
            window->show();
        window->raise();
        window->activateWindow();
        FocusFirstControl();
    } else {
        window->hide();
    }
}

void TForm::Show() {
    if (!Visible())
        SetVisible(true);
    else if (!Widget()->isVisible())
        VisibleChanged(); // flagged visible before its window was ever put on screen
    else {
        Widget()->raise();
        Widget()->activateWindow();
    }
}

void TForm::Hide() {
    SetVisible(false);
}

void TForm::ShowMain() {
    Show();
}

bool TForm::AwaitsFirstPaint() const {
    return Widget()->isVisible() && !PaintedOnce();
}

void TForm::SetFocus() {
    if (!Widget()->isVisible()) return;
    Widget()->raise();
    Widget()->activateWindow();
}

bool TForm::Active() const {
    return Widget()->isActiveWindow();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (!CloseQuery()) return;
    const bool isMain = Application && Application->MainForm() == this;
    TCloseAction action = isMain ? caFree : caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (isMain) {
        Hide();
        Application->Terminate();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Hide();
        if (action == caFree) Release();
    }
}

void TForm::Release() {
    // Later, once the handler that asked for it has returned; the owner may have freed the
    // form by then, and the form's widget tells.
    const QPointer<QWidget> window = Widget();
    QMetaObject::invokeMethod(
        qApp,
        [window] {
            if (window) delete TWinControl::FromWidget(window);
        },
        Qt::QueuedConnection);
}

bool TForm::CloseRequested() {
    Close();
    return true;
}

void TForm::ActivationChanged(bool active) {
    // The window message first (forms may handle it), then the form's own events.
    Perform(WM_ACTIVATE, active ? 1 : 0, 0);
    const TNotifyEvent &handler = active ? OnActivate : OnDeactivate;
    if (handler) handler(this);
}

void TForm::AfterConstruction() {
    if (OnCreate) OnCreate(this);
}
