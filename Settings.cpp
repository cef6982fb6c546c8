// The program: create the application and the main window, run until it closes.

#include "Application.h"
#include "Capabilities.h"
#include "MainForm.h"
#include "PortIO.h"
#include "ServedPorts.h"

#include <cstdio>

int main(int argc, char *argv[]) {
    // Qt loads plug-ins a user can name: with a capability, their code would hold it too.
    if (const unsigned long long effective = EffectiveCapabilities())
        std::fprintf(stderr,
                     "Settings: warning: this program runs with capabilities (CapEff %016llx). It "
                     "needs none: the card's ports are reached through settings-card. Run it as an "
                     "ordinary user and remove any file capability from it (sudo setcap -r %s).\n",
                     effective, argv[0]);
    TApplication application(argc, argv);
    // Raw port access lives in settings-card, never in this process with its plug-ins.
    auto ports = std::make_unique<ServedPorts>(FindCardTool());
    // The start-up probe needs it before the window shows: let it start while Qt sets up.
    ports->Start();
    InstallPortBackend(std::move(ports));
    TMainForm *MainForm = nullptr;
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
