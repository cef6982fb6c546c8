#include "template/MainForm.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/TechForm.h"
#include "card/ControlBase.h"
#include "drivers/PortIO.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"
#include <QFileInfo>
#include <QTextStream>

String StripLeadingZeros(const String &text) {
    qsizetype first = 0;
    while (first < text.size() && text[first] == u'0')
        ++first;
    return text.mid(first);
}

TMainForm::TMainForm(TComponent *AOwner)
    : TForm(AOwner) {
    LoadLayout();
    OnCloseQuery = Method(this, &TMainForm::FormCloseQuery);
}

void TMainForm::FormCreate(TObject *) {
    // The header is part of the first frame; the help windows, which show later, are made
    // once the window is on screen and the program is idle.
    SetSup->BuildHeader();
    Application->OnIdle = Method(SetSup, &TSetupSupporter::ApplicationIdle);
    // Selecting from code raises no change event; the stored jumpers already match.
    ClockCombo->SetItemIndex(0);
    DFCombo->SetItemIndex(0);
    TFont ditto = DittoLabel->Font();
    ditto.Style = fsBold;
    DittoLabel->SetFont(ditto);
    // A simulated card is never taken for the real one; the program's own texts stay. The
    // popups are narrow: the file's name without its folder.
    const std::string simulated = CurrentCardSession().Records().simulatedCard;
    if (!simulated.empty())
        BoardImage1->PopupStatus =
            simulated == kSimulatedInMemory
                ? tr("Simulated card (in memory)")
                : tr("Simulated card: %1")
                      .arg(QFileInfo(QString::fromStdString(simulated)).fileName());
    ProbePortDriver();
}

void TMainForm::ProbePortDriver() {
    if (InPortB(kDriverProbePort) != kDriverMissing) return;
    const String problem = QString::fromStdString(CurrentCardSession().Problem());
    if (!problem.isEmpty()) QTextStream(stderr) << "Settings: " << problem << Qt::endl;
    // The answer does not matter: the program starts the same way after either button.
    Application->MessageBox(tr("ORVANTNT.SYS not detected. Please copy ORVANTNT.SYS "
                               "into [NT]/system32/drivers and re-run this setup "
                               "program."),
                            tr("Warning"), MB_OKCANCEL, problem);
}

void TMainForm::Exit2Click(TObject *) {
    Close();
}

// The help windows are built by the setup supporter; until they exist these do nothing.
void TMainForm::Howtousethisprogram1Click(TObject *) {
    if (SetSup->HelpForm) SetSup->HelpForm->Show();
}

void TMainForm::TechnicalSupport1Click(TObject *) {
    if (SetSup->TechForm) SetSup->TechForm->Show();
}

void TMainForm::BaseEditChange(TObject *) {
    const std::optional<uint32_t> typedValue = TryReadHex(BaseEdit->Text());
    if (!typedValue) {
        // Shown only by the colour; jumpers and feedback keep the last readable address.
        BaseEdit->SetParentColor(true);
        return;
    }
    const uint32_t address = *typedValue & kJumperAddressMask;
    const String typed = StripLeadingZeros(Trim(BaseEdit->Text())).toUpper();
    const String actual = HexText(address, 1);
    BaseLabelFeedback->SetCaption(typed != actual ? tr("Actual: %1").arg(actual) : String());

    // A closed jumper makes its address bit 0.
    BaseJumper5A->SetClosed(!(address & (1u << 5)));
    BaseJumper6A->SetClosed(!(address & (1u << 6)));
    BaseJumper7A->SetClosed(!(address & (1u << 7)));
    BaseJumper8A->SetClosed(!(address & (1u << 8)));
    BaseJumper9A->SetClosed(!(address & (1u << 9)));
    BaseEdit->SetColor(clWindow);
    BaseJumper8B->SetClosed(BaseJumper8A->Closed());
    BaseJumper9B->SetClosed(BaseJumper9A->Closed());
}

void TMainForm::BaseJumperClick(TObject *) {
    const TTwoJumper *jumpers[] = {BaseJumper5A, BaseJumper6A, BaseJumper7A, BaseJumper8A,
                                   BaseJumper9A};
    uint32_t address = 0;
    for (int bit = 5; bit <= 9; ++bit)
        if (!jumpers[bit - 5]->Closed()) address |= 1u << bit;
    // Always a new text, so BaseEditChange runs and brings the copies and colour along.
    BaseEdit->SetText(HexText(address, 1));
}

void TMainForm::ClockJumperClick(TObject *) {
    ClockCombo->SetItemIndex(ClockJumper->Closed() ? 1 : 0);
}

void TMainForm::ClockComboChange(TObject *) {
    ClockJumper->SetClosed(ClockCombo->ItemIndex() != 0);
}

void TMainForm::DFJumperAClick(TObject *) {
    DFCombo->SetItemIndex(DFJumperA->Closed() ? 1 : 0);
    DFJumperB->SetClosed(DFJumperA->Closed());
}

void TMainForm::DFComboChange(TObject *) {
    DFJumperA->SetClosed(DFCombo->ItemIndex() != 0);
    DFJumperB->SetClosed(DFJumperA->Closed());
}
