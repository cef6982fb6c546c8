// The program: create the application and the main window, run until it closes.

#include "Application.h"
#include "MainForm.h"

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    TMainForm *MainForm = nullptr;
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
