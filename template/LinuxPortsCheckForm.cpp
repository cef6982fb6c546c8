/*
 * Builds a dialog that shows each of the card's ports as the kernel report gives them: a
 * five-column table, a summary line, a memo explaining the selected port and a memo of commands to
 * copy. The constructor places the widgets from top to bottom at a running offset, then ShowCheck
 * fills the rows from FReport. "Test ports" exists only when a test callback is given; it runs the
 * callback, and ShowTests rewrites the same rows with loopback verdicts and keeps them in FTests.
 * Both fillers pass one flag per row to SelectFirstNotReady, which selects a row and calls
 * ShowSelectedPort. Selection changes also reach ShowSelectedPort through the table's signal.
 * FNotes collects the report's notes and every test run's restored lines, and it is appended under
 * whichever port is selected.
 */
#include "template/LinuxPortsCheckForm.h"

#include "vcl/Button.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontDatabase>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <utility>

namespace {
// Pixel sizes of a fixed layout. Every widget below the table is placed from these at a running
// offset, so changing one moves everything under it.
constexpr int kMargin = 8;
constexpr int kWidth = 540;
constexpr int kFixHeight = 96;
constexpr int kCommandsHeight = 52;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;

// Column indices in table order. kColumns comes last, so it is the count of columns and gives the
// table its width.
enum Column { kPortColumn, kDeviceColumn, kBaseColumn, kIrqColumn, kStatusColumn, kColumns };

String Q(const std::string &text) {
    return QString::fromStdString(text);
}

// How a status looks beside its word: fine, waiting for a step, or broken.
enum class Mood { Fine, Waiting, Broken };

// Waiting covers statuses that still need a step or a test run. Broken breaks out to the critical
// icon after the switch, and so does any value outside the enum.
QIcon StyleIcon(Mood mood) {
    const QStyle *style = QApplication::style();
    switch (mood) {
    case Mood::Fine:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case Mood::Waiting:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case Mood::Broken:
        break;
    }
    return style->standardIcon(QStyle::SP_MessageBoxCritical);
}

// The style's icon as one pixmap of the size the table draws: left to pick among the
// icon's sizes while painting, Qt drew it one way in some runs and another in others.
QIcon MoodIcon(Mood mood) {
    // The pixmap side is the style's small icon size, so a style that reports 16 yields one 16 by
    // 16 pixmap, and that single size is all the returned QIcon holds.
    const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    return QIcon(StyleIcon(mood).pixmap(side, side));
}

// Ok is fine, and Skipped and NotTested wait for a step. Every other verdict, such as NoUart,
// NoInterrupts or DataLost, counts as broken.
Mood TestMood(SelfTestVerdict verdict) {
    switch (verdict) {
    case SelfTestVerdict::Ok:
        return Mood::Fine;
    case SelfTestVerdict::Skipped:
    case SelfTestVerdict::NotTested:
        return Mood::Waiting;
    default:
        return Mood::Broken;
    }
}

// A cell the user reads but does not edit; a screen reader names it by its text.
QTableWidgetItem *Cell(const String &text) {
    // Leaving out Qt::ItemIsEditable keeps the cell read-only on its own, apart from the table's
    // NoEditTriggers. ItemIsSelectable keeps whole-row selection working.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// Callers pass the port number as the row, so PortLetter(row) names the port and rows stay in port
// order.
void SetRow(QTableWidget *table, int row, const String &device, uint32_t base, uint32_t irq) {
    table->setItem(row, kPortColumn, Cell(QString(QChar(PortLetter(row)))));
    table->setItem(row, kDeviceColumn, Cell(device));
    table->setItem(row, kBaseColumn, Cell(Q(ToHex(base, 3))));
    table->setItem(row, kIrqColumn, Cell(Q(IrqText(irq))));
}

// The full reason goes to both the tooltip and the accessible description, so mouse and
// screen-reader users get what the short word leaves out. setItem replaces the row's earlier
// status item, which is how a test run overwrites the check's status.
void SetStatus(QTableWidget *table, int row, const String &word, Mood mood, const String &reason) {
    QTableWidgetItem *status = Cell(word);
    status->setIcon(MoodIcon(mood));
    status->setToolTip(reason);
    status->setData(Qt::AccessibleDescriptionRole, reason);
    table->setItem(row, kStatusColumn, status);
}
} // namespace

// Any state other than Ready or NoUart reads as "not set up".
String TLinuxPortsCheckForm::CheckWord(KernelPortState state) {
    switch (state) {
    case KernelPortState::Ready:
        return tr("ready");
    case KernelPortState::NoUart:
        return tr("no UART");
    default:
        return tr("not set up");
    }
}

// NotTested breaks out to the shared return after the switch, which also answers any value outside
// the listed verdicts.
String TLinuxPortsCheckForm::TestWord(SelfTestVerdict verdict) {
    switch (verdict) {
    case SelfTestVerdict::Ok:
        return tr("ready");
    case SelfTestVerdict::NoUart:
        return tr("no UART");
    case SelfTestVerdict::NoInterrupts:
        return tr("no interrupts");
    case SelfTestVerdict::DataLost:
        return tr("data lost");
    case SelfTestVerdict::Skipped:
        return tr("skipped");
    case SelfTestVerdict::NotTested:
        break;
    }
    return tr("not tested");
}

TLinuxPortsCheckForm::TLinuxPortsCheckForm(TComponent *AOwner, const KernelPortsReport &report,
                                           std::function<PortsTestRun()> testPorts)
    : TForm(AOwner)
    , FReport(report)
    , FTestPorts(std::move(testPorts)) {
    SetName(QStringLiteral("LinuxPortsCheckForm"));
    SetCaption(tr("Linux Serial Ports Check"));
    SetFormStyle(fsStayOnTop);
    Position = poMainFormCenter;

    // The row count is fixed at kPortCount, and rows are addressed by port number rather than by
    // position in the report.
    PortsTable = new QTableWidget(kPortCount, kColumns, ClientWidget());
    PortsTable->setObjectName(QStringLiteral("PortsTable"));
    PortsTable->setAccessibleName(tr("Ports"));
    PortsTable->setHorizontalHeaderLabels(
        {tr("Port"), tr("Device"), tr("Base"), tr("IRQ"), tr("Status")});
    PortsTable->verticalHeader()->hide();
    PortsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PortsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    PortsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without Tab key navigation, Tab leaves the table instead of walking its cells, so the
    // keyboard reaches the memos and buttons.
    PortsTable->setTabKeyNavigation(false);
    // Each column as wide as its contents whenever they change, the status taking the rest.
    // Headings never turn bold with the selection, which would widen their columns.
    PortsTable->horizontalHeader()->setHighlightSections(false);
    PortsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    PortsTable->horizontalHeader()->setSectionResizeMode(kStatusColumn, QHeaderView::Stretch);
    // Every port in sight at once, without scrolling.
    const int rowHeight = PortsTable->fontMetrics().height() + 8;
    PortsTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    PortsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header plus all rows plus the frame on both sides. With a 25-pixel header, 8 ports of 25
    // pixels and a 1-pixel frame, that is 25 + 200 + 2 = 227, so no scroll bar appears.
    const int tableHeight = PortsTable->horizontalHeader()->sizeHint().height() +
                            kPortCount * rowHeight + 2 * PortsTable->frameWidth();
    PortsTable->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, tableHeight);
    // Any selection change, by mouse, keyboard, or SelectFirstNotReady's clearSelection and
    // selectRow, refreshes the memos. Passing PortsTable as the context object ties the
    // connection's lifetime to the table.
    QObject::connect(PortsTable, &QTableWidget::itemSelectionChanged, PortsTable,
                     [this] { ShowSelectedPort(); });

