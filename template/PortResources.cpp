// The port resources of the card: reading the ports' base addresses from its
// configuration registers, choosing bases and IRQs, and writing them back.

#include "template/PortResources.h"

#include "card/ConfigRegisters.h"
#include "card/PortConfiguration.h"
#include "template/LinuxPortsCheckForm.h"
#include "template/LinuxPortsForm.h"
#include "template/MainForm.h"
#include "vcl/Application.h"
#include "vcl/Clock.h"
#include "vcl/KeyCodes.h"
#include "vcl/SysUtils.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace {

// Keeps both buttons off while the registers are read or written, whatever way that ends.
class CardInUse {
public:
    CardInUse(bool &flag, TButton *first, TButton *second)
        : FFlag(flag)
        , FButtons{first, second} {
        FFlag = true;
        for (TButton *button : FButtons)
            button->SetEnabled(false);
    }
    ~CardInUse() {
        for (TButton *button : FButtons)
            button->SetEnabled(true);
        FFlag = false;
    }
    // A copy's destructor would turn the buttons on and clear the flag while the card is still in
    // use.
    CardInUse(const CardInUse &) = delete;
    CardInUse &operator=(const CardInUse &) = delete;

private:
    // A reference: here it is TMainForm's FUsingCard, which both click handlers and FormCloseQuery
    // read, so it must outlive this object.
    bool &FFlag;
    std::array<TButton *, 2> FButtons;
};

// While a sequence waits for another program to finish with the card: the windows keep
// painting, a busy cursor shows, and after a moment a box says why, with Cancel. Closing
// the main window gives the wait up too.
class CardWaitIndicator {
public:
    // Hands the session StillWaiting as its waiting callback. The destructor removes that callback
    // before deleting the box, so no later wait calls back into a destroyed indicator.
    CardWaitIndicator(CardSession &card, QWidget *window, const bool &closeRequested)
        : FCard(card)
        , FWindow(window)
        , FCloseRequested(closeRequested) {
        // The lambda captures this, which is why copying is deleted below.
        FCard.SetWaiting([this](int waitedMs) { return StillWaiting(waitedMs); });
    }
    ~CardWaitIndicator() {
        FCard.SetWaiting({});
        delete FBox;
        // Restored only when it was set, so Qt's stack of override cursors stays balanced.
        if (FCursorShown) QGuiApplication::restoreOverrideCursor();
    }
    CardWaitIndicator(const CardWaitIndicator &) = delete;
    CardWaitIndicator &operator=(const CardWaitIndicator &) = delete;

private:
    // A lock that comes at once shows nothing.
    static constexpr int kCursorAfterMs = 100;
    static constexpr int kBoxAfterMs = 500;

    // Called by the session with the milliseconds waited so far; returns whether to go on waiting.
    // Example: at 120 ms the busy cursor appears, and at 500 ms the box appears; later calls show
    // neither again. It returns false once the main window has asked to close or Cancel was
    // pressed.
    bool StillWaiting(int waitedMs) {
        if (waitedMs >= kCursorAfterMs && !FCursorShown) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            FCursorShown = true;
        }
        if (waitedMs >= kBoxAfterMs && !FBox) {
            // A range of 0 to 0 makes Qt show a busy indicator rather than a percentage. The box
            // is parented to the window but deleted by the destructor.
            FBox = new QProgressDialog(
                TMainForm::tr("Another program is using the card's configuration registers. "
                              "Waiting until it has finished..."),
                TMainForm::tr("Cancel"), 0, 0, FWindow);
            FBox->setWindowTitle(TMainForm::tr("Waiting for the Card"));
            // Nothing else may start a sequence meanwhile: only the box takes input.
            FBox->setWindowModality(Qt::ApplicationModal);
            // Shows at once: the half-second delay is already counted by kBoxAfterMs.
            FBox->setMinimumDuration(0);
            FBox->show();
        }
        // Before the box shows, input would reach windows that could start another sequence.
        QCoreApplication::processEvents(FBox ? QEventLoop::AllEvents
                                             : QEventLoop::ExcludeUserInputEvents);
        // FCloseRequested is the form's FCloseWhenCardDone, which FormCloseQuery may set during
        // processEvents above, so a close ends the wait on the next call.
        return !FCloseRequested && !(FBox && FBox->wasCanceled());
    }

    CardSession &FCard;
    QWidget *FWindow;
    const bool &FCloseRequested;
    QProgressDialog *FBox = nullptr;
    bool FCursorShown = false;
};
} // namespace

