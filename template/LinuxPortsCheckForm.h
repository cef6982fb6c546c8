#pragma once
// TLinuxPortsCheckForm: the card's ports as Linux has them after the restart, one row a
// port (port, device, base, IRQ and a short status with the whole reason in its tooltip and
// accessible description). "Test ports" runs the loopback test and fills the same table. A
// port that is not ready is selected, its fix is shown under the table, and the commands
// that fix it stand in a box of their own, to be copied as one piece.

#include "linux/UartLoopback.h"
#include "vcl/Form.h"
#include "workflow/CardWorkflow.h"

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

class QTableWidget;
class TButton;
class TLabel;
class TMemo;

// One run of "Test ports": what was undone after a test killed outright, and each port's
// outcome.
struct PortsTestRun {
    std::vector<std::string> restored;
    std::vector<PortSelfTest> tests;
};

class TLinuxPortsCheckForm : public TForm {
    Q_DECLARE_TR_FUNCTIONS(TLinuxPortsCheckForm)

public:
    TLinuxPortsCheckForm(TComponent *AOwner, const KernelPortsReport &report,
                         std::function<PortsTestRun()> testPorts);
    String ClassName() const override { return QStringLiteral("TLinuxPortsCheckForm"); }

    QTableWidget *PortsTable = nullptr;
    TLabel *SummaryLabel = nullptr;
    TMemo *FixMemo = nullptr;      // the selected port's whole reason and what to do
    TMemo *CommandsMemo = nullptr; // the commands that do it, exactly as settings-card gives them
    TButton *CopyButton = nullptr;
    TButton *TestButton = nullptr;
    TButton *CloseButton = nullptr;

    // The short word of a status cell: "ready", "not set up", "no UART", ...
    static String CheckWord(KernelPortState state);
    static String TestWord(SelfTestVerdict verdict);

private:
    void ShowCheck();
    void ShowTests(const PortsTestRun &run);
    void SelectFirstNotReady(const std::vector<bool> &ready);
    void ShowSelectedPort();
    void CopyButtonClick(TObject *Sender);
    void TestButtonClick(TObject *Sender);
    void CloseButtonClick(TObject *Sender);

    KernelPortsReport FReport;
    std::function<PortsTestRun()> FTestPorts;
    std::vector<PortSelfTest> FTests; // empty until "Test ports"
    QStringList FNotes;               // under the summary: what could not be read, restored
};
