// The program: create the application and the main window, run until it closes.

#include "Application.h"
#include "MainForm.h"
#include "PortIO.h"
#include "ServedPorts.h"

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    // Raw port access lives in settings-card, never in this process with its plug-ins.
    InstallPortBackend(std::make_unique<ServedPorts>(FindCardTool()));
    TMainForm *MainForm = nullptr;
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
