#pragma once
// TLinuxPortsForm: what Linux needs to know of the card's ports, shown after a write
// (which /dev/ttyS device each port becomes, the lines for /etc/serial.conf, the steps
// left); after the restart TLinuxPortsCheckForm takes over. The program never writes
// system files itself: the lines can be saved wherever the user chooses.

#include "card/ConfigRegisters.h"
#include "linux/LinuxPorts.h"
#include "vcl/Form.h"
#include "workflow/CardWorkflow.h"

#include <QCoreApplication>

class TButton;
class TMemo;

class TLinuxPortsForm : public TForm {
    Q_DECLARE_TR_FUNCTIONS(TLinuxPortsForm)

public:
    // `saveText` is what "Save as..." writes; without it there is no such button.
    TLinuxPortsForm(TComponent *AOwner, const String &caption, const String &text,
                    const String &saveText = {});
    String ClassName() const override { return QStringLiteral("TLinuxPortsForm"); }

    TMemo *PortsMemo = nullptr;
    TButton *SaveButton = nullptr;
    TButton *CloseButton = nullptr;

private:
    void SaveButtonClick(TObject *Sender);
    void CloseButtonClick(TObject *Sender);

    String FSaveText;
};

// The window's text after a write: the clock assumed, each port's device, the serial.conf
// lines, what else holds the card's ports or IRQs, the steps.
String LinuxPortsPlanText(const LinuxHandOff &handOff);
// The lines for /etc/serial.conf, as "Save as..." writes them.
String SerialConfText(const LinuxPortPlan &plan);