    // top is the running offset. Each widget is placed at it, and then it advances by that
    // widget's height and a gap.
    int top = kMargin * 2 + tableHeight;
    SummaryLabel = new TLabel(this);
    SummaryLabel->SetName(QStringLiteral("SummaryLabel"));
    // With AutoSize off, the label keeps its 17-pixel box whatever the length of the summary text.
    SummaryLabel->SetAutoSize(false);
    SummaryLabel->SetBounds(kMargin, top, kWidth - 2 * kMargin, 17);
    SummaryLabel->SetParent(this);
    top += 17 + kMargin / 2;

    FixMemo = new TMemo(this);
    FixMemo->SetName(QStringLiteral("FixMemo"));
    FixMemo->SetAccessibleName(tr("The selected port"));
    FixMemo->SetBounds(kMargin, top, kWidth - 2 * kMargin, kFixHeight);
    FixMemo->SetReadOnly(true);
    FixMemo->SetScrollBars(ssVertical);
    FixMemo->SetWordWrap(true);
    FixMemo->SetParent(this);
    top += kFixHeight + kMargin;

    CommandsMemo = new TMemo(this);
    CommandsMemo->SetName(QStringLiteral("CommandsMemo"));
    CommandsMemo->SetAccessibleName(tr("Commands"));
    // The memo leaves room for the widened copy button on its right. 540 - 24 - 120 = 396 wide,
    // and the button's left edge is 540 - 8 - 120 = 412, one margin after the memo ends at 8 + 396
    // = 404.
    CommandsMemo->SetBounds(kMargin, top, kWidth - 3 * kMargin - kButtonWidth - 30,
                            kCommandsHeight);
    CommandsMemo->SetReadOnly(true);
    CommandsMemo->SetScrollBars(ssVertical);
    CommandsMemo->SetWordWrap(true);
    CommandsMemo->SetParent(this);
    // A fixed-pitch font shows the commands as they will appear in a terminal.
    CommandsMemo->Widget()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    CopyButton = new TButton(this);
    CopyButton->SetName(QStringLiteral("CopyButton"));
    CopyButton->SetCaption(tr("Copy commands"));
    CopyButton->SetBounds(kWidth - kMargin - kButtonWidth - 30, top, kButtonWidth + 30,
                          kButtonHeight);
    CopyButton->OnClick = Method(this, &TLinuxPortsCheckForm::CopyButtonClick);
    CopyButton->SetParent(this);
    top += kCommandsHeight + kMargin;

