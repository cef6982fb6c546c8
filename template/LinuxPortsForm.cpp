#include "template/LinuxPortsForm.h"

#include "vcl/Button.h"
#include "vcl/Dialogs.h"
#include "vcl/Memo.h"
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <utility>

namespace {
constexpr int kMemoWidth = 520;
constexpr int kMemoHeight = 260;
constexpr int kButtonWidth = 90;
constexpr int kMargin = 8;

String Q(const std::string &text) {
    return QString::fromStdString(text);
}
} // namespace

TLinuxPortsForm::TLinuxPortsForm(TComponent *AOwner, const String &caption, const String &text,
                                 const String &saveText, std::function<String()> testPorts)
    : TForm(AOwner)
    , FText(text)
    , FSaveText(saveText)
    , FTestPorts(std::move(testPorts)) {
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

    const int buttonsTop = kMargin * 2 + kMemoHeight;
    CloseButton = new TButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetCaption(QStringLiteral("Close"));
    CloseButton->Cancel = true;
    CloseButton->SetBounds(kMargin + kMemoWidth - kButtonWidth, buttonsTop, kButtonWidth, 25);
    CloseButton->OnClick = Method(this, &TLinuxPortsForm::CloseButtonClick);
    CloseButton->SetParent(this);
    if (!saveText.isEmpty()) {
        SaveButton = new TButton(this);
        SaveButton->SetName(QStringLiteral("SaveButton"));
        SaveButton->SetCaption(QStringLiteral("Save as..."));
        SaveButton->SetBounds(CloseButton->Left() - kMargin - kButtonWidth, buttonsTop,
                              kButtonWidth, 25);
        SaveButton->OnClick = Method(this, &TLinuxPortsForm::SaveButtonClick);
        SaveButton->SetParent(this);
    }
    if (FTestPorts) {
        TestButton = new TButton(this);
        TestButton->SetName(QStringLiteral("TestButton"));
        TestButton->SetCaption(QStringLiteral("Test ports"));
        TestButton->SetBounds(CloseButton->Left() - kMargin - kButtonWidth, buttonsTop,
                              kButtonWidth, 25);
        TestButton->OnClick = Method(this, &TLinuxPortsForm::TestButtonClick);
        TestButton->SetParent(this);
    }
    SetClientSize(kMargin * 2 + kMemoWidth, buttonsTop + 25 + kMargin);
}

void TLinuxPortsForm::SaveButtonClick(TObject *) {
    const String path =
        PromptForSaveFileName(Widget(), QStringLiteral("Save the lines for /etc/serial.conf"),
                              QDir::home().filePath(QStringLiteral("serial.conf")));
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(FSaveText.toUtf8()) != FSaveText.toUtf8().size() || !file.flush())
        ShowMessageBox(Widget(), QStringLiteral("The lines could not be saved to ") + path + u'.',
                       QStringLiteral("Warning"), MB_ICONWARNING, file.errorString());
}

void TLinuxPortsForm::CloseButtonClick(TObject *) {
    Close();
}

