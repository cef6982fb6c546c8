#pragma once
// TMainForm: the card's main window, its stored layout and the handlers of its controls.

#include "ExtCtrls.h"
#include "Form.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "TwoJumper.h"

class TMainForm : public TForm {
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
    TPanel *ClockPanel = nullptr;
    TPanel *BasePanel = nullptr;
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
    TComboBox *ClockCombo = nullptr;
    TPanel *DFPanel = nullptr;
    TTwoJumper *DFJumperA = nullptr;
    TTwoJumper *BaseJumper9B = nullptr;
    TLabel *Label20 = nullptr;
    TLabel *Label21 = nullptr;
    TComboBox *DFCombo = nullptr;
    TTwoJumper *BaseJumper8B = nullptr;
    TLabel *Label22 = nullptr;

    // Handlers, in declaration order.
    void Exit2Click(TObject *Sender);
    void Howtousethisprogram1Click(TObject *Sender);
    void TechnicalSupport1Click(TObject *Sender);
    void BaseEditChange(TObject *Sender);
    void BaseJumperClick(TObject *Sender);
    void FormCreate(TObject *Sender);
    void ClockJumperClick(TObject *Sender);
    void ClockComboChange(TObject *Sender);
    void DFJumperAClick(TObject *Sender);
    void DFComboChange(TObject *Sender);

private:
    void LoadLayout();
    void ProbePortDriver();
};

// The text without every leading '0'; a text of zeros only gives the empty text.
String StripLeadingZeros(const String &text);
