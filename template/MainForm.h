#pragma once
// TMainForm: the card's main window, its stored layout and the handlers of its controls.

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "card/CardSequences.h"
#include "card/ConfigRegisters.h"
#include "linux/LinuxPorts.h"
#include "vcl/Button.h"
#include "vcl/ComboBox.h"
#include "vcl/Edit.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Form.h"
#include "vcl/Label.h"

#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TwoJumper.h"
#include "vcl/MainMenu.h"
#include "vcl/MenuItem.h"
#include "vcl/UpDown.h"
#include <QCoreApplication>
#include <array>
#include <functional>

class TMainForm : public TForm {
    Q_DECLARE_TR_FUNCTIONS(TMainForm)

public:
    explicit TMainForm(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TMainForm"); }

    // The components of the stored layout, in declaration order.
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *File1 = nullptr;
    TMenuItem *Help1 = nullptr;
    TMenuItem *Howtousethisprogram1 = nullptr;
    TMenuItem *Exit2 = nullptr;
    TMenuItem *TechnicalSupport1 = nullptr;
    TBoardImage *BoardImage1 = nullptr;
    TSetupSupporter *SetSup = nullptr;
    TBoardHighlight *ClockHighlight = nullptr;
    TBoardHighlight *BaseHighlight = nullptr;
    TRadioPanel *ClockPanel = nullptr;
    TRadioPanel *BasePanel = nullptr;
    TTwoJumper *DFJumperB = nullptr;
    TTwoJumper *BaseJumper9A = nullptr;
    TTwoJumper *BaseJumper8A = nullptr;
    TTwoJumper *BaseJumper7A = nullptr;
    TTwoJumper *BaseJumper6A = nullptr;
    TLabel *BaseLabel5 = nullptr;
    TLabel *BaseLabel6 = nullptr;
    TLabel *BaseLabel7 = nullptr;
    TLabel *BaseLabel8 = nullptr;
    TLabel *BaseLabel9 = nullptr;
    TEdit *BaseEdit = nullptr;
    TLabel *BaseLabelFeedback = nullptr;
    TLabel *InvertLabel = nullptr;
    TTwoJumper *BaseJumper5A = nullptr;
    TLabel *Label1 = nullptr;
    TTwoJumper *ClockJumper = nullptr;
    TRadioPanel *COMBasePanel = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label6 = nullptr;
    TLabel *Label7 = nullptr;
    TLabel *Label8 = nullptr;
    TLabel *Label9 = nullptr;
    TLabel *Label10 = nullptr;
    TEdit *BaseEditA = nullptr;
    TUpDown *BaseUDA = nullptr;
    TEdit *BaseEditB = nullptr;
    TUpDown *BaseUDB = nullptr;
    TEdit *BaseEditC = nullptr;
    TUpDown *BaseUDC = nullptr;
    TEdit *BaseEditD = nullptr;
    TUpDown *BaseUDD = nullptr;
    TEdit *BaseEditE = nullptr;
    TUpDown *BaseUDE = nullptr;
    TEdit *BaseEditF = nullptr;
    TUpDown *BaseUDF = nullptr;
    TEdit *BaseEditG = nullptr;
    TUpDown *BaseUDG = nullptr;
    TEdit *BaseEditH = nullptr;
    TUpDown *BaseUDH = nullptr;
    TButton *Button1 = nullptr;
    TComboBox *ClockCombo = nullptr;
    TBoardHighlight *COMBaseHighlight = nullptr;
    TComboBox *IRQComboA = nullptr;
    TComboBox *IRQComboB = nullptr;
    TComboBox *IRQComboC = nullptr;
    TComboBox *IRQComboD = nullptr;
    TComboBox *IRQComboEFGH = nullptr;
    TLabel *Label16 = nullptr;
    TLabel *Label17 = nullptr;
    TLabel *Label18 = nullptr;
    TLabel *Label19 = nullptr;
    TButton *Button2 = nullptr;
    TButton *LinuxCheckButton = nullptr;
    TLabel *DittoLabel = nullptr;
    TBoardHighlight *DFHighlight = nullptr;
    TRadioPanel *DFPanel = nullptr;
    TTwoJumper *DFJumperA = nullptr;
    TTwoJumper *BaseJumper9B = nullptr;
    TLabel *Label20 = nullptr;
    TLabel *Label21 = nullptr;
    TComboBox *DFCombo = nullptr;
    TTwoJumper *BaseJumper8B = nullptr;
    TLabel *Label22 = nullptr;
    TBoardHighlight *P2Highlight = nullptr;
    TBoardHighlight *P3Highlight = nullptr;
    TRadioPanel *P2Panel = nullptr;
    TRadioPanel *P3Panel = nullptr;

    // Handlers, in declaration order.
    void Exit2Click(TObject *Sender);
    void Howtousethisprogram1Click(TObject *Sender);
    void TechnicalSupport1Click(TObject *Sender);
    void BaseEditChange(TObject *Sender);
    void BaseJumperClick(TObject *Sender);
    void FormCreate(TObject *Sender);
    void Button1Click(TObject *Sender);
    void BaseUDChangingEx(TObject *Sender, bool &AllowChange, int16_t NewValue,
                          TUpDownDirection Direction);
    void COMBasePanelEnter(TObject *Sender);
    void BaseEditKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void Button2Click(TObject *Sender);
    void CheckLinuxPortsClick(TObject *Sender);
    void ClockJumperClick(TObject *Sender);
    void ClockComboChange(TObject *Sender);
    void DFJumperAClick(TObject *Sender);
    void DFComboChange(TObject *Sender);

    // Whether Button1Click or Button2Click is using the card's registers right now (reading,
    // writing, or waiting for another program to finish with them).
    bool UsingCard() const { return FUsingCard; }
    // Where the card core looks for the kernel's port claims and the write journals;
    // tests give folders of their own.
    void SetCardPlaces(const CardPlaces &places) { FCardPlaces = places; }
    // The control base address of the register reads and writes, set by Button1Click.
    uint16_t ConfigBase() const { return FConfigBase; }
    // A port's base edit and its spinner, each other's partner once the focus has entered
    // COMBasePanel (or Configure was clicked); null for a control without a partner.
    TEdit *LinkedBaseEdit(const TObject *spinner) const;
    TUpDown *LinkedSpinner(const TObject *edit) const;

private:
    void LoadLayout();
    void LoadPortResourcesLayout();
    void LoadBoardLayout();
    void ProbePortDriver();
    void FormCloseQuery(TObject *Sender, bool &CanClose);

    std::array<TEdit *, 8> PortBaseEdits() const;
    std::array<TUpDown *, 8> PortSpinners() const;
    void LinkBaseEditsToSpinners();
    // Inverts the visibility of every control on COMBasePanel: entry view <-> grid view.
    void ToggleCOMBaseView();
    bool CheckSetting(const String &text, const String &what);
    int AskOnPanel(const String &text, const String &caption, uint32_t flags,
                   const String &informative = {});
    // The control base typed in BaseEdit; EConvertError when it is no hex number.
    uint32_t TypedControlBase() const;
    // A message box for a sequence that did not get to the registers; false then.
    bool ReportCardOutcome(const CardOutcome &outcome, const String &nothingDone,
                           const String &baseText);
    // What the "Confirmation" question adds below its text: an earlier write that did not
    // finish, and what the kernel's port claims say about the control base.
    String WriteNotes(const PortConfiguration &configuration) const;
    void ReportWrittenResources(const CardWriting &writing, const PortConfiguration &configuration);
    // The window about Linux's view of the ports (the plan after a write, or the check
    // after the restart), built anew each time.
    void ShowLinuxPorts(TForm *form);
    // The baud clock chosen in the clock panel, which the serial.conf lines follow.
    BaudClock ChosenBaudClock() const;

    struct PortBaseLink {
        TEdit *edit = nullptr;
        TUpDown *spinner = nullptr;
    };

    CardPlaces FCardPlaces;
    uint16_t FConfigBase = 0;
    std::array<PortBaseLink, 8> FBaseLinks;
    // The card's port bases as Configure read them: serial ports there are the card's own.
    std::optional<PortBases> FCardBases;
    // The unfinished write the card's records told of at the last read.
    std::optional<InterruptedWrite> FInterruptedAtRead;
    TForm *FLinuxPortsForm = nullptr;
    bool FUsingCard = false;
    bool FCloseWhenCardDone = false;
};

// The text without every leading '0'; a text of zeros only gives the empty text.
String StripLeadingZeros(const String &text);
// The explanation the port resources popup opens with, one string a line.
QStringList PortResourcesExplanation();
