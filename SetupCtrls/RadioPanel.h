#pragma once
// TRadioPanel: the information panel of one spot of the card. It holds that spot's
// controls and its explanatory text (Lines), waits hidden on the main window, and is moved
// for good into the popup of the highlight that shows it. With RadioEnabled its jumpers
// form a radio group.

#include "ExtCtrls.h"
#include "JumperHost.h"
#include <QStringList>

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
    // The popup's read-only text box showing Lines; owned by the popup.
    TMemo *StatusMemo = nullptr;
    int MemoHeight = 58;
    bool DesignHidden = false;

    // Handed to the popup window when it is built.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // The anchors the panel takes once it sits in its popup.
    TAnchors FinalAnchors() const { return FFinalAnchors; }
    void SetFinalAnchors(TAnchors anchors);
    bool InPopup = false;

protected:
    void PaintWindow(TCanvas &canvas) override;

private:
    bool FRadioEnabled = false;
    QStringList FLines;
    TAnchors FFinalAnchors = akLeft | akTop;
};
