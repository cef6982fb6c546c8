/*
 * Builds the card-list window: a bold Tahoma text box and a Close button whose click handler comes
 * from the caller. The window is fitted once around them, then anchored so the box grows with the
 * window.
 */
#include "SetupCtrls/PCIForm.h"

#include "SetupCtrls/TextWindowParts.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"

TPCIForm::TPCIForm(TComponent *AOwner, const String &cardName, TNotifyEvent closeClick)
    : TForm(AOwner) {
    SetName(QStringLiteral("PCIForm"));
    // With card name "ABC" the caption reads "ABC Cards installed".
    SetCaption(tr("%1 Cards installed").arg(cardName));
    SetFormStyle(fsStayOnTop);
    Position = poDefault;
    Show();

    PCIMemo = CreateTextMemo(this, "PCIMemo", "Cards installed");
    TFont font = PCIMemo->Font();
    font.Name = QStringLiteral("Tahoma");
    font.SetSize(10);
    font.Style = fsBold;
    PCIMemo->SetFont(font);
    // Centred on the outer width, so one pixel left of the client's centre after fitting.
    CloseButton = CreateCloseButton(this, (Width() - kCloseButtonWidth) / 2, std::move(closeClick));

    SetAutoSize(true);
    SetAutoSize(false);
    PCIMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    CloseButton->SetAnchors(akBottom);
}
