/*
 * Builds the instructions window in code and starts the guided tour from it. The constructor lays
 * out the label, the rich text and the Start button at fixed sizes, fits the form around them,
 * anchors them, and then enlarges the whole window by HelpWindowScale. StartButtonClick hides the
 * window and sends WM_STARTTOUR to the first board picture on the owning window.
 */
#include "SetupCtrls/HelpForm.h"

#include "SetupCtrls/BoardImage.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Label.h"
#include "vcl/RichEdit.h"
#include "vcl/Screen.h"
#include <QByteArray>
#include <algorithm>

namespace {
constexpr int kTextWidth = 305;
constexpr int kStartWidth = 173;
} // namespace

double HelpWindowScale(int screenWidth, int screenHeight) {
    // A 1024 x 768 screen gives min(768/450, 1024/800) = min(1.71, 1.28) = 1.28. A 640 x 480
    // screen gives 0.8, which is raised to 1 below, so the window never shrinks.
    const double scale = std::min(screenHeight / 450.0, screenWidth / 800.0);
    return scale < 1.0 ? 1.0 : scale;
}

THelpForm::THelpForm(TComponent *AOwner, const QByteArray &helpText)
    : TForm(AOwner) {
    SetName(QStringLiteral("HelpForm"));
    SetCaption(tr("Instructions for Settings utility"));
    SetFormStyle(fsStayOnTop);
    Position = poMainFormCenter;

    HelpLabel = new TLabel(this);
    HelpLabel->SetName(QStringLiteral("HelpLabel"));
    HelpLabel->SetAlign(alTop);
    HelpLabel->SetAlignment(taCenter);
    HelpLabel->SetCaption(tr("How to use this program"));
    TFont labelFont = HelpLabel->Font();
    labelFont.Name = QStringLiteral("Verdana");
    labelFont.SetSize(12);
    labelFont.Style = fsBold;
    HelpLabel->SetFont(labelFont);
    HelpLabel->SetParent(this);

    HelpRich = new TRichEdit(this);
    HelpRich->SetName(QStringLiteral("HelpRich"));
    HelpRich->SetAccessibleName(tr("Instructions"));
    HelpRich->SetBounds(0, 24, kTextWidth, 73);
    HelpRich->SetReadOnly(true);
    HelpRich->SetScrollBars(ssVertical);
    HelpRich->SetParent(this);
    HelpRich->SetColor(0xDDDDDD);
    HelpRich->LoadRtf(helpText);
    HelpLabel->SetFocusControl(HelpRich);

    StartButton = new TButton(this);
    StartButton->SetName(QStringLiteral("StartButton"));
    StartButton->Default = true;
    StartButton->SetBounds(0, 105, kStartWidth, 25);
    // With Default and Cancel both set, Enter and Escape each click Start.
    StartButton->Cancel = true;
    StartButton->SetCaption(tr("Start"));
    StartButton->SetTabOrder(0);
    StartButton->OnClick = Method(this, &THelpForm::StartButtonClick);
    StartButton->SetParent(this);

    SetClientWidth(HelpRich->Width());
    // Switching AutoSize on and straight off fits the form once around its children, then leaves
    // its size free for the margin and the scaling below.
    SetAutoSize(true);
    SetAutoSize(false);
    SetClientHeight(ClientHeight() + 8);
    // Anchors are set only after the fitting, so the scaling below stretches the text box and
    // carries the button down with the bottom edge.
    HelpRich->SetAnchors(akLeft | akTop | akRight | akBottom);
    StartButton->SetLeft((ClientWidth() - kStartWidth) / 2);
    StartButton->SetAnchors(akBottom);

    // Larger screens get a larger window; the fonts stay as they are.
    const double scale = HelpWindowScale(Screen.Width(), Screen.Height());
    SetClientSize(Round(ClientWidth() * scale), Round(ClientHeight() * scale));
}

void THelpForm::StartButtonClick(TObject *) {
    Hide();
    auto *mainWindow = dynamic_cast<TWinControl *>(Owner());
    if (!mainWindow) return;
    // Only the main window's direct children are searched, and only the first board picture gets
    // the message; with none, the window is just hidden.
    for (int i = 0; i < mainWindow->ControlCount(); ++i)
        if (auto *board = dynamic_cast<TBoardImage *>(mainWindow->Controls(i))) {
            board->Perform(WM_STARTTOUR, 0, 0);
            return;
        }
}
