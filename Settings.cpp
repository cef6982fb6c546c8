// The program: create the application and the main window, run until it closes.

#include "Application.h"
#include "MainForm.h"

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    TMainForm *MainForm = nullptr;
    Application->Initialize();
    Application->CreateForm(MainForm);
    // Until the highlight popups carry them, the panels stand on the main window.
    for (TPanel *panel :
         {MainForm->ClockPanel, MainForm->BasePanel, MainForm->COMBasePanel, MainForm->DFPanel})
        panel->SetVisible(true);
    Application->Run();
    return 0;
}