// Each call builds a fresh set of callables; the last two reach the global Application, which must
// exist whenever the pacing is used.
RegisterPacing ApplicationRegisterPacing() {
    return {GetTickCount, [] { Application->ProcessMessages(); },
            [](uint32_t maxWaitMs) { Application->WaitForMessages(maxWaitMs); }};
}

// Index i is port i, A to H; PortSpinners and FBaseLinks keep the same order, and every loop below
// relies on it.
std::array<TEdit *, 8> TMainForm::PortBaseEdits() const {
    return {BaseEditA, BaseEditB, BaseEditC, BaseEditD, BaseEditE, BaseEditF, BaseEditG, BaseEditH};
}

std::array<TUpDown *, 8> TMainForm::PortSpinners() const {
    return {BaseUDA, BaseUDB, BaseUDC, BaseUDD, BaseUDE, BaseUDF, BaseUDG, BaseUDH};
}

// Pairs edit i with spinner i for each slot of FBaseLinks, so each can be found from the other.
void TMainForm::LinkBaseEditsToSpinners() {
    const auto edits = PortBaseEdits();
    const auto spinners = PortSpinners();
    for (size_t i = 0; i < FBaseLinks.size(); ++i)
        FBaseLinks[i] = {edits[i], spinners[i]};
}

// Null slots are skipped, so a null sender never matches an unlinked entry; nullptr means the
// sender is no port's spinner, and the handlers then do nothing.
TEdit *TMainForm::LinkedBaseEdit(const TObject *spinner) const {
    for (const PortBaseLink &link : FBaseLinks)
        if (link.spinner && link.spinner == spinner) return link.edit;
    return nullptr;
}

TUpDown *TMainForm::LinkedSpinner(const TObject *edit) const {
    for (const PortBaseLink &link : FBaseLinks)
        if (link.edit && link.edit == edit) return link.spinner;
    return nullptr;
}

void TMainForm::COMBasePanelEnter(TObject *) {
    LinkBaseEditsToSpinners();
}

// Flips every child of the panel, so what was shown hides and what was hidden shows. It is called
// once after a successful read and once after a successful write; two calls restore the first
// view.
void TMainForm::ToggleCOMBaseView() {
    for (int i = 0; i < COMBasePanel->ControlCount(); ++i) {
        TControl *control = COMBasePanel->Controls(i);
        control->SetVisible(!control->Visible());
    }
}

// Boxes open over the panel's top-level window; the result is the button pressed, compared with
// IDOK by the callers.
int TMainForm::AskOnPanel(const String &text, const String &caption, uint32_t flags,
                          const String &informative) {
    return ShowMessageBox(COMBasePanel->Widget()->window(), text, caption, flags, informative);
}

// A '*' anywhere marks a setting never chosen: after a read each base edit holds "***" until its
// spinner moves. Warns and returns false in that case.
bool TMainForm::CheckSetting(const String &text, const String &what) {
    if (!text.contains(u'*')) return true;
    AskOnPanel(TMainForm::tr("Error: %1 is invalid.").arg(what), TMainForm::tr("Invalid Setting"),
               MB_ICONWARNING);
    return false;
}

// Throws on text that is not hex; Button1Click calls it before any guard is built, so nothing is
// read and the buttons stay as they were.
uint32_t TMainForm::TypedControlBase() const {
    const String baseText = BaseEdit->Text();
    const std::optional<uint32_t> base = TryReadHex(baseText);
    if (!base)
        throw EConvertError(
            TMainForm::tr("\"%1\" is not a valid hexadecimal value.").arg(baseText));
    return *base;
}

// True only for Done and Differs: a Differs write did reach the card, and ReportWrittenResources
// words it. Every other status has been reported to the user, or was the user's own Cancel, and
// stops the caller.
bool TMainForm::ReportCardOutcome(const CardOutcome &outcome, const String &nothingDone,
                                  const String &baseText) {
    const String message = QString::fromStdString(outcome.message);
    switch (outcome.status) {
    case CardStatus::Done:
    case CardStatus::Differs:
        return true;
    case CardStatus::Refused:
        // A base the jumpers cannot give would send register numbers to another device.
        AskOnPanel(TMainForm::tr("Error: control base address %1 is invalid.").arg(baseText),
                   TMainForm::tr("Invalid Setting"), MB_ICONWARNING, message);
        return false;
    case CardStatus::DriverMissing:
        AskOnPanel(TMainForm::tr("ORVANTNT.SYS not detected. %1").arg(nothingDone),
                   TMainForm::tr("Warning"), MB_ICONWARNING, message);
        return false;
    case CardStatus::Busy:
    case CardStatus::Failed:
        AskOnPanel(message, TMainForm::tr("Warning"), MB_ICONWARNING);
        return false;
    case CardStatus::Cancelled: // the user's own choice: nothing to tell
        return false;
    }
    return false;
}