    CloseButton = new TButton(this);
    CloseButton->SetName(QStringLiteral("CloseButton"));
    CloseButton->SetCaption(tr("Close"));
    CloseButton->Cancel = true;
    CloseButton->SetBounds(kWidth - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight);
    CloseButton->OnClick = Method(this, &TLinuxPortsCheckForm::CloseButtonClick);
    CloseButton->SetParent(this);
    // The Test button is only made when a test callback was given. Otherwise TestButton stays
    // null.
    if (FTestPorts) {
        TestButton = new TButton(this);
        TestButton->SetName(QStringLiteral("TestButton"));
        TestButton->SetCaption(tr("Test ports"));
        // The Test button sits one margin to the left of Close, on the same row.
        TestButton->SetBounds(CloseButton->Left() - kMargin - kButtonWidth, top, kButtonWidth,
                              kButtonHeight);
        TestButton->OnClick = Method(this, &TLinuxPortsCheckForm::TestButtonClick);
        TestButton->SetParent(this);
    }
    // The client height ends one margin below the last button row.
    SetClientSize(kWidth, top + kButtonHeight + kMargin);
    ShowCheck();
}

void TLinuxPortsCheckForm::ShowCheck() {
    // One flag per report entry, in report order. SelectFirstNotReady and ShowSelectedPort use the
    // row as an index into this vector and into FReport.ports, so rows and entries match when the
    // report lists ports in order from 0.
    std::vector<bool> ready;
    for (const KernelPortCheck &check : FReport.ports) {
        SetRow(PortsTable, check.port,
               check.device ? Q(SerialDevicePath(*check.device)) : tr("none"), check.base,
               check.irq);
        const bool isReady = check.state == KernelPortState::Ready;
        // Ready is fine and NoUart is broken. Any other state waits for a step, such as a
        // setserial line or a restart.
        SetStatus(PortsTable, check.port, CheckWord(check.state),
                  isReady ? Mood::Fine
                          : (check.state == KernelPortState::NoUart ? Mood::Broken : Mood::Waiting),
                  Q(check.message));
        ready.push_back(isReady);
    }
    // The count comes from the report's own notReady field, not from the flags. A notReady of 3
    // gives "3 of the eight ports not ready yet."
    SummaryLabel->SetCaption(
        FReport.notReady == 0 ? tr("All eight ports are ready.")
                              : tr("%1 of the eight ports not ready yet.").arg(FReport.notReady));
    // Report notes go into FNotes, which ShowSelectedPort appends under every port's text.
    for (const std::string &note : FReport.notes)
        FNotes << tr("Note: %1").arg(Q(note));
    SelectFirstNotReady(ready);
}

