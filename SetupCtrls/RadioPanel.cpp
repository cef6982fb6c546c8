#include "RadioPanel.h"

#include "TwoJumper.h"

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
    if (InPopup) SetAnchors(anchors);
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

void TRadioPanel::PaintWindow(TCanvas &canvas) {
    // In a layout designer the panel gets out of the way once, after its first paint.
    if (Designing() && !DesignHidden) {
        SetVisible(false);
        DesignHidden = true;
    }
    TCustomPanel::PaintWindow(canvas);
}
