#pragma once
// TLinuxPortsForm: what Linux needs to know of the card's ports, shown after a write
// (which /dev/ttyS device each port becomes, the lines for /etc/serial.conf, the steps
// left) and after the restart (whether the kernel has each port, and a loopback test of
// each). The program never writes system files itself: the lines can be saved wherever
// the user chooses.

#include "card/ConfigRegisters.h"
#include "linux/LinuxPorts.h"
#include "linux/UartLoopback.h"
#include "vcl/Form.h"
#include "workflow/CardWorkflow.h"

#include <functional>

class TButton;
class TMemo;

class TLinuxPortsForm : public TForm {
public:
    // `saveText` is what "Save as..." writes; without it there is no such button.
    // `testPorts` runs the ports' loopback test and words its outcome for "Test ports",
    // which is there only with it.
    TLinuxPortsForm(TComponent *AOwner, const String &caption, const String &text,
                    const String &saveText = {}, std::function<String()> testPorts = {});
    String ClassName() const override { return QStringLiteral("TLinuxPortsForm"); }

    TMemo *PortsMemo = nullptr;
    TButton *SaveButton = nullptr;
    TButton *CloseButton = nullptr;
    TButton *TestButton = nullptr;

private:
    void SaveButtonClick(TObject *Sender);
    void CloseButtonClick(TObject *Sender);
    void TestButtonClick(TObject *Sender);

    String FText;
    String FSaveText;
    std::function<String()> FTestPorts;
};

// The window's text after a write: the clock assumed, each port's device, the serial.conf
// lines, what else holds the card's ports or IRQs, the steps.
String LinuxPortsPlanText(const LinuxHandOff &handOff);
// The lines for /etc/serial.conf, as "Save as..." writes them.
String SerialConfText(const LinuxPortPlan &plan);
// The window's text after the restart: each port as the kernel has it, with the fix.
String KernelPortsCheckText(const std::vector<KernelPortCheck> &checks,
                            const std::vector<std::string> &notes);
// The outcome of the loopback test, a line per port.
String SelfTestText(const std::vector<PortSelfTest> &tests);
