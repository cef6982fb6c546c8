#include "BoardHighlight.h"

#include "Application.h"
#include "BoardImage.h"
#include "Memo.h"
#include "Menus.h"
#include "PopupForm.h"
#include "RadioPanel.h"
#include "StatusBar.h"
#include "StdCtrls.h"
#include <QPoint>
#include <QStringList>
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

// A popup's place moved onto the screen, preferring the left and top edges.
TPoint KeptOnScreen(TPoint place, int width, int height) {
    if (place.X < 0)
        place.X = 0;
    else if (place.X + width > Screen.Width())
        place.X = Screen.Width() - width;
    if (place.Y < 0)
        place.Y = 0;
    else if (place.Y + height > Screen.Height())
        place.Y = Screen.Height() - height;
    return place;
}

// The kind menu's component name base and the captions it stands before.
struct KindMenuPlace {
    const char *NameBase;
    QStringList Before;
};

KindMenuPlace PlaceOf(THighlightType kind) {
    switch (kind) {
    case htSettings:
        return {
            "Settings",
            {QStringLiteral("&Calibration"), QStringLiteral("&Options"), QStringLiteral("&Help")}};
    case htCalibration:
        return {"Calibration", {QStringLiteral("&Options"), QStringLiteral("&Help")}};
    case htOptions:
        break;
    }
    return {"Options", {QStringLiteral("&Help")}};
}

String KindCaption(THighlightType kind) {
    return QString::fromLatin1(StyleOf(kind).MenuCaption);
}
} // namespace

String FreeComponentName(const TComponent *owner, const String &base) {
    for (int n = 1;; ++n) {
        const String name = base + QString::number(n);
        if (!owner || !owner->FindComponent(name)) return name;
    }
}

TBoardHighlight::TBoardHighlight(TComponent *AOwner)
    : TGraphicControl(AOwner) {
    // The looks are shaded from the picture beneath.
    ControlStyle |= csReadsBeneath;
    SetBounds(0, 0, 65, 65);
    SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() {
    MarkDestroying();
}

void TBoardHighlight::SetHighlightType(THighlightType kind) {
    if (kind == FHighlightKind) return;
    FHighlightKind = kind;
    const HighlightStyle &style = StyleOf(kind);
    FCircleColor = style.Color;
    FRestStrength = style.RestStrength;
    FGlowStrength = style.GlowStrength;
    FLitStrength = style.LitStrength;
    Invalidate();
}

void TBoardHighlight::SetTitle(const String &title) {
    if (title == FTitleText) return;
    FTitleText = title;
    FPopupCaption = StripAmpersands(title);
    FItemNameBase = MakeIdentifier(title);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel *panel) {
    if (panel == FLinkedPanel) return;
    if (!panel) {
        FLinkedPanel = nullptr;
        return;
    }
    std::vector<TBoardHighlight *> sameGroup;
    if (TWinControl *parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl *control = parent->Controls(i);
            auto *other = ExactlyAs<TBoardHighlight>(control);
            if (!other || other == this) continue;
            const bool otherGroup =
                other->FTitleText != FTitleText || other->FHighlightKind != FHighlightKind;
            if (other->FLinkedPanel == panel && otherGroup) {
                // One panel belongs to one group; only a layout designer hears about it.
                if (parent->Designing())
                    ShowMessageBox(nullptr,
                                   panel->Name() +
                                       QStringLiteral(" has already been assigned to ") +
                                       other->Name() + QStringLiteral("."),
                                   QStringLiteral("Error"), MB_OK | MB_ICONERROR);
                return;
            }
            if (!otherGroup && other->FLinkedPanel != panel) sameGroup.push_back(other);
        }
    }
    FLinkedPanel = panel;
    if (!Designing() || Loading()) return;
    for (TBoardHighlight *member : sameGroup)
        if (ShowMessageBox(nullptr,
                           Name() +
                               QStringLiteral("'s RadioPanel property changed. Synchronize linked "
                                              "component ") +
                               member->Name() + QStringLiteral("?"),
                           QStringLiteral("Confirm"), MB_YESNO | MB_ICONQUESTION) == IDYES)
            member->LinkRadioPanel(panel);
}

TBoardImage *TBoardHighlight::BoardParent() const {
    return ExactlyAs<TBoardImage>(Parent());
}

std::vector<TBoardHighlight *> TBoardHighlight::Group(bool includeSelf) const {
    std::vector<TBoardHighlight *> members;
    const TBoardImage *board = BoardParent();
    if (!board) return members;
    for (int i = 0; i < board->ControlCount(); ++i) {
        auto *member = ExactlyAs<TBoardHighlight>(board->Controls(i));
        if (!member || (member == this && !includeSelf)) continue;
        if (member->FTitleText == FTitleText && member->FHighlightKind == FHighlightKind)
            members.push_back(member);
    }
    return members;
}

