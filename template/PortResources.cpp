// The port resources of the card: reading the ports' base addresses from its
// configuration registers, choosing bases and IRQs, and writing them back.

#include "Application.h"
#include "ConfigRegisters.h"
#include "KeyCodes.h"
#include "MainForm.h"
#include "SysUtils.h"
#include <QStringList>
#include <QWidget>
#include <algorithm>

uint16_t ConfigBase = 0;

namespace {
constexpr int16_t kLowestPortBase = 0x100;
constexpr int16_t kHighestPortBase = 0x3F8;
constexpr uint8_t kFirstIRQRegister = 9;
const char kPortLetters[] = "ABCDEFGH";

template <class T> T *LinkedControl(const TComponent *control) {
    return dynamic_cast<T *>(reinterpret_cast<TComponent *>(control->Tag));
}

// Keeps both buttons off while the registers are written, whatever way the write ends.
class WriteInProgress {
public:
    WriteInProgress(bool &flag, TButton *first, TButton *second)
        : FFlag(flag)
        , FButtons{first, second} {
        FFlag = true;
        for (TButton *button : FButtons)
            button->SetEnabled(false);
    }
    ~WriteInProgress() {
        for (TButton *button : FButtons)
            button->SetEnabled(true);
        FFlag = false;
    }
    WriteInProgress(const WriteInProgress &) = delete;
    WriteInProgress &operator=(const WriteInProgress &) = delete;

private:
    bool &FFlag;
    std::array<TButton *, 2> FButtons;
};
} // namespace

RegisterPacing ApplicationRegisterPacing() {
    return {GetTickCount, [] { Application->ProcessMessages(); },
            [](uint32_t maxWaitMs) { Application->WaitForMessages(maxWaitMs); }};
}

std::array<TEdit *, 8> TMainForm::PortBaseEdits() const {
    return {BaseEditA, BaseEditB, BaseEditC, BaseEditD, BaseEditE, BaseEditF, BaseEditG, BaseEditH};
}

std::array<TUpDown *, 8> TMainForm::PortSpinners() const {
    return {BaseUDA, BaseUDB, BaseUDC, BaseUDD, BaseUDE, BaseUDF, BaseUDG, BaseUDH};
}

void TMainForm::LinkBaseEditsToSpinners() {
    const auto edits = PortBaseEdits();
    const auto spinners = PortSpinners();
    for (size_t i = 0; i < spinners.size(); ++i)
        spinners[i]->Tag = reinterpret_cast<intptr_t>(static_cast<TComponent *>(edits[i]));
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->Tag = reinterpret_cast<intptr_t>(static_cast<TComponent *>(spinners[i]));
}

void TMainForm::COMBasePanelEnter(TObject *) {
    LinkBaseEditsToSpinners();
}

void TMainForm::ToggleCOMBaseView() {
    for (int i = 0; i < COMBasePanel->ControlCount(); ++i) {
        TControl *control = COMBasePanel->Controls(i);
        control->SetVisible(!control->Visible());
    }
}

int TMainForm::AskOnPanel(const String &text, const String &caption, uint32_t flags,
                          const String &informative) {
    return ShowMessageBox(COMBasePanel->Widget()->window(), text, caption, flags, informative);
}

bool TMainForm::CheckSetting(const String &text, const String &what) {
    if (!text.contains(u'*')) return true;
    AskOnPanel(QStringLiteral("Error: ") + what + QStringLiteral(" is invalid."),
               QStringLiteral("Invalid Setting"), MB_ICONWARNING);
    return false;
}

