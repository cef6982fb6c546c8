#include "SetupCtrls/RadioPanel.h"

#include "SetupCtrls/TwoJumper.h"
#include "vcl/Form.h"
#include "vcl/Memo.h"

TRadioPanel::TRadioPanel(TComponent *AOwner)
    : TCustomPanel(AOwner) {
    SetColor(clBtnFace);
    SetAnchors(akLeft | akTop);
    // No caption: the panel's text lives in Lines.
    ShowCaption = false;
    SetBevelOuter(bvNone);
    SetBounds(Left(), Top(), 194, 100);
    SetVisible(false);
}

void TRadioPanel::SetFinalAnchors(TAnchors anchors) {
    FFinalAnchors = anchors;
    if (FInPopup) SetAnchors(anchors);
}

void TRadioPanel::MoveIntoPopup(TForm *popup) {
    SetBounds(0, 0, Width(), Height());
    SetVisible(true);
    SetParent(popup);
    SetAnchors(FFinalAnchors);
    FInPopup = true;
}

void TRadioPanel::ShowLinesIn(TMemo *memo) {
    memo->SetLines(FLines);
    FStatusMemo = memo;
}

void TRadioPanel::JumperClicked(TTwoJumper *clicked) {
    bool changed = false;
    for (int i = 0; i < ControlCount(); ++i) {
        // Exactly jumpers: derived classes keep their own behaviour.
        auto *jumper = ExactlyAs<TTwoJumper>(Controls(i));
        if (!jumper) continue;
        const bool shouldClose = jumper == clicked;
        if (jumper->Closed() != shouldClose) changed = true;
        jumper->SetClosed(shouldClose);
    }
    if (changed && OnRadioChange) OnRadioChange(clicked);
}

void TRadioPanel::BeforePaint() {
    // In a layout designer the panel gets out of the way once, as it is first painted.
    if (Designing() && !FDesignHidden) {
        SetVisible(false);
        FDesignHidden = true;
    }
}
