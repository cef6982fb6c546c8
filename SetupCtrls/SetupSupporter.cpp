/*
 * Runs the setup program's frame from one 100 ms timer and an idle hook. The idle handler calls
 * ApplicationIdle once; it unhooks itself and runs DeferredSetup, which builds the header, the
 * help, support and card-list windows, runs the card search and queues the help. Each tick then
 * either shows that help or, while calibrating, asks OnGetCalibString about every channel and
 * writes the answers into the registered combo boxes. Through UpdateTimer, FHelpPending and
 * FCalibrating decide whether the timer runs.
 */
#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/KitTypes.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/SupportTexts.h"
#include "SetupCtrls/TechForm.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/ComboBox.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/MainMenu.h"
#include "vcl/Memo.h"
#include "vcl/MenuItem.h"
#include "vcl/Timer.h"

namespace {
constexpr int kTickMs = 100;
} // namespace

TSetupSupporter::TSetupSupporter(TComponent *AOwner)
    : TComponent(AOwner)
    , FTimer(new TTimer(nullptr)) {
    FTimer->SetInterval(kTickMs);
    FTimer->OnTimer = [this](TObject *) {
        // A tick never re-enters, for instance while one of the poll's boxes is open.
        if (FInTick) return;
        FInTick = true;
        try {
            // A std::exception from the tick goes to the application's handler, and the guard is
            // then cleared.
            TimerTick();
        } catch (const std::exception &error) {
            if (Application) Application->HandleException(error);
        }
        FInTick = false;
    };
}

TSetupSupporter::~TSetupSupporter() {
    MarkDestroying();
    FCalibrating = false;
    FHelpPending = false;
    FTimer->SetEnabled(false);
    delete FTimer;
    // The idle hook that the main window installed must not outlive the supporter.
    if (!FIdleHandled && Application) Application->OnIdle = nullptr;
}

TForm *TSetupSupporter::MainWindow() const {
    if (auto *form = dynamic_cast<TForm *>(Owner())) return form;
    return Application ? Application->MainForm() : nullptr;
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent handler) {
    FOnBeginCalib = std::move(handler);
    UpdateTimer();
}

bool TSetupSupporter::TimerRunning() const {
    return FTimer->Enabled();
}

void TSetupSupporter::ApplicationIdle(TObject *, bool &) {
    // Set before unhooking, so that the destructor leaves OnIdle alone once this has run.
    FIdleHandled = true;
    Application->OnIdle = nullptr;
    DeferredSetup();
}

void TSetupSupporter::BuildHeader() {
    TForm *mainWindow = MainWindow();
    // HeaderLabel doubles as the built-once flag, so a second call from DeferredSetup does
    // nothing.
    if (Designing() || HeaderLabel || !mainWindow) return;
    HeaderLabel = new TLabel(mainWindow);
    HeaderLabel->SetName(QStringLiteral("HeaderLabel"));
    HeaderLabel->SetAlign(alTop);
    HeaderLabel->SetAlignment(taCenter);
    TFont font = HeaderLabel->Font();
    font.Name = QStringLiteral("Tahoma");
    font.SetSize(18);
    font.Style = fsBold;
    font.Color = 0;
    HeaderLabel->SetFont(font);
    HeaderLabel->SetParent(mainWindow);
    // Without a card-text event there is no search: the cards count as found.
    if (!OnGetCardString) HeaderLabel->SetCaption(FoundHeader());
}

String TSetupSupporter::FoundHeader() const {
    // With card name "ABC": "ABC Series Settings Program" when bSeries, else "ABC Settings
    // Program".
    return bSeries ? tr("%1 Series Settings Program").arg(CardName())
                   : tr("%1 Settings Program").arg(CardName());
}

void TSetupSupporter::DeferredSetup() {
    if (Designing()) return;
    TForm *mainWindow = MainWindow();
    if (!mainWindow) return;
    const String cardName = CardName();
    BuildHeader();

    HelpForm = new THelpForm(mainWindow, ComposeHelpText({CompanyName, cardName, bSeries, MultiPort,
                                                          bool(OnGetCardString)}));
    const TNotifyEvent closeClick = Method(this, &TSetupSupporter::CloseButtonClick);
    TechForm = new TTechForm(mainWindow, ComposeSupportText(CompanyName, CallHow), closeClick);

    // Without a card-text event the header has its words already.
    if (OnGetCardString) {
        BuildDisplayPCICommand(mainWindow);
        // Made before the search, which writes the card list into its memo.
        PCIForm = new TPCIForm(mainWindow, cardName, closeClick);
        // HeaderLabel exists here: BuildHeader skips it only when designing or without a main
        // window, and both cases returned above.
        if (SearchCards()) {
            HeaderLabel->SetCaption(FoundHeader());
        } else {
            PCIForm->PCIMemo->SetText(tr("No Card Found"));
            HeaderLabel->SetCaption(bSeries ? tr("No %1 Series Card Found").arg(cardName)
                                            : tr("No %1 Found").arg(cardName));
        }
    }
    // The help window appears on the first tick, 100 ms later, not now.
    FHelpPending = true;
    UpdateTimer();
}