void TLinuxPortsCheckForm::ShowTests(const PortsTestRun &run) {
    // FTests is replaced on each run. FNotes keeps growing: restored lines from every run pile up
    // after the report's notes.
    FTests = run.tests;
    for (const std::string &restored : run.restored)
        FNotes << Q(restored);
    std::vector<bool> passed;
    for (const PortSelfTest &test : FTests) {
        SetRow(PortsTable, test.port, test.device ? Q(SerialDevicePath(*test.device)) : tr("none"),
               test.base, test.irq);
        SetStatus(PortsTable, test.port, TestWord(test.verdict), TestMood(test.verdict),
                  Q(test.message));
        passed.push_back(test.verdict == SelfTestVerdict::Ok);
    }
    // An example with failures: 6 passed, 1 failed, 1 not tested and 0 skipped reads "Loopback
    // test: 6 of the eight ports passed, 1 failed, 1 not tested, 0 skipped."
    const SelfTestSummary summary = SummarizeSelfTests(FTests);
    SummaryLabel->SetCaption(summary.AllPassed()
                                 ? tr("All eight ports passed the loopback test.")
                                 : tr("Loopback test: %1 of the eight ports passed, %2 "
                                      "failed, %3 not tested, %4 skipped.")
                                       .arg(summary.passed)
                                       .arg(summary.failed)
                                       .arg(summary.notTested)
                                       .arg(summary.skipped));
    SelectFirstNotReady(passed);
}

// Selects the first row whose flag is false, so flags of true, true, false select row 2. When
// every flag is true, or there are none, row reaches the vector's size and row 0 is selected
// instead.
void TLinuxPortsCheckForm::SelectFirstNotReady(const std::vector<bool> &ready) {
    int row = 0;
    while (row < static_cast<int>(ready.size()) && ready[row])
        ++row;
    PortsTable->clearSelection();
    PortsTable->selectRow(row < static_cast<int>(ready.size()) ? row : 0);
    ShowSelectedPort();
}

// The selected port's whole reason, what to do about it (a step that concerns several
// ports names them), and the commands that do it.
void TLinuxPortsCheckForm::ShowSelectedPort() {
    const QList<QTableWidgetItem *> selected = PortsTable->selectedItems();
    // With no selection, or with a row past the report's entries, the method returns and the memos
    // keep their previous text.
    if (selected.isEmpty() || static_cast<size_t>(selected.first()->row()) >= FReport.ports.size())
        return;
    const size_t index = static_cast<size_t>(selected.first()->row());
    const KernelPortCheck &check = FReport.ports[index];
    QStringList text;
    const QChar port(PortLetter(check.port));
    // Loopback lines appear only after "Test ports" has filled FTests. They come before the
    // check's own lines for the same port.
    if (index < FTests.size()) {
        text << tr("Port %1, loopback test: %2.").arg(port, Q(FTests[index].message));
        if (!FTests[index].clockNote.empty())
            text << tr("Note: %1").arg(Q(FTests[index].clockNote));
    }
    text << tr("Port %1: %2.").arg(port, Q(check.message));
    if (!check.clockNote.empty()) text << tr("Note: %1").arg(Q(check.clockNote));
    // An empty result adds no "To do" step. A result longer than one character names the ports
    // that share the fix through PortsNamed. One character gives the plain form.
    const std::string together = PortsWithSameFix(FReport.ports, index);
    if (!together.empty())
        text << (together.size() > 1
                     ? tr("To do (%1): %2").arg(Q(PortsNamed(together)), Q(check.fix))
                     : tr("To do: %1").arg(Q(check.fix)));
    text << FNotes;
    FixMemo->SetText(text.join(u'\n'));
    QStringList commands;
    for (const std::string &command : check.commands)
        commands << Q(command);
    CommandsMemo->SetText(commands.join(u'\n'));
    // Copy is disabled for a port with no commands, so an empty clipboard write cannot happen.
    CopyButton->SetEnabled(!commands.isEmpty());
}

void TLinuxPortsCheckForm::CopyButtonClick(TObject *) {
    // No line end after the last: pasted into a shell, nothing runs before the user says so.
    QGuiApplication::clipboard()->setText(CommandsMemo->Text());
}

void TLinuxPortsCheckForm::TestButtonClick(TObject *) {
    // Each port takes a moment at most.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const PortsTestRun run = FTestPorts();
    QGuiApplication::restoreOverrideCursor();
    ShowTests(run);
}

void TLinuxPortsCheckForm::CloseButtonClick(TObject *) {
    Close();
}