// Drawing

void TBoardHighlight::Paint() {
    if (Designing()) {
        BuildLooks();
    } else if (!FPrepared) {
        Prepare();
        FPrepared = true;
    }
    const TBitmap &look = FPopupActive && FLit   ? GlowBitmap()
                          : FPopupActive != FLit ? LitBitmap()
                                                 : FRestBitmap;
    Canvas().Draw(0, 0, look);
}

void TBoardHighlight::Prepare() {
    BuildLooks();
    if (TBoardImage *board = BoardParent()) {
        FMainMenu = board->Menu;
        AddMenuEntry();
    } else {
        FMainMenu = nullptr;
    }
}

void TBoardHighlight::BuildLooks() {
    const TRect area = Rect(0, 0, Width(), Height());
    // What the parent and the earlier siblings have drawn beneath, in this paint.
    FBeneath.SetSize(Width(), Height());
    FBeneath.Canvas().CopyRect(area, Canvas(), area);
    ShadeLook(FRestBitmap, FRestStrength, false);
    FLitShaded = FGlowShaded = false;
}

void TBoardHighlight::ShadeLook(TBitmap &look, float strength, bool glow) const {
    const int width = FBeneath.Width(), height = FBeneath.Height();
    look.SetSize(width, height);
    const TRect area = Rect(0, 0, width, height);
    look.Canvas().CopyRect(area, FBeneath.Canvas(), area);
    if (width >= 2 && height >= 2)
        ShadeEllipse(look.ScanLine(0), width, height, look.BytesPerLine(), FCircleColor, strength,
                     glow);
}

const TBitmap &TBoardHighlight::LitBitmap() const {
    if (!FLitShaded) ShadeLook(FLitBitmap, FLitStrength, false);
    FLitShaded = true;
    return FLitBitmap;
}

const TBitmap &TBoardHighlight::GlowBitmap() const {
    if (!FGlowShaded) ShadeLook(FGlowBitmap, FGlowStrength, true);
    FGlowShaded = true;
    return FGlowBitmap;
}

// The pointer and the popup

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
            FPopup->FCloseOnLeave = true;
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
    if (FPopup) FPopup->FCloseOnLeave = false;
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
    popup->FHighlight = this;
    popup->SetBorderStyle(fbsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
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
    const int width = std::max(kBarePopupWidth, popup->Width());
    const int height = std::max(kMinPopupHeight, popup->Height());
    popup->SetBounds(popup->Left(), popup->Top(), width, height);
    popup->SetMinSize(width, height);
    popup->Tag = FHighlightKind;
    popup->Position = poDesigned;
    const TPoint place = PopupPlace(designed);
    popup->OnClose = Method(this, &TBoardHighlight::PopupClosed);

    TButton *done = AddPopupControls(popup, memoHeight);
    const TPoint onScreen = KeptOnScreen(place, width, height);
    popup->SetBounds(onScreen.X, onScreen.Y, width, height);

    popup->Show();
    if (panel)
        panel->SetFocus();
    else
        done->SetFocus();
}

int TBoardHighlight::MovePanelInto(TPopupForm *popup) {
    TRadioPanel *panel = FLinkedPanel;
    const int memoHeight = panel->MemoHeight;
    popup->OnActivate = panel->OnActivate;
    popup->OnDeactivate = panel->OnDeactivate;
    panel->SetBounds(0, 0, panel->Width(), panel->Height());
    panel->SetVisible(true);
    popup->SetClientSize(panel->Width(), panel->Height() + memoHeight + kPopupExtraRows);
    panel->SetParent(popup);
    panel->SetAnchors(panel->FinalAnchors());
    panel->InPopup = true;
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
    status->SetAccessibleName(QStringLiteral("Status"));
    popup->PopupStatus = status;
    status->SetBounds(0, clientHeight - kStatusBarHeight, clientWidth, kStatusBarHeight);
    status->SetParent(popup);
    status->SetAnchors(akLeft | akRight | akBottom);
    status->AddPanel().Bevel = pbNone;

    const int buttonTop = clientHeight - kButtonsAboveBottom;
    auto addButton = [&](const char *name, const char *caption, int buttonLeft, TAnchors anchors,
                         void (TBoardHighlight::*handler)(TObject *)) {
        auto *button = new TButton(popup);
        button->SetCaption(QString::fromLatin1(caption));
        button->SetName(QString::fromLatin1(name));
        button->OnClick = Method(this, handler);
        button->SetBounds(buttonLeft, buttonTop, kButtonWidth, kButtonHeight);
        button->SetParent(popup);
        button->SetAnchors(anchors);
        return button;
    };
    addButton("PreviousButton", "Previous", kPopupMargin, akLeft | akBottom,
              &TBoardHighlight::PreviousClick);
    addButton("NextButton", "Next", (clientWidth - kButtonWidth) / 2, akBottom,
              &TBoardHighlight::NextClick);
    TButton *done = addButton("DoneButton", "Done", clientWidth - kButtonWidth - kPopupMargin,
                              akRight | akBottom, &TBoardHighlight::DoneClick);

    auto *memo = new TMemo(popup);
    memo->SetName(QStringLiteral("StatusMemo"));
    memo->SetAccessibleName(QStringLiteral("Explanation"));
    memo->SetBounds(kPopupMargin, done->Top() - kPopupMargin - memoHeight,
                    clientWidth - 2 * kPopupMargin, memoHeight);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->SetText(String());
    memo->SetParent(popup);
    memo->SetAnchors(akLeft | akTop | akRight | akBottom);
    if (FLinkedPanel) {
        memo->SetLines(FLinkedPanel->Lines());
        FLinkedPanel->StatusMemo = memo;
    }
    return done;
}

