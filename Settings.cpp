// The program: create the application and the main window, run until it closes.

#include "drivers/Capabilities.h"
#include "serve/ServedCardSession.h"
#include "startup/DisplayStart.h"
#include "template/MainForm.h"
#include "template/Translations.h"
#include "vcl/Application.h"

#include <cstdio>
#include <cstring>

#ifndef SETTINGS_VERSION
#define SETTINGS_VERSION "unknown"
#endif

int main(int argc, char *argv[]) {
    // Answered before the application object exists, so it needs no display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Settings %s\n", SETTINGS_VERSION);
            return 0;
        }
    // Without a display, a plain word and status 1 instead of Qt's abort.
    if (const std::optional<int> status = PrepareDisplay(argc, argv)) return *status;
    // Qt loads plug-ins a user can name: with a capability, their code would hold it too.
    if (const unsigned long long effective = EffectiveCapabilities())
        std::fprintf(stderr,
                     "Settings: warning: this program runs with capabilities (CapEff %016llx). It "
                     "needs none: the card's ports are reached through settings-card. Run it as an "
                     "ordinary user and remove any file capability from it (sudo setcap -r %s).\n",
                     effective, argv[0]);
    TApplication application(argc, argv);
    InstallTranslations();
    // Raw port access lives in settings-card, never in this process with its plug-ins.
    auto card = std::make_unique<ServedCardSession>(FindCardTool());
    // The start-up probe needs it before the window shows: let it start while Qt sets up.
    card->StartInBackground();
    InstallCardSession(std::move(card));
    TMainForm *MainForm = nullptr;
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