// The block around ReadCard ends both guards before any message box shows. That turns the buttons
// back on, restores the cursor and deletes the wait box.
void TMainForm::Button1Click(TObject *) {
    if (FUsingCard) return;
    // The spinner changes below need the links even when the focus never entered the panel.
    LinkBaseEditsToSpinners();
    if (AskOnPanel(TMainForm::tr("The setup program will now try to access the card. Only "
                                 "continue if the base address has been set correctly(Settings "
                                 "| Base Address) and the card is installed."),
                   TMainForm::tr("Access Warning"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const uint32_t base = TypedControlBase();
    CardReading reading;
    {
        const CardInUse inUse(FUsingCard, Button1, Button2);
        // Built after CardInUse, so it is destroyed first: the callback is gone before FUsingCard
        // is cleared.
        const CardWaitIndicator waiting(CurrentCardSession(), COMBasePanel->Widget()->window(),
                                        FCloseWhenCardDone);
        reading = ReadCard(CurrentCardSession(), base, kPortBaseRegisterCount);
    }
    // FormCloseQuery refused a close during the read; now that the card is free the window closes,
    // and the outcome goes unreported.
    if (FCloseWhenCardDone) {
        Close();
        return;
    }
    // The session allowed the base: the write goes there.
    if (reading.status != CardStatus::Refused) FConfigBase = static_cast<uint16_t>(base);
    // Showing 2A8 for every port of a card that was never read would be worse than nothing.
    if (!ReportCardOutcome(reading, TMainForm::tr("Nothing has been read from the card."),
                           BaseEdit->Text()))
        return;
    // An earlier write stopped part-way: the warning shows, but the read values are still used.
    if (reading.interrupted)
        AskOnPanel(QString::fromStdString(DescribeInterruptedWrite(*reading.interrupted)),
                   TMainForm::tr("Warning"), MB_ICONWARNING);
    ToggleCOMBaseView();
    // What WriteNotes later checks the next write against.
    FCardBases = CurrentPortBases(reading.registers);
    FInterruptedAtRead = reading.interrupted;

    const auto spinners = PortSpinners();
    // Each spinner starts at the port's present base. Every edit is reset to "***", so each port
    // must be chosen anew for Button2Click's check.
    for (size_t i = 0; i < spinners.size(); ++i)
        spinners[i]->SetPosition(
            static_cast<int16_t>(DecodePort(reading.registers, static_cast<int>(i)).address));
    // Every port must be chosen anew before the resources can be written.
    for (TEdit *edit : PortBaseEdits())
        edit->SetText(QString(3, u'*'));
    // With no item chosen, Button2Click refuses the write until each IRQ list has one.
    for (TComboBox *list : {IRQComboA, IRQComboB, IRQComboC, IRQComboD, IRQComboEFGH})
        list->SetItemIndex(-1);
}

// Only the edit's text is clamped to kLowestPortBase to kHighestPortBase, as three hex digits; the
// spinner's position and the allow flag are left as they came.
void TMainForm::BaseUDChangingEx(TObject *Sender, bool &, int16_t NewValue, TUpDownDirection) {
    TEdit *edit = LinkedBaseEdit(Sender);
    if (!edit) return;
    const auto lowest = static_cast<int16_t>(kLowestPortBase);
    const auto highest = static_cast<int16_t>(kHighestPortBase);
    edit->SetText(HexText(std::clamp(NewValue, lowest, highest), 3));
}

// Steps the linked spinner by whole ports of eight addresses: arrows by one port, Page Up and Page
// Down by four. Example: at 0x300, Page Up gives 0x320 and Down gives 0x2F8. Any other key returns
// with Key untouched.
void TMainForm::BaseEditKeyDown(TObject *Sender, uint16_t &Key, TShiftState) {
    TUpDown *spinner = LinkedSpinner(Sender);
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

// The checks run in order: every base chosen, then every IRQ chosen, then no base shared. Next
// come building the register values, the confirmation with its notes, and the write under the same
// guards as a read.
void TMainForm::Button2Click(TObject *) {
    if (FUsingCard) return;
    const auto edits = PortBaseEdits();
    for (size_t i = 0; i < edits.size(); ++i)
        if (!CheckSetting(edits[i]->Text(),
                          TMainForm::tr("base address for port %1").arg(QChar(PortLetter(int(i))))))
            return;
    const std::array<std::pair<TComboBox *, const char *>, 5> irqLists{{
        {IRQComboA, QT_TR_NOOP("IRQ for port A")},
        {IRQComboB, QT_TR_NOOP("IRQ for port B")},
        {IRQComboC, QT_TR_NOOP("IRQ for port C")},
        {IRQComboD, QT_TR_NOOP("IRQ for port D")},
        {IRQComboEFGH, QT_TR_NOOP("IRQ for ports E, F, G, & H")},
    }};
    for (const auto &[list, what] : irqLists)
        if (list->ItemIndex() < 0) {
            // A lone "*" makes CheckSetting show its warning; tr translates the text that
            // QT_TR_NOOP only marked.
            CheckSetting(QString(u'*'), tr(what));
            return;
        }
    // The bases come from the spinners' positions, not from the edits' text.
    std::array<uint16_t, kPortCount> bases{};
    const auto spinners = PortSpinners();
    for (size_t i = 0; i < spinners.size(); ++i)
        bases[i] = static_cast<uint16_t>(spinners[i]->Position());
    // Two ports on one base would both answer there: neither would work.
    if (const std::optional<std::string> shared = SharedBaseError(bases)) {
        AskOnPanel(TMainForm::tr("Error: %1.").arg(QString::fromStdString(*shared)),
                   TMainForm::tr("Invalid Setting"), MB_ICONWARNING);
        return;
    }
    PortConfiguration configuration;
    configuration.bases = bases;
    for (size_t i = 0; i < irqLists.size(); ++i)
        configuration.irqs[i] = ParseIrq(irqLists[i].first->Text().toStdString()).value_or(0);
    // Computed before the question, so the write carries exactly the configuration the notes
    // describe.
    const ConfigRegisterValues values = ToRegisterValues(configuration);

    if (AskOnPanel(TMainForm::tr("The setup program will now write the port resources. If they "
                                 "conflict with another device in your system, neither may "
                                 "function once the DF jumper is removed. Are you sure you want "
                                 "to use these resources?"),
                   TMainForm::tr("Confirmation"), MB_OKCANCEL | MB_ICONQUESTION,
                   WriteNotes(configuration)) != IDOK)
        return;

    CardWriting writing;
    {
        const CardInUse inUse(FUsingCard, Button1, Button2);
        const CardWaitIndicator waiting(CurrentCardSession(), COMBasePanel->Widget()->window(),
                                        FCloseWhenCardDone);
        // The base of the last read that was not refused.
        writing = WriteCard(CurrentCardSession(), FConfigBase, values, ApplicationRegisterPacing());
    }
    if (FCloseWhenCardDone) {
        // The window was closed while the registers were written; the card is complete now.
        Close();
        return;
    }
    // The base is named with three hex digits in a refusal, e.g. 0x300 as "300".
    if (!ReportCardOutcome(writing, TMainForm::tr("Nothing has been written to the card."),
                           HexText(FConfigBase, 3)))
        return;
    ToggleCOMBaseView();
    ReportWrittenResources(writing, configuration);
}

// The check combines the bases read from the card, the Linux ports found under FCardPlaces.root,
// and any interrupted write seen at the last read.
String TMainForm::WriteNotes(const PortConfiguration &configuration) const {
    return WriteCheckText(CheckBeforeWriting(configuration, FConfigBase, FCardBases,
                                             ReadLinuxPortsState(FCardPlaces.root),
                                             FInterruptedAtRead));
}

// Blank lines separate the notes, in a fixed order: conflicts, each marked as a warning, then
// coverage, other notes, the interrupted write and the control base notes. With nothing to say the
// result is empty.
String WriteCheckText(const WriteCheck &check) {
    QStringList notes;
    for (const PortConflict &conflict : check.ports.conflicts)
        notes << TMainForm::tr("Warning: %1").arg(QString::fromStdString(conflict.message));
    for (const std::string &note : check.ports.coverage)
        notes << QString::fromStdString(note);
    for (const std::string &note : check.ports.notes)
        notes << QString::fromStdString(note);
    if (check.interrupted)
        notes << QString::fromStdString(DescribeInterruptedWrite(*check.interrupted));
    for (const std::string &note : check.controlBaseNotes)
        notes << QString::fromStdString(note);
    return notes.join(u"\n\n");
}

void TMainForm::ReportWrittenResources(const CardWriting &writing,
                                       const PortConfiguration &configuration) {
    // The card did not keep some bases: only that warning shows, with no success message and no
    // Linux plan.
    if (writing.status == CardStatus::Differs) {
        AskOnPanel(DifferingPortsText(writing.differing), TMainForm::tr("Warning"), MB_ICONWARNING);
        return;
    }
    AskOnPanel(TMainForm::tr("The resources have been written to the card. You will now need to "
                             "shut down the stack, remove the DF jumper, and start back up. Your "
                             "card will then be ready for use!"),
               TMainForm::tr("Success"), MB_ICONINFORMATION);
    // The plan uses the baud clock chosen on the form when the write succeeds.
    const LinuxHandOff handOff =
        PlanLinuxHandOff(configuration, ReadLinuxPortsState(FCardPlaces.root), ChosenBaudClock());
    ShowLinuxPorts(new TLinuxPortsForm(this, TMainForm::tr("Linux Serial Ports"),
                                       LinuxPortsPlanText(handOff), SerialConfText(handOff.plan)));
}

// differing holds register numbers 1 to 8, and index - 1 gives the port. Example: {3, 5} gives "C,
// E" in the plural sentence; {1} gives "A" in the singular one.
String DifferingPortsText(const std::vector<int> &differing) {
    QStringList ports;
    for (int index : differing)
        ports << QString(QChar(PortLetter(index - 1)));
    const bool several = ports.size() > 1;
    return (several ? TMainForm::tr("The card did not keep the base addresses written for ports "
                                    "%1. Check the control base address and the DF jumper, then "
                                    "configure the port resources again.")
                    : TMainForm::tr("The card did not keep the base address written for port %1. "
                                    "Check the control base address and the DF jumper, then "
                                    "configure the port resources again."))
        .arg(ports.join(u", "));
}

void TMainForm::ShowLinuxPorts(TForm *form) {
    // The form takes ownership of the new window; deleting a null pointer on the first call does
    // nothing.
    delete FLinuxPortsForm; // built anew for what it shows now
    FLinuxPortsForm = form;
    FLinuxPortsForm->Show();
}

BaudClock TMainForm::ChosenBaudClock() const {
    // Item 1 means X8; any other index, including -1 for none chosen, gives X1.
    return ClockCombo->ItemIndex() == 1 ? BaudClock::X8 : BaudClock::X1;
}

void TMainForm::CheckLinuxPortsClick(TObject *) {
    // After the restart the DF jumper is out and the registers no longer answer: the check
    // is against what was last written from this computer.
    const std::optional<uint32_t> base = TryReadHex(BaseEdit->Text());
    // A readable typed base wins, cut to 16 bits: 0x12300 becomes 0x2300. Text that is not hex
    // falls back to FConfigBase.
    const uint16_t controlBase = base ? static_cast<uint16_t>(*base & 0xFFFF) : FConfigBase;
    const std::optional<PortConfiguration> configuration =
        LastWrittenConfiguration(CurrentCardSession(), controlBase);
    if (!configuration) {
        AskOnPanel(TMainForm::tr("No port resources have been written to the card at %1 from "
                                 "this computer, so there is nothing to check the kernel's "
                                 "serial ports against. Write them first with \"Configure Port "
                                 "Resources...\".")
                       .arg(QString::fromStdString(ToHex(controlBase, 3))),
                   TMainForm::tr("Check Linux Ports"), MB_ICONINFORMATION);
        return;
    }
    const BaudClock clock = ChosenBaudClock();
    const KernelPortsReport report =
        CheckAfterRestart(*configuration, ReadLinuxPortsState(FCardPlaces.root), clock);
    SelfTestPlaces places{FCardPlaces.root, JoinRoot(FCardPlaces.root, "dev")};
    places.records = CurrentCardSession().Records();
    // The configuration, places and clock are captured by value, so the form can run the test long
    // after this handler returns.
    ShowLinuxPorts(
        new TLinuxPortsCheckForm(this, report, [configuration = *configuration, places, clock] {
            // A test killed outright is undone first, and said.
            PortsTestRun run;
            for (const RestoredDevice &device : RestoreAfterKilledTests(places))
                run.restored.push_back(device.message);
            run.tests = SelfTestPorts(configuration, places, clock);
            return run;
        }));
}

void TMainForm::FormCloseQuery(TObject *, bool &CanClose) {
    // Never leave the card half-written: the window closes once the sequence is done. A
    // wait for another program to finish with the card is given up.
    if (FUsingCard) {
        // Both handlers check this flag once their guarded block ends and call Close again;
        // FUsingCard is false by then, so that second query passes.
        FCloseWhenCardDone = true;
        CanClose = false;
    }
}
