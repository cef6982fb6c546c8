#include "PCIForm.h"

#include "Memo.h"
#include "StdCtrls.h"

TPCIForm::TPCIForm(TComponent *AOwner, const String &cardName, TNotifyEvent closeClick)
    : TForm(AOwner) {
    SetName(QStringLiteral("PCIForm"));
    SetCaption(cardName + QStringLiteral(" Cards installed"));
    SetFormStyle(fsStayOnTop);
    Position = poDefault;
    Show();

    PCIMemo = new TMemo(this);
    PCIMemo->SetName(QStringLiteral("PCIMemo"));
    PCIMemo->SetBounds(8, 8, 305, 89);
    TFont font = PCIMemo->Font();
    font.Name = QStringLiteral("Tahoma");
    font.SetSize(10);
    font.Style = fsBold;
    PCIMemo->SetFont(font);
    PCIMemo->SetReadOnly(true);
    PCIMemo->SetScrollBars(ssVertical);
    PCIMemo->SetWordWrap(true);
    PCIMemo->SetParent(this);

    CloseButton = new TButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    // Centred on the outer width, so one pixel left of the client's centre after fitting.
    CloseButton->SetBounds((Width() - 73) / 2, 105, 73, 25);
    CloseButton->Cancel = true;
    CloseButton->SetCaption(QStringLiteral("Close"));
    CloseButton->SetTabOrder(0);
    CloseButton->OnClick = std::move(closeClick);
    CloseButton->SetParent(this);

    SetAutoSize(true);
    SetAutoSize(false);
    PCIMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    CloseButton->SetAnchors(akBottom);
}
