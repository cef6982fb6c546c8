#pragma once
// TSetupSupporter: the non-visual component that gives a setup program its frame: the
// header line across the main window, the help, technical-support and card-list windows,
// and the 100 ms calibration poll. Its real work runs once, at the first idle moment.

#include "drivers/DriverLibrary.h"
#include "vcl/Component.h"
#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

class TButton;
class TComboBox;
class TControl;
class TForm;
class THelpForm;
class TLabel;
class TPCIForm;
class TTechForm;
class TTimer;

using TPCIEvent = std::function<String(TObject *Sender, int32_t CardIndex)>;
using TCalibEvent = std::function<String(TObject *Sender, uint8_t Channel, bool &ItsAllBad)>;

// One calibration display. Each reference is read afresh at every use, so it follows the
// variable that holds the control.
struct TCalibEntry {
    std::function<TComboBox *()> ChannelCombo;
    std::function<TButton *()> RunButton;
    std::function<TControl *()> HiddenControl;
};

class TSetupSupporter : public TComponent {
    Q_DECLARE_TR_FUNCTIONS(TSetupSupporter)

public:
    explicit TSetupSupporter(TComponent *AOwner);
    ~TSetupSupporter() override;
    String ClassName() const override { return QStringLiteral("TSetupSupporter"); }

    String CompanyName;
    String CardNameA;
    String CardNameB;
    bool UseCardNameB = false;
    String CallHow;
    bool MultiPort = false;
    uint8_t Channels = 8;
    bool ChangeButtons = true;
    bool bSeries = true;
    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    TNotifyEvent OnStopButtonClick;
    TNotifyEvent OnStartButtonClick;
    // The card-enumeration library the card search binds: by its name through the system's
    // search, unless given as a path (tests bind a stand-in that way).
    std::string DriverLibraryFile = kDriverLibraryFileName;
    const TNotifyEvent &OnBeginCalib() const { return FOnBeginCalib; }
    // Also restarts the timer's period.
    void SetOnBeginCalib(TNotifyEvent handler);

    TLabel *HeaderLabel = nullptr;
    TPCIForm *PCIForm = nullptr;
    THelpForm *HelpForm = nullptr;
    TTechForm *TechForm = nullptr;

    String CardName() const { return UseCardNameB ? CardNameB : CardNameA; }
    // The header's words when the cards count as found.
    String FoundHeader() const;

    // The header over the main window, for its first paint: with its words when they need no
    // card search, else empty until DeferredSetup has searched.
    void BuildHeader();
    // The application's idle handler: unhooks itself, then runs the deferred set-up.
    void ApplicationIdle(TObject *Sender, bool &Done);
    // What the user does not see at once: the help windows (and the card search), made at
    // the first idle moment after the first frame; builds the header too if it is missing.
    void DeferredSetup();
    // Hides the window holding the clicked Close button.
    void CloseButtonClick(TObject *Sender);
    void DisplayPCIClick(TObject *Sender);

    // A calibration display served by the poll.
    template <class Combo, class Button, class Control>
    void AddCalibEntry(Combo *&channelCombo, Button *&runButton, Control *&hiddenControl) {
        FCalibEntries.push_back({[&channelCombo] { return channelCombo; },
                                 [&runButton] { return runButton; },
                                 [&hiddenControl] { return hiddenControl; }});
    }
    // Starts a calibration run: the poll begins 100 ms later. With ChangeButtons the run
    // buttons become stop buttons until the run ends.
    void StartCalibration();
    bool HelpPending() const { return FHelpPending; }
    bool Calibrating() const { return FCalibrating; }
    bool TimerRunning() const;
    // The card search has bound the library; it binds again at each search until then.
    bool DriverLibraryBound() const { return FDriverLibrary.Bound; }

    // The timer's work; public so that tests can tick without waiting.
    void TimerTick();

private:
    TForm *MainWindow() const;
    void BuildDisplayPCICommand(TForm *mainWindow);
    bool SearchCards();
    void UpdateTimer();
    void SetCalibrating(bool calibrating);
    void EndCalibration();
    void ShowChannelText(uint8_t channel, const String &text);

    bool FHelpPending = false;
    bool FCalibrating = false;
    bool FIdleHandled = false;
    bool FInTick = false;
    TTimer *FTimer = nullptr;
    DriverLibraryBinding FDriverLibrary;
    TNotifyEvent FOnBeginCalib;
    std::vector<TCalibEntry> FCalibEntries;
};