void TLinuxPortsForm::TestButtonClick(TObject *) {
    // Each port takes a moment at most; the outcome goes under the check it completes.
    const QCursor busy(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(busy);
    const String outcome = FTestPorts();
    QGuiApplication::restoreOverrideCursor();
    PortsMemo->SetText(FText + QStringLiteral("\n\n") + outcome);
    // Show the outcome from its first line; a plain text edit scrolls by paragraphs.
    if (auto *edit = qobject_cast<QPlainTextEdit *>(PortsMemo->Widget()))
        edit->verticalScrollBar()->setValue(static_cast<int>(FText.count(u'\n')) + 2);
}

String SerialConfText(const LinuxPortPlan &plan) {
    QStringList lines;
    for (const SerialConfEntry &entry : plan.entries)
        lines << Q(SerialConfLine(entry));
    return lines.join(u'\n') + u'\n';
}

String LinuxPortsPlanText(const LinuxHandOff &handOff) {
    const LinuxPortPlan &plan = handOff.plan;
    const PortChecks &checks = handOff.checks;
    const BaudClock other = OtherClock(plan.clock);
    QStringList text{Q(ClockAssumption(plan.clock)) +
                         QStringLiteral("; choose %1 under \"Baud Clock Rate\" if its X8 jumper "
                                        "is %2.")
                             .arg(Q(BaudClockName(other)), other == BaudClock::X8
                                                               ? QStringLiteral("fitted")
                                                               : QStringLiteral("not fitted")),
                     QString(), QStringLiteral("The card's ports as Linux will see them:")};
    for (int port = 0; port < kPortCount; ++port) {
        const SerialConfEntry &entry = plan.entries[port];
        text << QStringLiteral("Port %1: %2, base %3, IRQ %4")
                    .arg(QChar(PortLetter(port)), Q(SerialDevicePath(entry.device)),
                         Q(ToHex(entry.port, 3)), Q(IrqText(entry.irq)));
    }
    text << QString() << QStringLiteral("Lines for /etc/serial.conf (Debian's setserial package):");
    text << SerialConfText(plan).trimmed();
    for (const PortConflict &conflict : checks.conflicts)
        text << QString() << QStringLiteral("Warning: ") + Q(conflict.message);
    for (const std::string &note : checks.coverage)
        text << QString() << QStringLiteral("Note: ") + Q(note);
    text << QString() << QStringLiteral("What is left to do:");
    int step = 0;
    for (const std::string &line : plan.steps)
        text << QStringLiteral("%1. %2").arg(++step).arg(Q(line));
    text << QStringLiteral("%1. After the restart, \"Check Linux ports\" in this popup says "
                           "whether the kernel has every port, and its \"Test ports\" sends "
                           "data through each.")
                .arg(++step);
    for (const std::string &note : plan.notes)
        text << QString() << QStringLiteral("Note: ") + Q(note);
    if (!handOff.serialConfUnreadable.empty())
        text << QString()
             << QStringLiteral("Note: the devices /etc/serial.conf names could not be read (") +
                    Q(handOff.serialConfUnreadable) + QStringLiteral(").");
    return text.join(u'\n');
}

String KernelPortsCheckText(const std::vector<KernelPortCheck> &checks,
                            const std::vector<std::string> &notes) {
    QStringList text;
    int waiting = 0;
    for (size_t index = 0; index < checks.size(); ++index) {
        const KernelPortCheck &check = checks[index];
        text << QStringLiteral("Port %1 (base %2, IRQ %3): %4")
                    .arg(QChar(PortLetter(check.port)), Q(ToHex(check.base, 3)),
                         Q(IrqText(check.irq)), Q(check.message));
        if (!check.clockNote.empty()) text << QStringLiteral("    Note: ") + Q(check.clockNote);
        if (check.state == KernelPortState::Ready) continue;
        ++waiting;
        // A step that concerns several ports is said once, under the first of them.
        const std::string together = PortsSharingFix(checks, index);
        if (together.empty()) continue;
        text << QStringLiteral("    To do") +
                    (together.size() > 1 ? QStringLiteral(" (") + Q(PortsNamed(together)) + u')'
                                         : QString()) +
                    QStringLiteral(": ") + Q(check.fix);
    }
    text << QString()
         << (waiting == 0 ? QStringLiteral("All eight ports are ready.")
                          : QStringLiteral("%1 of the eight ports not ready yet.").arg(waiting));
    for (const std::string &note : notes)
        text << QStringLiteral("Note: ") + Q(note);
    return text.join(u'\n');
}

String SelfTestText(const std::vector<PortSelfTest> &tests) {
    QStringList text{QStringLiteral("Loopback test (nothing leaves the connectors):")};
    for (const PortSelfTest &test : tests) {
        text << QStringLiteral("Port %1 (%2, base %3, IRQ %4): %5")
                    .arg(QChar(PortLetter(test.port)),
                         test.device ? Q(SerialDevicePath(*test.device))
                                     : QStringLiteral("no device"),
                         Q(ToHex(test.base, 3)), Q(IrqText(test.irq)), Q(test.message));
        if (!test.clockNote.empty()) text << QStringLiteral("    Note: ") + Q(test.clockNote);
    }
    const SelfTestSummary summary = SummarizeSelfTests(tests);
    text << QString()
         << (summary.AllPassed()
                 ? QStringLiteral("All eight ports passed.")
                 : QStringLiteral("%1 of the eight ports passed, %2 failed, %3 not tested, %4 "
                                  "skipped.")
                       .arg(summary.passed)
                       .arg(summary.failed)
                       .arg(summary.notTested)
                       .arg(summary.skipped));
    return text.join(u'\n');
}
