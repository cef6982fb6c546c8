#pragma once
// TPopupForm: the small stay-on-top tool window in which a highlight shows its
// information panel, with the panel's text, Previous/Next/Done and a status bar. Built
// once by its highlight (its owner) and hidden, never destroyed, when closed.

#include "vcl/Form.h"

class TBoardHighlight;
class TStatusBar;

class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TPopupForm"); }

    TStatusBar *PopupStatus = nullptr;

    // The highlight whose group this popup shows; it hears when the popup is activated.
    void AttachTo(TBoardHighlight *highlight) { FHighlight = highlight; }
    TBoardHighlight *Highlight() const { return FHighlight; }
    // The pointer went from the highlight onto the popup: leaving the popup closes it.
    void CloseWhenPointerLeaves() { FCloseOnLeave = true; }
    void StayWhenPointerLeaves() { FCloseOnLeave = false; }
    bool ClosesWhenPointerLeaves() const { return FCloseOnLeave; }

protected:
    void WndProc(TMessage &message) override;

private:
    void HandleActivate(TMessage &message);
    void HandleMouseLeave();

    TBoardHighlight *FHighlight = nullptr;
    bool FCloseOnLeave = false;
};
