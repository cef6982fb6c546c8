#pragma once
// TPopupForm: the small stay-on-top tool window in which a highlight shows its
// information panel, with the panel's text, Previous/Next/Done and a status bar. Built
// once by its highlight (its owner) and hidden, never destroyed, when closed.

#include "Form.h"

class TBoardHighlight;
class TStatusBar;

class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TPopupForm"); }

    TStatusBar *PopupStatus = nullptr;
    TBoardHighlight *FHighlight = nullptr;
    bool FCloseOnLeave = false;

protected:
    void WndProc(TMessage &message) override;

private:
    void HandleActivate(TMessage &message);
    void HandleMouseLeave();
};
