// The pointer over a circle and the popup it opens: lighting, pinning, the group's
// activation, and building the popup around the linked information panel.

#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"
#include "vcl/StatusBar.h"
#include <algorithm>

namespace {
// Outer size of a popup without a panel, and the smallest popup.
constexpr int kBarePopupWidth = 194;
constexpr int kBarePopupHeight = 141;
constexpr int kMinPopupHeight = 122;
constexpr int kDefaultMemoHeight = 58;
// Rows besides panel and memo: a gap, the memo's margin, the buttons and the status bar.
constexpr int kPopupExtraRows = 51;
constexpr int kStatusBarHeight = 19;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 25;
// A popup without a panel opens this far below the picture.
constexpr int kBelowPictureGap = 38;
// The gap between the popup's controls and its edges; the buttons' row starts this far
// above the bottom of the client area, above the status bar.
constexpr int kPopupMargin = 6;
constexpr int kButtonsAboveBottom = 44;
} // namespace

void TBoardHighlight::WndProc(TMessage &message) {
    // Handled here, not passed on to the parent.
    if (message.Msg == CM_MOUSEENTER) {
        HandleMouseEnter(message.WParam);
        return;
    }
    if (message.Msg == CM_MOUSELEAVE) {
        HandleMouseLeave(message.WParam);
        return;
    }
    TGraphicControl::WndProc(message);
}

void TBoardHighlight::HandleMouseEnter(uintptr_t wparam) {
    if (FLit) return;
    FLit = true;
    Invalidate();
    if (FPopupEnabled) ShowPopup();
    if (wparam != 1 && BoardParent())
        for (TBoardHighlight *member : Group(true))
            member->Perform(CM_MOUSEENTER, 1, 0);
}

void TBoardHighlight::HandleMouseLeave(uintptr_t wparam) {
    if (!FLit) return;
    if (FPopup && !FPinned) {
        const QPoint pointer = Application->CursorPos();
        if (FPopup->BoundsRect().Contains(pointer.x(), pointer.y())) {
            // Onto the popup: it stays until the pointer leaves it in turn.
            FPopup->CloseWhenPointerLeaves();
            Pin();
        } else {
            FPopup->Close();
        }
    }
    if (wparam != 1 && BoardParent())
        for (TBoardHighlight *member : Group(true))
            member->Perform(CM_MOUSELEAVE, 1, 0);
}

void TBoardHighlight::Click() {
    TGraphicControl::Click();
    Pin();
}

void TBoardHighlight::Pin() {
    if (FPopup) {
        FPinned = true;
        CheckMenuEntry(true);
    }
    if (BoardParent())
        for (TBoardHighlight *member : Group(true))
            member->PinMember();
}

void TBoardHighlight::PinMember() {
    if (!FPopup) return;
    FPinned = true;
    CheckMenuEntry(true);
    FPopup->SetFocus();
}

void TBoardHighlight::SetGroupActive(bool active) {
    // The group is taken before anyone moves in the z-order, so each is visited once.
    const std::vector<TBoardHighlight *> others =
        BoardParent() ? Group(false) : std::vector<TBoardHighlight *>();
    FPopupActive = active;
    BringToFront();
    Invalidate();
    for (TBoardHighlight *member : others) {
        member->FPopupActive = active;
        member->BringToFront();
        member->Invalidate();
    }
}

void TBoardHighlight::PopupClosed(TObject *, TCloseAction &) {
    CheckMenuEntry(false);
    if (FPopup) FPopup->StayWhenPointerLeaves();
    Unlight();
    if (BoardParent())
        for (TBoardHighlight *member : Group(true))
            member->Unlight();
}

void TBoardHighlight::Unlight() {
    FLit = false;
    Invalidate();
}

void TBoardHighlight::ShowPopup() {
    if (FPopup) {
        if (!FPopup->Visible()) FPinned = false;
        FPopup->Show();
        return;
    }
    // Another member of the group built the group's popup already.
    for (int i = 0; i < Application->FormCount(); ++i) {
        const TForm *form = Application->Forms(i);
        if (form->Caption() == FPopupCaption && form->Tag == FHighlightKind) return;
    }
    BuildPopup();
}

void TBoardHighlight::ClosePopup() {
    if (FPopup) FPopup->Close();
}

