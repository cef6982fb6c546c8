#pragma once
// THelpForm: the stay-on-top window that explains the highlight circles and starts the
// guided tour. Built once in code by the setup supporter and hidden when closed.

#include "vcl/Form.h"
#include <QCoreApplication>

class TButton;
class TLabel;
class TRichEdit;
class QByteArray;

class THelpForm : public TForm {
    Q_DECLARE_TR_FUNCTIONS(THelpForm)

public:
    // Builds the window for the main window `owner` with the help text in RTF.
    THelpForm(TComponent *AOwner, const QByteArray &helpText);
    String ClassName() const override { return QStringLiteral("THelpForm"); }

    TRichEdit *HelpRich = nullptr;
    TLabel *HelpLabel = nullptr;
    TButton *StartButton = nullptr;

    // Hides the window and starts the tour at the main window's board picture.
    void StartButtonClick(TObject *Sender);
};

// How much larger than the designed 800 x 600 desktop the screen is: at least 1.
double HelpWindowScale(int screenWidth, int screenHeight);
