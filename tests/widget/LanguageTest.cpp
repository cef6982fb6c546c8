// The program in the user's language. Every text the windows draw fits the control it is
// drawn in: in the language the test runs in (English, the texts' own, as discovered) and
// in German on screens of 800 x 600 and 1280 x 1024, where CMakeLists.txt runs the Layout
// and German suites again with LANGUAGE=de. The German suite also checks that the program
// and Qt's own buttons, and the core's sentences, speak German there.

#include "CardExample.h"
#include "WidgetTestSupport.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "linux/LinuxPorts.h"
#include "template/LinuxPortsCheckForm.h"
#include "template/LinuxPortsForm.h"
#include "template/Translations.h"
#include "vcl/Button.h"
#include "vcl/ComboBox.h"
#include "vcl/JPEGImage.h"
#include "vcl/Label.h"
#include "vcl/StatusBar.h"
#include <QAction>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The widest line of a caption as drawn: accelerator marks take no room.
int Advance(const QFont &font, String text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&');
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    return widest;
}

// Room a push button's frame and a list's arrow take beside their text.
constexpr int kButtonFrame = 6;
constexpr int kListArrow = 22;

// Every text of `control` and its children, shown or waiting hidden, against the control
// that draws it.
void ExpectTextsFit(const TWinControl *control, const std::string &window) {
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl *child = control->Controls(i);
        const std::string where = window + " / " + child->Name().toStdString();
        const QFont font = child->Font().ToQFont();
        if (const auto *label = dynamic_cast<const TLabel *>(child)) {
            if (!label->WordWrap()) {
                EXPECT_LE(Advance(font, label->Caption()), label->Width())
                    << where << ": \"" << label->Caption().toStdString() << '"';
            }
        } else if (const auto *button = dynamic_cast<const TButton *>(child)) {
            EXPECT_LE(Advance(font, button->Caption()) + kButtonFrame, button->Width())
                << where << ": \"" << button->Caption().toStdString() << '"';
        } else if (const auto *list = dynamic_cast<const TComboBox *>(child)) {
            for (const QString &item : list->Items())
                EXPECT_LE(Advance(font, item) + kListArrow, list->Width())
                    << where << ": \"" << item.toStdString() << '"';
        } else if (auto *status = dynamic_cast<TStatusBar *>(child)) {
            for (int panel = 0; panel < status->PanelCount(); ++panel)
                EXPECT_LE(Advance(font, status->Panels(panel).Text), status->Width())
                    << where << ": \"" << status->Panels(panel).Text.toStdString() << '"';
        }
        if (const auto *parent = dynamic_cast<const TWinControl *>(child))
            ExpectTextsFit(parent, where);
    }
}

class Language : public testing::Test {
protected:
    void SetUp() override {
        Translated = InstallTranslations();
        Card = std::make_unique<ScopedCardSession>(PresentCard());
        Application->CreateForm(Form);
        Form->ShowMain();
        // The help and support windows are made once the first frame is on the screen.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            Application->DoIdle();
            return Form->SetSup->TechForm != nullptr;
        }));
    }
    void TearDown() override { delete Form; }

    bool Translated = false;
    std::unique_ptr<ScopedCardSession> Card;
    TMainForm *Form = nullptr;
};

using Layout = Language;

TEST_F(Layout, EveryTextFitsItsControl) {
    ExpectTextsFit(Form, "main window");
    for (TBoardHighlight *circle :
         {Form->BaseHighlight, Form->ClockHighlight, Form->COMBaseHighlight, Form->DFHighlight,
          Form->P2Highlight, Form->P3Highlight}) {
        circle->ShowPopup();
        ASSERT_NE(circle->Popup(), nullptr);
        ExpectTextsFit(circle->Popup(), circle->Title().toStdString() + " popup");
        circle->Popup()->Close();
    }
    ExpectTextsFit(Form->SetSup->HelpForm, "help window");
    ExpectTextsFit(Form->SetSup->TechForm, "technical support window");

    // The Linux windows, after a write and after the restart.
    TLinuxPortsForm plan(Form, TLinuxPortsForm::tr("Linux Serial Ports"), QStringLiteral("text"),
                         QStringLiteral("lines"));
    ExpectTextsFit(&plan, "Linux serial ports window");
    KernelPortsReport report;
    for (int port = 0; port < kPortCount; ++port) {
        KernelPortCheck entry;
        entry.port = port;
        entry.base = uint32_t(0x300 + 8 * port);
        entry.irq = 5;
        report.ports.push_back(entry);
    }
    TLinuxPortsCheckForm check(Form, report, [] { return PortsTestRun{}; });
    ExpectTextsFit(&check, "Linux serial ports check window");
}

// Run with LANGUAGE=de only (CMakeLists.txt): the program's texts and Qt's own buttons in
// German.
TEST_F(Language, GermanTextsAndQtsOwnButtons) {
    ASSERT_TRUE(Translated) << "no German translation was installed";
    EXPECT_EQ(Form->File1->Caption(), "&Datei");
    EXPECT_EQ(Form->Button1->Caption(), TMainForm::tr("Configure Port Resources..."));
    EXPECT_NE(Form->Button1->Caption(), "Configure Port Resources...");
    Form->BaseHighlight->ShowPopup();
    const auto *done =
        dynamic_cast<TButton *>(Form->BaseHighlight->Popup()->FindComponent("DoneButton"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->Caption(), "Fertig");
    // Qt's own: a question's Cancel button.
    QMessageBox question(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), "Abbrechen");
    // The core's sentences, worded where the rules are.
    EXPECT_EQ(PortsNamed("ABC"), "Ports A, B und C");
    EXPECT_EQ(ClockAssumption(BaudClock::X8),
              "Die Zeilen setzen als Baudtakt der Karte X8 voraus (baud_base 921600)");
    // And the component layer's, such as a damaged picture's.
    TJPEGImage picture;
    try {
        picture.LoadFromData(QByteArray());
        ADD_FAILURE() << "an empty picture loaded";
    } catch (const EInvalidGraphic &error) {
        EXPECT_EQ(error.Message(), "JPEG-Bild ist leer");
    }
}

} // namespace
