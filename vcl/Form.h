#pragma once
// TForm: a top-level window. Width and Height are outer sizes; the client area is what
// the window shows below its menu bar. The difference comes from one table of frame
// metrics per border style, so layout arithmetic is the same under every window manager
// and on the offscreen platform.

#include "vcl/WinControl.h"
#include <QPoint>
#include <QPointer>

class TButton;
class TMainMenu;
class QMargins;
class QMenuBar;

enum TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

struct FrameMetrics {
    int Left = 0;
    int Top = 0; // border and caption
    int Right = 0;
    int Bottom = 0;
};
FrameMetrics FrameMetricsFor(TFormBorderStyle style);
inline constexpr int kMenuBarHeight = 20;

class TForm;
// The form a control sits on, or null.
TForm *GetParentForm(TControl *control);

class TForm : public TWinControl {
public:
    explicit TForm(TComponent *AOwner);
    ~TForm() override;
    String ClassName() const override { return QStringLiteral("TForm"); }

    QWidget *ClientWidget() const override { return FClient; }
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void SetClientSize(int width, int height);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    // fsStayOnTop keeps the form above every other window.
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style);
    // The window this one belongs to (null: none): the window manager keeps it above that
    // window and minimises and restores it with that window. Qt makes only tool windows and
    // dialogs transient for another window.
    void SetPopupParent(TForm *parent);
    TPosition Position = poDesigned;
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState state);

    // The smallest outer size the user can give the window; 0 for no limit.
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    void SetMinSize(int minWidth, int minHeight);

    // Moves the window onto the screen's available area, its frame and title bar included:
    // an edge past the left or top comes back to it, otherwise one past the right or bottom.
    // The frame is the one the window manager reports, or the frame table's until it does;
    // a form fitted before that is fitted once more when its frame is first reported.
    void MakeFullyVisible();

    // Switching automatic sizing on fits the client area to the visible children once.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    TMainMenu *Menu() const { return FMenu; }
    void SetMenu(TMainMenu *menu);
    QMenuBar *MenuBar() const;

    void Show();
    void Hide();
    // Makes the window the active one.
    void SetFocus() override;
    // The normal close: OnCloseQuery may refuse, then OnClose decides; the main form ends
    // the program, others hide (caHide), minimise (caMinimize) or are freed (caFree).
    void Close();
    // Frees the form once the event being handled is done.
    void Release();
    bool CloseQuery();
    bool Active() const;

    // Runs OnCreate once the whole form exists (the application calls it after creating).
    virtual void AfterConstruction();
    // Shows the main form as its window state asks.
    void ShowMain();
    // Shown but not painted yet.
    bool AwaitsFirstPaint() const;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;
    void CaptionChanged() override;
    void ColorChanged() override;
    bool CloseRequested() override;
    void ActivationChanged(bool active) override;
    void WindowResized() override;
    void KeyDown(uint16_t &key, TShiftState shift) override;
    bool NameIsAccessibleName() const override { return false; }

private:
    friend class TMainMenu;
    void MenuDestroyed();
    int MenuHeight() const { return FMenu ? kMenuBarHeight : 0; }
    void ApplyWindowFlags();
    void ApplyPopupParent();
    // Moves the frame's top-left corner from `place` as far as the screen needs; without
    // the window manager's frame, the frame table's counts.
    void FitOnScreen(QPoint place, const QMargins &frame);
    void ApplyGeometry();
    // The screen's available area as the form's outer bounds, as a maximised window has.
    void FillAvailableArea();
    void PlaceForShowing();
    void FocusFirstControl();
    // The default (Enter) or cancel (Esc) button among the form's components.
    TButton *FindButton(bool cancel) const;

    QWidget *FClient = nullptr;
    TMainMenu *FMenu = nullptr;
    // The popup parent's window; cleared if that window is destroyed first.
    QPointer<QWidget> FPopupParent;
    TFormBorderStyle FBorderStyle = fbsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    bool FSyncingFromWindow = false;
    bool FShownOnce = false;
    bool FFitWhenFramed = false;
    QPoint FPlaceToFit;
    bool FAutoSize = false;
    int FMinWidth = 0;
    int FMinHeight = 0;
};