// The kind menus

TMenuItem *TBoardHighlight::KindMenu() const {
    if (!FMainMenu) return nullptr;
    const String caption = KindCaption(FHighlightKind);
    TMenuItem *root = FMainMenu->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == caption) return root->Items(i);
    return nullptr;
}

TMenuItem *TBoardHighlight::MenuEntry(int *index, TMenuItem **kindMenu) const {
    if (!FMainMenu) return nullptr;
    const String caption = KindCaption(FHighlightKind);
    TMenuItem *root = FMainMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem *kind = root->Items(i);
        if (kind->Caption() != caption) continue;
        for (int j = 0; j < kind->Count(); ++j)
            if (kind->Items(j)->Caption() == FTitleText) {
                if (index) *index = j;
                if (kindMenu) *kindMenu = kind;
                return kind->Items(j);
            }
    }
    return nullptr;
}

TMenuItem *TBoardHighlight::CreateMenuEntry() {
    TComponent *owner = FMainMenu->Owner();
    auto *entry = new TMenuItem(owner);
    entry->SetCaption(FTitleText);
    entry->SetName(FreeComponentName(owner, FItemNameBase));
    entry->OnClick = Method(this, &TBoardHighlight::MenuItemClick);
    return entry;
}

void TBoardHighlight::AddMenuEntry() {
    if (!FMainMenu) return;
    if (TMenuItem *kind = KindMenu()) {
        for (int j = 0; j < kind->Count(); ++j)
            if (kind->Items(j)->Caption() == FTitleText) return; // the group's entry
        if (!FTitleText.isEmpty()) kind->Add(CreateMenuEntry());
        return;
    }
    TComponent *owner = FMainMenu->Owner();
    const KindMenuPlace place = PlaceOf(FHighlightKind);
    auto *kind = new TMenuItem(owner);
    kind->SetCaption(KindCaption(FHighlightKind));
    kind->SetName(FreeComponentName(owner, QString::fromLatin1(place.NameBase)));
    TMenuItem *root = FMainMenu->Items();
    int position = root->Count();
    for (int i = 0; i < root->Count(); ++i)
        if (place.Before.contains(root->Items(i)->Caption())) {
            position = i;
            break;
        }
    root->Insert(position, kind);
    if (!FTitleText.isEmpty()) kind->Add(CreateMenuEntry());
}

void TBoardHighlight::CheckMenuEntry(bool checked) {
    if (TMenuItem *entry = MenuEntry()) entry->SetChecked(checked);
}

void TBoardHighlight::MenuItemClick(TObject *Sender) {
    if (const TMenuItem *item = ExactlyAs<TMenuItem>(Sender); item && item->Checked()) {
        // A checked entry closes the group's popup, whoever built it.
        if (FPopup) {
            FPopup->Close();
            return;
        }
        if (BoardParent())
            for (TBoardHighlight *member : Group(true))
                if (member->FPopup) member->MenuItemClick(Sender);
        return;
    }
    Perform(CM_MOUSEENTER, 0, 0);
    Pin();
    Perform(CM_MOUSELEAVE, 0, 0);
}

void TBoardHighlight::StepTour(int step) {
    int index = 0;
    TMenuItem *kind = nullptr;
    if (!FMainMenu || !MenuEntry(&index, &kind)) return;
    // Entries that no circle made have nothing to open; the walk passes over them.
    const int count = kind->Count();
    TMenuItem *target = nullptr;
    for (int n = 1; n <= count && !target; ++n) {
        TMenuItem *candidate = kind->Items(((index + step * n) % count + count) % count);
        if (candidate->OnClick) target = candidate;
    }
    if (!target) return;
    ClosePopup();
    target->OnClick(this);
}

void TBoardHighlight::PreviousClick(TObject *) {
    StepTour(-1);
}

void TBoardHighlight::NextClick(TObject *) {
    StepTour(+1);
}

void TBoardHighlight::DoneClick(TObject *) {
    ClosePopup();
}
