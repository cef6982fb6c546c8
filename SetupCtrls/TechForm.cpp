#include "TechForm.h"

#include "Memo.h"
#include "StdCtrls.h"

TTechForm::TTechForm(TComponent *AOwner, const String &supportText, TNotifyEvent closeClick)
    : TForm(AOwner) {
    SetName(QStringLiteral("TechForm"));
    SetCaption(QStringLiteral("Technical Support"));
    SetFormStyle(fsStayOnTop);
    Position = poDefault;

    TechMemo = new TMemo(this);
    TechMemo->SetName(QStringLiteral("TechMemo"));
    TechMemo->SetBounds(8, 8, 305, 89);
    TechMemo->SetReadOnly(true);
    TechMemo->SetScrollBars(ssVertical);
    TechMemo->SetWordWrap(true);
    TechMemo->SetParent(this);
    TechMemo->SetText(supportText);

    CloseButton = new TButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetBounds(165, 105, 73, 25);
    CloseButton->Cancel = true;
    CloseButton->SetCaption(QStringLiteral("Close"));
    CloseButton->SetTabOrder(0);
    CloseButton->OnClick = std::move(closeClick);
    CloseButton->SetParent(this);

    SetAutoSize(true);
    SetAutoSize(false);
    TechMemo->SetAnchors(akLeft | akTop | akRight | akBottom);
    CloseButton->SetLeft((ClientWidth() - 73) / 2);
    CloseButton->SetAnchors(akBottom);
}