void TBoardHighlight::BuildPopup() {
    auto *popup = new TPopupForm(this);
    FPopup = popup;
    popup->AttachTo(this);
    popup->SetBorderStyle(fbsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
    // Above the window the circle is on, and minimised with it.
    popup->SetPopupParent(GetParentForm(this));
    FPinned = false;

    TRadioPanel *panel = FLinkedPanel;
    // Where the layout put the panel, before it moves into the popup.
    const TPoint designed = panel ? TPoint{panel->Left(), panel->Top()} : TPoint{0, 0};
    int memoHeight = kDefaultMemoHeight;
    if (panel)
        memoHeight = MovePanelInto(popup);
    else
        popup->SetBounds(popup->Left(), popup->Top(), kBarePopupWidth, kBarePopupHeight);
    popup->SetCaption(FPopupCaption);
    // As wide as the panel (a title that does not fit is the window manager's to shorten).
    const int width = std::max(kBarePopupWidth, popup->Width());
    const int height = std::max(kMinPopupHeight, popup->Height());
    popup->SetBounds(popup->Left(), popup->Top(), width, height);
    popup->SetMinSize(width, height);
    popup->Tag = FHighlightKind;
    popup->Position = poDesigned;
    const TPoint place = PopupPlace(designed);
    popup->OnClose = Method(this, &TBoardHighlight::PopupClosed);

    TButton *done = AddPopupControls(popup, memoHeight);
    popup->SetBounds(place.X, place.Y, width, height);
    popup->MakeFullyVisible();

    popup->Show();
    if (panel)
        panel->SetFocus();
    else
        done->SetFocus();
}

int TBoardHighlight::MovePanelInto(TPopupForm *popup) {
    TRadioPanel *panel = FLinkedPanel;
    const int memoHeight = panel->MemoHeight();
    popup->OnActivate = panel->OnActivate;
    popup->OnDeactivate = panel->OnDeactivate;
    popup->SetClientSize(panel->Width(), panel->Height() + memoHeight + kPopupExtraRows);
    panel->MoveIntoPopup(popup);
    return memoHeight;
}

// Where the panel was designed relative to the picture, moved with the picture's centring;
// without a panel, just below the picture.
TPoint TBoardHighlight::PopupPlace(TPoint designedPanel) const {
    const TWinControl *picture = Parent();
    int shiftX = 0, shiftY = 0;
    if (const TBoardImage *board = BoardParent()) {
        shiftX = board->DesignedLeft() - designedPanel.X;
        shiftY = board->DesignedTop() - designedPanel.Y;
    }
    if (!FLinkedPanel) {
        shiftX = 0;
        shiftY = -((picture ? picture->Height() : 0) + kBelowPictureGap);
    }
    return {(picture ? picture->Left() : 0) - shiftX, (picture ? picture->Top() : 0) - shiftY};
}

// The status bar, the Previous, Next and Done buttons above it and the memo above them;
// returns the Done button.
TButton *TBoardHighlight::AddPopupControls(TPopupForm *popup, int memoHeight) {
    const int clientWidth = popup->ClientWidth(), clientHeight = popup->ClientHeight();
    auto *status = new TStatusBar(popup);
    status->SetName(QStringLiteral("PopupStatus"));
    status->SetAccessibleName(tr("Status"));
    popup->PopupStatus = status;
    status->SetBounds(0, clientHeight - kStatusBarHeight, clientWidth, kStatusBarHeight);
    status->SetParent(popup);
    status->SetAnchors(akLeft | akRight | akBottom);
    TStatusPanel &panel = status->AddPanel();
    panel.Bevel = pbNone;
    if (const TBoardImage *board = BoardParent()) panel.Text = board->PopupStatus;

    const int buttonTop = clientHeight - kButtonsAboveBottom;
    auto addButton = [&](const char *name, const char *caption, int buttonLeft, TAnchors anchors,
                         void (TBoardHighlight::*handler)(TObject *)) {
        auto *button = new TButton(popup);
        button->SetCaption(tr(caption));
        button->SetName(QString::fromLatin1(name));
        button->OnClick = Method(this, handler);
        button->SetBounds(buttonLeft, buttonTop, kButtonWidth, kButtonHeight);
        button->SetParent(popup);
        button->SetAnchors(anchors);
        return button;
    };
    addButton("PreviousButton", QT_TR_NOOP("Previous"), kPopupMargin, akLeft | akBottom,
              &TBoardHighlight::PreviousClick);
    addButton("NextButton", QT_TR_NOOP("Next"), (clientWidth - kButtonWidth) / 2, akBottom,
              &TBoardHighlight::NextClick);
    TButton *done =
        addButton("DoneButton", QT_TR_NOOP("Done"), clientWidth - kButtonWidth - kPopupMargin,
                  akRight | akBottom, &TBoardHighlight::DoneClick);

    auto *memo = new TMemo(popup);
    memo->SetName(QStringLiteral("StatusMemo"));
    memo->SetAccessibleName(tr("Explanation"));
    memo->SetBounds(kPopupMargin, done->Top() - kPopupMargin - memoHeight,
                    clientWidth - 2 * kPopupMargin, memoHeight);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->SetText(String());
    memo->SetParent(popup);
    memo->SetAnchors(akLeft | akTop | akRight | akBottom);
    if (FLinkedPanel) FLinkedPanel->ShowLinesIn(memo);
    return done;
}