void TMainForm::Button1Click(TObject *) {
    if (FWritingRegisters) return;
    // The spinner changes below need the links even when the focus never entered the panel.
    LinkBaseEditsToSpinners();
    if (AskOnPanel(QStringLiteral("The setup program will now try to access the card. Only "
                                  "continue if the base address has been set correctly(Settings "
                                  "| Base Address) and the card is installed."),
                   QStringLiteral("Access Warning"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const String baseText = BaseEdit->Text();
    const std::optional<uint32_t> base = TryReadHex(baseText);
    if (!base)
        throw EConvertError(QStringLiteral("\"") + baseText +
                            QStringLiteral("\" is not a valid hexadecimal value."));
    ConfigBase = static_cast<uint16_t>(*base & 0xFFFF);
    ToggleCOMBaseView();

    const auto spinners = PortSpinners();
    for (size_t i = 0; i < spinners.size(); ++i) {
        const uint8_t value =
            ReadConfigRegister(CurrentPortBackend(), ConfigBase, static_cast<uint8_t>(i + 1));
        spinners[i]->SetPosition(static_cast<int16_t>(value * 8));
    }
    // Every port must be chosen anew before the resources can be written.
    for (TEdit *edit : PortBaseEdits())
        edit->SetText(QStringLiteral("***"));
    for (TComboBox *list : {IRQComboA, IRQComboB, IRQComboC, IRQComboD, IRQComboEFGH})
        list->SetItemIndex(-1);
}

void TMainForm::BaseUDChangingEx(TObject *Sender, bool &, int16_t NewValue, TUpDownDirection) {
    auto *edit = LinkedControl<TEdit>(static_cast<TComponent *>(Sender));
    if (!edit) return;
    edit->SetText(HexText(std::clamp(NewValue, kLowestPortBase, kHighestPortBase), 3));
}

void TMainForm::BaseEditKeyDown(TObject *Sender, uint16_t &Key, TShiftState) {
    auto *spinner = LinkedControl<TUpDown>(static_cast<TComponent *>(Sender));
    if (!spinner) return;
    int change = 0;
    switch (Key) {
    case VK_PRIOR:
        change = 32;
        break;
    case VK_NEXT:
        change = -32;
        break;
    case VK_UP:
        change = 8;
        break;
    case VK_DOWN:
        change = -8;
        break;
    default:
        return;
    }
    spinner->SetPosition(static_cast<int16_t>(spinner->Position() + change));
}

void TMainForm::Button2Click(TObject *) {
    if (FWritingRegisters) return;
    const auto edits = PortBaseEdits();
    for (size_t i = 0; i < edits.size(); ++i)
        if (!CheckSetting(edits[i]->Text(),
                          QStringLiteral("base address for port ") + QChar(kPortLetters[i])))
            return;
    const std::array<std::pair<TComboBox *, const char *>, 5> irqLists{{
        {IRQComboA, "IRQ for port A"},
        {IRQComboB, "IRQ for port B"},
        {IRQComboC, "IRQ for port C"},
        {IRQComboD, "IRQ for port D"},
        {IRQComboEFGH, "IRQ for ports E, F, G, & H"},
    }};
    for (const auto &[list, what] : irqLists)
        if (list->ItemIndex() < 0) {
            CheckSetting(QStringLiteral("*"), QString::fromLatin1(what));
            return;
        }
    if (AskOnPanel(QStringLiteral("The setup program will now write the port resources. If they "
                                  "conflict with another device in your system, neither may "
                                  "function once the DF jumper is removed. Are you sure you want "
                                  "to use these resources?"),
                   QStringLiteral("Confirmation"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;

    ConfigRegisterValues values{};
    const auto spinners = PortSpinners();
    for (size_t i = 0; i < spinners.size(); ++i)
        values[i] = static_cast<uint8_t>(spinners[i]->Position() / 8);
    for (size_t i = 0; i < irqLists.size(); ++i)
        values[kFirstIRQRegister - 1 + i] =
            static_cast<uint8_t>(TryReadHex(irqLists[i].first->Text()).value_or(0));

    PortBackend &ports = CurrentPortBackend();
    // Writing blind into a missing driver would end in a false "Success".
    if (ports.In(kDriverProbePort) == kDriverMissing) {
        AskOnPanel(QStringLiteral("ORVANTNT.SYS not detected. Nothing has been written to the "
                                  "card."),
                   QStringLiteral("Warning"), MB_ICONWARNING,
                   QString::fromStdString(ports.Problem()));
        return;
    }
    {
        const WriteInProgress writing(FWritingRegisters, Button1, Button2);
        WriteConfigRegisters(ports, ConfigBase, values, ApplicationRegisterPacing());
    }
    if (FCloseAfterWriting) {
        // The window was closed while the registers were written; the card is complete now.
        Close();
        return;
    }
    ToggleCOMBaseView();
    ReportWrittenResources(values);
}

void TMainForm::ReportWrittenResources(const ConfigRegisterValues &written) {
    QStringList differing;
    for (uint8_t index = 1; index <= 8; ++index)
        if (ReadConfigRegister(CurrentPortBackend(), ConfigBase, index) != written[index - 1])
            differing << QString(QChar(kPortLetters[index - 1]));
    if (!differing.isEmpty()) {
        const bool several = differing.size() > 1;
        AskOnPanel(QStringLiteral("The card did not keep the base address") +
                       (several ? QStringLiteral("es written for ports ")
                                : QStringLiteral(" written for port ")) +
                       differing.join(QStringLiteral(", ")) +
                       QStringLiteral(". Check the control base address and the DF jumper, then "
                                      "configure the port resources again."),
                   QStringLiteral("Warning"), MB_ICONWARNING);
        return;
    }
    AskOnPanel(QStringLiteral("The resources have been written to the card. You will now need to "
                              "shut down the stack, remove the DF jumper, and start back up. Your "
                              "card will then be ready for use!"),
               QStringLiteral("Success"), MB_ICONINFORMATION);
}

void TMainForm::FormCloseQuery(TObject *, bool &CanClose) {
    // Never leave the card half-written: the window closes once the writes are done.
    if (FWritingRegisters) {
        FCloseAfterWriting = true;
        CanClose = false;
    }
}
