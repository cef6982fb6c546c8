// The kind menus: the entry each circle adds under its kind's menu, its check mark, and
// the tour from entry to entry.

#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "vcl/MainMenu.h"
#include "vcl/MenuItem.h"
#include <QCoreApplication>
#include <QStringList>

namespace {
// The kind menu's component name base and the captions it stands before.
struct KindMenuPlace {
    // NameBase is the base passed to FreeComponentName. Before lists the top-level captions this
    // kind's menu is inserted in front of.
    const char *NameBase;
    QStringList Before;
};

// The order is Settings, Calibration, Options, Help. Each kind lists every caption after it, so
// its menu lands before the first one present even when its direct neighbour is absent. Example:
// htCalibration with only "Options" and "Help" in the bar goes in front of "Options". htOptions,
// and any value not in the switch, reach the last return.
KindMenuPlace PlaceOf(THighlightType kind) {
    switch (kind) {
    case htSettings:
        return {"Settings",
                {MenuText("&Calibration"), MenuText("&Options"),
                 MenuText(QT_TRANSLATE_NOOP("Menu", "&Help"))}};
    case htCalibration:
        return {"Calibration", {MenuText("&Options"), MenuText("&Help")}};
    case htOptions:
        break;
    }
    return {"Options", {MenuText("&Help")}};
}

// Kind menus are found and made by this caption, never by component name.
String KindCaption(THighlightType kind) {
    return MenuText(StyleOf(kind).MenuCaption);
}
} // namespace

// Answers the first top-level item with the kind's caption; null while FMainMenu is unset, before
// ListInMenu has found the board's menu.
TMenuItem *TBoardHighlight::KindMenu() const {
    if (!FMainMenu) return nullptr;
    const String caption = KindCaption(FHighlightKind);
    TMenuItem *root = FMainMenu->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == caption) return root->Items(i);
    return nullptr;
}

// The outputs are written only on a match, so callers must not read them after a null result.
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

// FMainMenu must be set. The entry belongs to the menu's owner under a name free there, and its
// click goes to this circle, the group member that made it.
TMenuItem *TBoardHighlight::CreateMenuEntry() {
    TComponent *owner = FMainMenu->Owner();
    auto *entry = new TMenuItem(owner);
    entry->SetCaption(FTitleText);
    entry->SetName(FreeComponentName(owner, FItemNameBase));
    entry->OnClick = Method(this, &TBoardHighlight::MenuItemClick);
    return entry;
}

// FListed is set only once a menu is found, so a circle on a board without a Menu tries again on
// its next paint.
void TBoardHighlight::ListInMenu() {
    if (FListed) return;
    const TBoardImage *board = BoardParent();
    FMainMenu = board ? board->Menu : nullptr;
    if (!FMainMenu) return;
    FListed = true;
    AddMenuEntry();
}

// An entry already captioned with the title was made by another group member, so each group gets
// one entry. An empty title still creates the kind menu but adds no entry.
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
    // The end of the bar, when none of the Before captions is present.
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

// A checked entry closes the group's popup. An unchecked one imitates the pointer entering, a
// click and the pointer leaving; because Pin marks the popup pinned, the leave keeps it open.
void TBoardHighlight::MenuItemClick(TObject *Sender) {
    if (const TMenuItem *item = ExactlyAs<TMenuItem>(Sender); item && item->Checked()) {
        // A checked entry closes the group's popup, whoever built it.
        if (FPopup) {
            FPopup->Close();
            return;
        }
        // Only a member holding a popup is called, and it takes the FPopup branch, so the
        // forwarding goes one level deep.
        if (BoardParent())
            for (TBoardHighlight *member : Group(true))
                if (member->FPopup) member->MenuItemClick(Sender);
        return;
    }
    Perform(CM_MOUSEENTER, 0, 0);
    Pin();
    Perform(CM_MOUSELEAVE, 0, 0);
}

// The index wraps both ways. Example: 4 entries, index 0, step -1 gives ((0 - 1) % 4 + 4) % 4 = 3.
// At most count candidates are tried, and the last one is the current entry itself.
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
    // The current popup closes, and its entry is unchecked, before the next one opens. The
    // target's handler receives this circle rather than a menu item, so it always takes the
    // opening path.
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
