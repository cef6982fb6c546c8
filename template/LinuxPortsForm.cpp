/*
 * Shows a caption and a block of text in a read-only memo with a Close button. "Save as..." is
 * added only when there is text to save, and it writes that text to a file the user picks.
 * SerialConfText turns a plan's entries into one /etc/serial.conf line each. LinuxPortsPlanText
 * builds the full explanation of a hand-off, in this order: the clock assumption, each port's
 * device, base and IRQ, the serial.conf lines, conflicts, coverage notes, the numbered steps, then
 * notes.
 */
#include "template/LinuxPortsForm.h"

#include "vcl/Button.h"
#include "vcl/Dialogs.h"
#include "vcl/Memo.h"
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {
// The memo has a fixed size. The form is the memo plus one margin on each side, 8 + 520 + 8 = 536
// wide.
constexpr int kMemoWidth = 520;
constexpr int kMemoHeight = 260;
constexpr int kButtonWidth = 90;
constexpr int kMargin = 8;

String Q(const std::string &text) {
    return QString::fromStdString(text);
}
} // namespace

TLinuxPortsForm::TLinuxPortsForm(TComponent *AOwner, const String &caption, const String &text,
                                 const String &saveText)
    : TForm(AOwner)
    , FSaveText(saveText) {
    SetName(QStringLiteral("LinuxPortsForm"));
    SetCaption(caption);
    SetFormStyle(fsStayOnTop);
    Position = poMainFormCenter;

    PortsMemo = new TMemo(this);
    PortsMemo->SetName(QStringLiteral("PortsMemo"));
    PortsMemo->SetAccessibleName(caption);
    PortsMemo->SetBounds(kMargin, kMargin, kMemoWidth, kMemoHeight);
    PortsMemo->SetReadOnly(true);
    PortsMemo->SetScrollBars(ssVertical);
    PortsMemo->SetWordWrap(true);
    PortsMemo->SetParent(this);
    PortsMemo->SetText(text);

    // The button row starts one margin below the memo, at 8 * 2 + 260 = 276.
    const int buttonsTop = kMargin * 2 + kMemoHeight;
    CloseButton = new TButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetCaption(tr("Close"));
    CloseButton->Cancel = true;
    // Close's right edge lines up with the memo's right edge: 8 + 520 - 90 = 438.
    CloseButton->SetBounds(kMargin + kMemoWidth - kButtonWidth, buttonsTop, kButtonWidth, 25);
    CloseButton->OnClick = Method(this, &TLinuxPortsForm::CloseButtonClick);
    CloseButton->SetParent(this);
    // An empty saveText leaves SaveButton null, so the form offers only Close.
    if (!saveText.isEmpty()) {
        SaveButton = new TButton(this);
        SaveButton->SetName(QStringLiteral("SaveButton"));
        SaveButton->SetCaption(tr("Save as..."));
        SaveButton->SetBounds(CloseButton->Left() - kMargin - kButtonWidth, buttonsTop,
                              kButtonWidth, 25);
        SaveButton->OnClick = Method(this, &TLinuxPortsForm::SaveButtonClick);
        SaveButton->SetParent(this);
    }
    // The height runs to the button row plus one margin: 276 + 25 + 8 = 309.
    SetClientSize(kMargin * 2 + kMemoWidth, buttonsTop + 25 + kMargin);
}

void TLinuxPortsForm::SaveButtonClick(TObject *) {
    const String path = PromptForSaveFileName(Widget(), tr("Save the lines for /etc/serial.conf"),
                                              QDir::home().filePath(QStringLiteral("serial.conf")));
    // An empty path means the user cancelled the prompt, so nothing is written.
    if (path.isEmpty()) return;
    QFile file(path);
    // Any of three failures shows the warning, with QFile's errorString as its detail: opening, a
    // short write, or the flush. Truncate replaces an existing file instead of appending to it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(FSaveText.toUtf8()) != FSaveText.toUtf8().size() || !file.flush())
        ShowMessageBox(Widget(), tr("The lines could not be saved to %1.").arg(path), tr("Warning"),
                       MB_ICONWARNING, file.errorString());
}

void TLinuxPortsForm::CloseButtonClick(TObject *) {
    Close();
}

String SerialConfText(const LinuxPortPlan &plan) {
    QStringList lines;
    for (const SerialConfEntry &entry : plan.entries)
        lines << Q(SerialConfLine(entry));
    // Entries are joined by newlines, with one newline after the last line. An empty plan gives a
    // single newline.
    return lines.join(u'\n') + u'\n';
}

String LinuxPortsPlanText(const LinuxHandOff &handOff) {
    const LinuxPortPlan &plan = handOff.plan;
    const PortChecks &checks = handOff.checks;
    // The sentence names the clock the plan did not assume. It says "fitted" when that other clock
    // is X8, and "not fitted" otherwise.
    const BaudClock other = OtherClock(plan.clock);
    QStringList text{
        Q(ClockAssumption(plan.clock)) +
            TLinuxPortsForm::tr("; choose %1 under \"Baud Clock Rate\" if its X8 jumper "
                                "is %2.")
                .arg(Q(BaudClockName(other)), other == BaudClock::X8
                                                  ? TLinuxPortsForm::tr("fitted")
                                                  : TLinuxPortsForm::tr("not fitted")),
        QString(), TLinuxPortsForm::tr("The card's ports as Linux will see them:")};
    // plan.entries is read at indices 0 to kPortCount - 1, so it must hold at least kPortCount
    // entries.
    for (int port = 0; port < kPortCount; ++port) {
        const SerialConfEntry &entry = plan.entries[port];
        text << TLinuxPortsForm::tr("Port %1: %2, base %3, IRQ %4")
                    .arg(QChar(PortLetter(port)), Q(SerialDevicePath(entry.device)),
                         Q(ToHex(entry.port, 3)), Q(IrqText(entry.irq)));
    }
    text << QString()
         << TLinuxPortsForm::tr("Lines for /etc/serial.conf (Debian's setserial package):");
    // trimmed drops the final newline SerialConfText adds, so no stray blank line appears before
    // the warnings.
    text << SerialConfText(plan).trimmed();
    for (const PortConflict &conflict : checks.conflicts)
        text << QString() << TLinuxPortsForm::tr("Warning: %1").arg(Q(conflict.message));
    for (const std::string &note : checks.coverage)
        text << QString() << TLinuxPortsForm::tr("Note: %1").arg(Q(note));
    text << QString() << TLinuxPortsForm::tr("What is left to do:");
    // Plan steps are numbered from 1, and the fixed check-after-restart step takes the next
    // number. With three plan steps, it is step 4.
    int step = 0;
    for (const std::string &line : plan.steps)
        text << QStringLiteral("%1. %2").arg(++step).arg(Q(line));
    text << TLinuxPortsForm::tr("%1. After the restart, \"Check Linux ports\" in this popup says "
                                "whether the kernel has every port, and its \"Test ports\" sends "
                                "data through each.")
                .arg(++step);
    for (const std::string &note : plan.notes)
        text << QString() << TLinuxPortsForm::tr("Note: %1").arg(Q(note));
    // This note is added only when reading /etc/serial.conf gave an error text.
    if (!handOff.serialConfUnreadable.empty())
        text << QString()
             << TLinuxPortsForm::tr("Note: the devices /etc/serial.conf names could not be read "
                                    "(%1).")
                    .arg(Q(handOff.serialConfUnreadable));
    return text.join(u'\n');
}