void TSetupSupporter::BuildDisplayPCICommand(TForm *mainWindow) {
    TMainMenu *menu = mainWindow->Menu();
    if (!menu) return;
    TMenuItem *root = menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem *entry = root->Items(i);
        // Compared with the translated caption, so the File menu is found in any language; only
        // the first match gets the command, at its top.
        if (entry->Caption() != MenuText(QT_TRANSLATE_NOOP("Menu", "&File"))) continue;
        auto *command = new TMenuItem(entry);
        command->SetName(QStringLiteral("DisplayPCI"));
        command->SetCaption(tr("Display %1 Cards Installed").arg(CardName()));
        command->OnClick = Method(this, &TSetupSupporter::DisplayPCIClick);
        entry->Insert(0, command);
        return;
    }
}

bool TSetupSupporter::SearchCards() {
    // Once bound, the binding is kept; a library installed meanwhile is found next time.
    if (!FDriverLibrary.Bound) FDriverLibrary = BindDriverLibrary(DriverLibraryFile);
    // A missing or incomplete library reports no cards.
    const int32_t count = FDriverLibrary.Bound ? FDriverLibrary.Table.GetNumCards() : 0;
    // A zero or negative count from the library also means no card found.
    if (count <= 0) return false;
    PCIForm->PCIMemo->SetText(String());
    String text;
    for (int32_t index = 0; index < count; ++index)
        text = OnGetCardString(this, index);
    // An empty answer from OnGetCardString counts as no card; the memo stays cleared and the
    // caller writes "No Card Found".
    if (text.isEmpty()) return false;
    PCIForm->PCIMemo->SetLines({text});
    return true;
}

void TSetupSupporter::CloseButtonClick(TObject *Sender) {
    // Hides the sender's parent without freeing it, so DisplayPCIClick can show the card list
    // again.
    if (auto *control = dynamic_cast<TControl *>(Sender); control && control->Parent())
        control->Parent()->Hide();
}

void TSetupSupporter::DisplayPCIClick(TObject *) {
    if (PCIForm) PCIForm->Show();
}

void TSetupSupporter::UpdateTimer() {
    // Switching off before on restarts the 100 ms period. The timer runs only while calibrating or
    // while help waits to be shown.
    FTimer->SetEnabled(false);
    if (FCalibrating || FHelpPending) FTimer->SetEnabled(true);
}

void TSetupSupporter::SetCalibrating(bool calibrating) {
    if (calibrating == FCalibrating) return;
    FCalibrating = calibrating;
    UpdateTimer();
}

void TSetupSupporter::StartCalibration() {
    if (ChangeButtons)
        for (const TCalibEntry &entry : FCalibEntries)
            if (TButton *button = entry.RunButton()) {
                button->OnClick = OnStopButtonClick;
                button->SetCaption(tr("Stop"));
            }
    SetCalibrating(true);
}

void TSetupSupporter::EndCalibration() {
    if (ChangeButtons)
        for (const TCalibEntry &entry : FCalibEntries)
            if (TButton *button = entry.RunButton()) {
                button->OnClick = OnStartButtonClick;
                button->SetCaption(tr("Start"));
            }
    SetCalibrating(false);
}

void TSetupSupporter::ShowChannelText(uint8_t channel, const String &text) {
    const String line = tr("Channel %1").arg(channel) + u'\t' + text;
    for (const TCalibEntry &entry : FCalibEntries) {
        TComboBox *combo = entry.ChannelCombo();
        if (!combo) continue;
        QStringList items = combo->Items();
        // A channel past the end of a combo's list throws. The exception leaves TimerTick and
        // reaches the application's handler through the timer.
        if (channel >= items.size())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(channel));
        items[channel] = line;
        // The whole list is replaced, so the selected index is saved first and restored
        // afterwards.
        const int selected = combo->ItemIndex();
        combo->SetItems(items);
        combo->SetItemIndex(selected);
    }
}

void TSetupSupporter::TimerTick() {
    // Help takes the first tick only. Afterwards the timer keeps running only if a calibration has
    // started meanwhile.
    if (FHelpPending) {
        if (HelpForm) HelpForm->Show();
        FHelpPending = false;
        UpdateTimer();
        return;
    }
    // Called at every calibration tick, before the channels are read.
    if (FOnBeginCalib) FOnBeginCalib(this);
    if (!OnGetCalibString) {
        // The timer stops before the box, so no tick runs while it is open.
        SetCalibrating(false);
        ShowMessageBox(nullptr,
                       tr("Error: calibration begun, but OnGetCalibString isn't "
                          "assigned."),
                       tr("OnGetCalibString Not Assigned"),
                       MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
        EndCalibration();
        return;
    }
    for (const TCalibEntry &entry : FCalibEntries)
        if (TControl *hidden = entry.HiddenControl()) hidden->Hide();
    // Starts true and is handed to the event for each channel in turn. If it is still true after
    // the last channel, the run counts as a total failure. With Channels at 0 nothing can clear
    // it, so every tick reports failure.
    bool itsAllBad = true;
    for (uint8_t channel = 0; channel < Channels; ++channel) {
        const String text = OnGetCalibString(this, channel, itsAllBad);
        ShowChannelText(channel, text);
    }
    if (!itsAllBad) return;
    SetCalibrating(false);
    const int answer = ShowMessageBox(
        nullptr,
        tr("Total A/D failure. The card may not be installed, or it may be installed "
           "at a different base address."),
        tr("Total A/D failure"),
        MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    // Retry restarts the poll and leaves the buttons as stop buttons. Cancel, the default, ends
    // the run and restores them.
    if (answer == IDRETRY)
        SetCalibrating(true);
    else
        EndCalibration();
}
