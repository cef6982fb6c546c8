// A highlight circle on the board picture: its kind, title, group and linked information
// panel, and its looks (a resting, a lit and a glowing shade of what lies beneath it). The
// pointer and the popup are in BoardHighlightPopup.cpp, the kind menus in
// BoardHighlightMenus.cpp.

#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/Dialogs.h"
#include <algorithm>

// Each try appends 1, 2, 3 and so on to base and stops at the first name the owner has no
// component for. A null owner takes the first try at once. Example: base "Help" with "Help1" and
// "Help2" taken gives "Help3". The loop has no bound, so it ends only when a free name turns up.
String FreeComponentName(const TComponent *owner, const String &base) {
    for (int n = 1;; ++n) {
        const String name = base + QString::number(n);
        if (!owner || !owner->FindComponent(name)) return name;
    }
}

// SetHighlightType(htSettings) does fill in colour and strengths here: FHighlightKind starts as
// htOptions, so its early return for an unchanged kind does not apply.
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

// The kind's colour and three strengths come from StyleOf. An unchanged kind returns before
// Invalidate. The kind also decides the group and the kind menu the circle belongs to.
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

// The title is used three ways: as the group key and menu entry caption (FTitleText), as the popup
// caption, and as the base for the menu entry's component name.
void TBoardHighlight::SetTitle(const String &title) {
    if (title == FTitleText) return;
    FTitleText = title;
    FPopupCaption = StripAmpersands(title);
    FItemNameBase = MakeIdentifier(title);
}

// A null panel clears the link without scanning. Otherwise every other circle of the parent is
// checked, and a circle whose title or kind differs that already shows this panel refuses the
// change.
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
                    ShowMessageBox(
                        nullptr,
                        tr("%1 has already been assigned to %2.").arg(panel->Name(), other->Name()),
                        tr("Error"), MB_OK | MB_ICONERROR);
                // The old link stays; the message box appears only in the designer.
                return;
            }
            // Same-group circles already showing the panel are not asked again.
            if (!otherGroup && other->FLinkedPanel != panel) sameGroup.push_back(other);
        }
    }
    FLinkedPanel = panel;
    // At run time or while loading, the rest of the group keeps its links untouched.
    if (!Designing() || Loading()) return;
    // Each yes sets the member's link through LinkRadioPanel, which skips this scan and these
    // questions, so one change asks only once per member.
    for (TBoardHighlight *member : sameGroup)
        if (ShowMessageBox(nullptr,
                           tr("%1's RadioPanel property changed. Synchronize linked component %2?")
                               .arg(Name(), member->Name()),
                           tr("Confirm"), MB_YESNO | MB_ICONQUESTION) == IDYES)
            member->LinkRadioPanel(panel);
}

TBoardImage *TBoardHighlight::BoardParent() const {
    return ExactlyAs<TBoardImage>(Parent());
}

// Unlike SetRadioPanel, this answers empty unless the parent is exactly a board picture. Title and
// kind are compared as they stand, so circles of one kind with empty titles form one group.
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
    // In the designer the looks are rebuilt on every paint, so size and kind edits show at once.
    // At run time they are built once, at the first paint.
    if (Designing()) {
        BuildLooks();
    } else if (!FPrepared) {
        Prepare();
        FPrepared = true;
    }
    // Popup active and lit gives the glow. Exactly one of the two gives the lit look, for example
    // the pointer over the circle while its popup is not the active window. Neither gives the
    // resting look.
    const TBitmap &look = FPopupActive && FLit   ? GlowBitmap()
                          : FPopupActive != FLit ? LitBitmap()
                                                 : FRestBitmap;
    Canvas().Draw(0, 0, look);
}

// ListInMenu returns at once for a circle its board has already listed.
void TBoardHighlight::Prepare() {
    BuildLooks();
    // A circle that came after its board was first shown.
    ListInMenu();
}

// The copy comes from this control's own canvas before it draws, which holds the parent's drawing
// because of csReadsBeneath. Clearing the two flags makes the lit and glowing looks reshade from
// the new copy when next asked for.
void TBoardHighlight::BuildLooks() {
    const TRect area = Rect(0, 0, Width(), Height());
    // What the parent and the earlier siblings have drawn beneath, in this paint.
    FBeneath.SetSize(Width(), Height());
    FBeneath.Canvas().CopyRect(area, Canvas(), area);
    ShadeLook(FRestBitmap, FRestStrength, false);
    FLitShaded = FGlowShaded = false;
}

// Each look starts from a fresh copy of what lies beneath, so shadings never stack. Below 2 pixels
// in either direction the plain copy is left unshaded.
void TBoardHighlight::ShadeLook(TBitmap &look, float strength, bool glow) const {
    const int width = FBeneath.Width(), height = FBeneath.Height();
    look.SetSize(width, height);
    const TRect area = Rect(0, 0, width, height);
    look.Canvas().CopyRect(area, FBeneath.Canvas(), area);
    if (width >= 2 && height >= 2)
        ShadeEllipse(look.ScanLine(0), width, height, look.BytesPerLine(), FCircleColor, strength,
                     glow);
}

// The function is const so painting can call it; the bitmap and its flag are mutable.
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
