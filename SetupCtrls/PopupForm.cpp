/*
 * Intercepts two of the popup's messages and passes the rest to TForm. Activation is reported to
 * the attached highlight's group, and the pointer leaving closes the popup when that has been
 * asked for.
 */
#include "SetupCtrls/PopupForm.h"

#include "SetupCtrls/BoardHighlight.h"
#include "vcl/Application.h"
#include <QPoint>

TPopupForm::TPopupForm(TComponent *AOwner)
    : TForm(AOwner) {}

void TPopupForm::WndProc(TMessage &message) {
    switch (message.Msg) {
    case WM_ACTIVATE:
        HandleActivate(message);
        return;
    case CM_MOUSELEAVE:
        HandleMouseLeave();
        return;
    default:
        TForm::WndProc(message);
    }
}

void TPopupForm::HandleActivate(TMessage &message) {
    // A nonzero WParam means the window is being activated; zero means it is losing activation.
    if (FHighlight) FHighlight->SetGroupActive(message.WParam != 0);
    message.Result = 0;
}

void TPopupForm::HandleMouseLeave() {
    // Leaving one of the popup's own children keeps the pointer inside the window.
    const QPoint pointer = Application->CursorPos();
    if (!FCloseOnLeave || BoundsRect().Contains(pointer.x(), pointer.y())) return;
    Close();
}
