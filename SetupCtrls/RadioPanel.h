#pragma once
// TRadioPanel: the information panel of one spot of the card. It holds that spot's
// controls and its explanatory text (Lines), waits hidden on the main window, and is moved
// for good into the popup of the highlight that shows it. With RadioEnabled its jumpers
// form a radio group.

#include "SetupCtrls/JumperHost.h"
#include "vcl/ExtCtrls.h"
#include <QStringList>

class TForm;
class TMemo;
class TTwoJumper;

using TRadioPanelChangeEvent = std::function<void(TObject *Sender)>;

class TRadioPanel : public TCustomPanel, public TJumperHost {
public:
    explicit TRadioPanel(TComponent *AOwner);
    static String StaticClassName() { return QStringLiteral("TRadioPanel"); }
    String ClassName() const override { return StaticClassName(); }

    bool RadioEnabled() const override { return FRadioEnabled; }
    void SetRadioEnabled(bool enabled) { FRadioEnabled = enabled; }
    // Closes the clicked jumper, opens every other one, and reports a change.
    void JumperClicked(TTwoJumper *jumper) override;
    TRadioPanelChangeEvent OnRadioChange;

    // The explanatory text, one entry per line; setting copies the strings.
    const QStringList &Lines() const { return FLines; }
    void SetLines(const QStringList &lines) { FLines = lines; }
    // The height the popup gives the text box below the panel.
    int MemoHeight() const { return FMemoHeight; }
    void SetMemoHeight(int height) { FMemoHeight = height; }
    // The popup's read-only text box showing Lines, once the popup is built; owned by the
    // popup.
    TMemo *StatusMemo() const { return FStatusMemo; }

    // Handed to the popup window when it is built.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // The anchors the panel takes once it sits in its popup.
    TAnchors FinalAnchors() const { return FFinalAnchors; }
    void SetFinalAnchors(TAnchors anchors);

    // Moves the panel, shown, to the top left of the popup's client area, for good.
    void MoveIntoPopup(TForm *popup);
    bool InPopup() const { return FInPopup; }
    // Shows a copy of Lines in the popup's text box.
    void ShowLinesIn(TMemo *memo);

    // Whether a layout designer's first paint has hidden the panel.
    bool DesignHidden() const { return FDesignHidden; }

protected:
    void BeforePaint() override;

private:
    bool FRadioEnabled = false;
    QStringList FLines;
    TAnchors FFinalAnchors = akLeft | akTop;
    int FMemoHeight = 58;
    TMemo *FStatusMemo = nullptr;
    bool FInPopup = false;
    bool FDesignHidden = false;
};
