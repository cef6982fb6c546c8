#pragma once
// TBoardHighlight: a translucent coloured ellipse over one spot of the card photograph.
// Entering it lights it (with its group: the circles of the same board picture with the
// same Title and kind) and shows its information panel in a popup; a click pins the
// popup. Each group is listed in a menu of its kind, which is also the tour order.

#include "SetupCtrls/KitTypes.h"
#include "vcl/Bitmap.h"
#include "vcl/Form.h"
#include "vcl/GraphicControl.h"
#include <QCoreApplication>
#include <vector>

class TBoardImage;
class TButton;
class TMainMenu;
class TMenuItem;
class TPopupForm;
class TRadioPanel;

class TBoardHighlight : public TGraphicControl {
    Q_DECLARE_TR_FUNCTIONS(TBoardHighlight)

public:
    explicit TBoardHighlight(TComponent *AOwner);
    ~TBoardHighlight() override;
    static String StaticClassName() { return QStringLiteral("TBoardHighlight"); }
    String ClassName() const override { return StaticClassName(); }

    bool CreatePopup() const { return FPopupEnabled; }
    void SetCreatePopup(bool create) { FPopupEnabled = create; }
    THighlightType HighlightType() const { return FHighlightKind; }
    void SetHighlightType(THighlightType kind);
    TRadioPanel *RadioPanel() const { return FLinkedPanel; }
    // Refused, keeping the old link, when another group's circle shows that panel.
    void SetRadioPanel(TRadioPanel *panel);
    const String &Title() const { return FTitleText; }
    void SetTitle(const String &title);
    const String &PopupCaption() const { return FPopupCaption; }
    const String &ItemNameBase() const { return FItemNameBase; }

    // The pointer notifications; wparam 1 marks one relayed by a group member.
    void HandleMouseEnter(uintptr_t wparam);
    void HandleMouseLeave(uintptr_t wparam);
    // The base click (OnClick), then Pin.
    void Click() override;
    void Pin();
    // The popup became (true) or stopped being (false) the active window.
    void SetGroupActive(bool active);
    // The popup's close event; the popup is hidden, not destroyed.
    void PopupClosed(TObject *Sender, TCloseAction &Action);
    void ShowPopup();
    void Unlight();

    // The kind menus and the tour. ListInMenu adds the circle's entry to its board's menu
    // once; the board calls it for its circles, in drawing order, before its first paint.
    void ListInMenu();
    void AddMenuEntry();
    void CheckMenuEntry(bool checked);
    void MenuItemClick(TObject *Sender);
    void PreviousClick(TObject *Sender);
    void NextClick(TObject *Sender);
    void DoneClick(TObject *Sender);

    TPopupForm *Popup() const { return FPopup; }
    bool Lit() const { return FLit; }
    bool Pinned() const { return FPinned; }
    bool PopupActive() const { return FPopupActive; }
    const TBitmap &RestBitmap() const { return FRestBitmap; }
    // Shaded when first asked for: the first hover, not the first paint.
    const TBitmap &LitBitmap() const;
    const TBitmap &GlowBitmap() const;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Button; }

protected:
    String DefaultAccessibleName() const override { return FTitleText; }
    void Paint() override;
    void WndProc(TMessage &message) override;

private:
    void Prepare();
    // Keeps what lies beneath the circle in this paint and shades the resting look from it;
    // the lit and glowing looks are shaded from it when first used.
    void BuildLooks();
    void ShadeLook(TBitmap &look, float strength, bool glow) const;
    void BuildPopup();
    // The steps of BuildPopup: the linked panel moves in (returns the memo's height), the
    // popup's place beside the picture, and the controls below the panel.
    int MovePanelInto(TPopupForm *popup);
    TPoint PopupPlace(TPoint designedPanel) const;
    TButton *AddPopupControls(TPopupForm *popup, int memoHeight);
    void PinMember();
    void LinkRadioPanel(TRadioPanel *panel) { FLinkedPanel = panel; }
    // The parent when it is exactly a board picture, else null.
    TBoardImage *BoardParent() const;
    // The circles of this one's group in the parent's child order.
    std::vector<TBoardHighlight *> Group(bool includeSelf) const;
    // This circle's kind menu and entry, found by caption; null when there is none.
    TMenuItem *KindMenu() const;
    TMenuItem *MenuEntry(int *index = nullptr, TMenuItem **kindMenu = nullptr) const;
    TMenuItem *CreateMenuEntry();
    void StepTour(int step);
    void ClosePopup();

    TBitmap FBeneath;
    TBitmap FRestBitmap;
    mutable TBitmap FGlowBitmap;
    mutable TBitmap FLitBitmap;
    mutable bool FGlowShaded = false;
    mutable bool FLitShaded = false;
    float FRestStrength = 0;
    float FGlowStrength = 0;
    float FLitStrength = 0;
    TColor FCircleColor = 0;
    THighlightType FHighlightKind = htOptions;
    bool FLit = false;
    TPopupForm *FPopup = nullptr;
    String FTitleText;
    String FPopupCaption;
    String FItemNameBase;
    TMainMenu *FMainMenu = nullptr;
    bool FPrepared = false;
    bool FListed = false;
    bool FPopupEnabled = true;
    bool FPinned = false;
    TRadioPanel *FLinkedPanel = nullptr;
    bool FPopupActive = false;
};

// A component name free in owner: base followed by the smallest number from 1 upwards.
String FreeComponentName(const TComponent *owner, const String &base);
