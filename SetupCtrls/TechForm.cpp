/*
 * Builds the stay-on-top support window from the shared memo and Close-button parts. It fills the
 * memo with the given text and leaves what Close does to the caller's handler.
 */
#include "SetupCtrls/TechForm.h"

#include "SetupCtrls/TextWindowParts.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"

TTechForm::TTechForm(TComponent *AOwner, const String &supportText, TNotifyEvent closeClick)
    : TForm(AOwner) {
    SetName(QStringLiteral("TechForm"));
    SetCaption(tr("Technical Support"));
    SetFormStyle(fsStayOnTop);
    Position = poDefault;

    TechMemo = CreateTextMemo(this, "TechMemo", "Support information");
    TechMemo->SetText(supportText);
    CloseButton = CreateCloseButton(this, 165, std::move(closeClick));

    // Sizing once to fit the children and then turning auto-size off fixes the client size. After
    // that, the anchors stretch the memo and keep the recentred button at the bottom.
    SetAutoSize(true);
    SetAutoSize(false);
    TechMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    CloseButton->SetLeft((ClientWidth() - kCloseButtonWidth) / 2);
    CloseButton->SetAnchors(akBottom);
}
