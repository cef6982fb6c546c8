// The component layer's own paths that the kit's tests do not reach on their own: controls
// whose widgets are made only when first shown, and enter and leave taken from Qt's events.

#include "WidgetTestSupport.h"

#include "vcl/Button.h"
#include "vcl/ComboBox.h"
#include "vcl/Edit.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Form.h"
#include "vcl/GraphicControl.h"
#include "vcl/UpDown.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

namespace {
// A form on screen with a hidden panel that holds one of each wrapped control.
class HiddenPanelTest : public testing::Test {
public:
    void SetUp() override {
        Window->SetBounds(0, 0, 400, 300);
        // Hidden before it is placed, as the layout's information panels are.
        Panel->Hide();
        Panel->SetParent(Window.get());
        Panel->SetBounds(10, 10, 300, 200);
        Window->Show();
    }

    template <class T> T *Add(int left, int top, int width, int height, int tabOrder) {
        auto *control = new T(Window.get());
        control->SetName(QStringLiteral("Control%1").arg(++Count));
        control->SetBounds(left, top, width, height);
        control->SetParent(Panel);
        if (tabOrder >= 0) control->SetTabOrder(tabOrder);
        return control;
    }

    int Count = 0;
    std::unique_ptr<TForm> Window = std::make_unique<TForm>(nullptr);
    TPanel *Panel = new TPanel(Window.get());
};
} // namespace

TEST_F(HiddenPanelTest, ControlsSetFromCodeShowTheirStateWhenFirstShown) {
    auto *edit = Add<TEdit>(8, 8, 100, 21, 1);
    auto *combo = Add<TComboBox>(8, 40, 100, 21, 0);
    auto *button = Add<TButton>(8, 70, 75, 25, 2);
    auto *upDown = Add<TUpDown>(120, 8, 15, 25, -1);
    int editChanges = 0, comboChanges = 0, clicks = 0;
    edit->OnChange = [&](TObject *) { ++editChanges; };
    combo->OnChange = [&](TObject *) { ++comboChanges; };
    button->OnClick = [&](TObject *) { ++clicks; };

    edit->SetText(QStringLiteral("2A8"));
    edit->SetText(QStringLiteral("2A8"));
    edit->SetReadOnly(true);
    combo->SetItems({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    combo->SetItemIndex(2);
    combo->SetDropDownCount(3);
    button->SetCaption(QStringLiteral("&Configure"));
    button->SetEnabled(false);
    edit->SetAccessibleName(QStringLiteral("Base address"));
    TFont font;
    font.Style = fsBold;
    combo->SetFont(font);

    // Hidden controls cost no widgets, and still answer for their state.
    for (const TWinControl *control :
         std::vector<TWinControl *>{Panel, edit, combo, button, upDown})
        EXPECT_FALSE(control->HasWidget()) << control->Name().toStdString();
    EXPECT_EQ(edit->Text(), "2A8");
    EXPECT_EQ(editChanges, 1) << "text set from code changes once, as the widget reports it";
    EXPECT_EQ(combo->Text(), "5");
    EXPECT_EQ(comboChanges, 0) << "a choice made by code raises nothing";

    Panel->Show();

    ASSERT_TRUE(edit->HasWidget());
    auto *lineEdit = static_cast<QLineEdit *>(edit->Widget());
    auto *comboBox = static_cast<QComboBox *>(combo->Widget());
    auto *pushButton = static_cast<QPushButton *>(button->Widget());
    EXPECT_EQ(lineEdit->text(), "2A8");
    EXPECT_TRUE(lineEdit->isReadOnly());
    EXPECT_EQ(lineEdit->accessibleName(), "Base address");
    EXPECT_EQ(lineEdit->objectName(), edit->Name());
    EXPECT_EQ(comboBox->count(), 3);
    EXPECT_EQ(comboBox->currentText(), "5");
    EXPECT_EQ(comboBox->maxVisibleItems(), 3);
    EXPECT_TRUE(comboBox->font().bold());
    EXPECT_EQ(pushButton->text(), "&Configure");
    EXPECT_FALSE(pushButton->isEnabled());
    EXPECT_EQ(upDown->Widget()->findChildren<QToolButton *>().size(), 2);
    for (const TWinControl *control : std::vector<TWinControl *>{edit, combo, button, upDown}) {
        SCOPED_TRACE(control->Name().toStdString());
        EXPECT_EQ(control->Widget()->parentWidget(), Panel->Widget());
        EXPECT_EQ(control->Widget()->geometry(),
                  QRect(control->Left(), control->Top(), control->Width(), control->Height()));
        EXPECT_TRUE(control->Widget()->isVisible());
    }
    // The tab order the layout gave, though the widgets were made in child order.
    EXPECT_EQ(comboBox->nextInFocusChain(), lineEdit);
    EXPECT_EQ(lineEdit->nextInFocusChain(), pushButton);
    EXPECT_EQ(editChanges, 1) << "handing the text to the widget is no change";

    // From now on the widgets hold the state and report the user's changes.
    button->SetEnabled(true);
    QTest::mouseClick(pushButton, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    lineEdit->setText(QStringLiteral("3E8"));
    EXPECT_EQ(edit->Text(), "3E8");
    EXPECT_EQ(editChanges, 2);
}

TEST_F(HiddenPanelTest, AWidgetMadeLaterStacksInChildOrder) {
    Panel->Show();
    auto *below = new TEdit(Window.get());
    below->Hide();
    below->SetParent(Panel);
    auto *above = Add<TEdit>(20, 12, 100, 21, -1);
    ASSERT_FALSE(below->HasWidget());

    below->Show();

    const QObjectList order = Panel->Widget()->children();
    EXPECT_LT(order.indexOf(below->Widget()), order.indexOf(above->Widget()));
}

namespace {
// Records the enter and leave notifications it gets, with their word parameter.
class Recorder : public TGraphicControl {
public:
    Recorder(TComponent *owner, std::vector<std::string> &log)
        : TGraphicControl(owner)
        , FLog(log) {}
    std::function<void()> Entered;

protected:
    void WndProc(TMessage &message) override {
        if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE)
            FLog.push_back((message.Msg == CM_MOUSEENTER ? "enter " : "leave ") +
                           Name().toStdString() + " " + std::to_string(message.WParam));
        if (message.Msg == CM_MOUSEENTER && Entered) Entered();
        TGraphicControl::WndProc(message);
    }

private:
    std::vector<std::string> &FLog;
};

Recorder *AddRecorder(TForm &form, const char *name, const TRect &bounds,
                      std::vector<std::string> &log) {
    auto *recorder = new Recorder(&form, log);
    recorder->SetName(QString::fromLatin1(name));
    recorder->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    recorder->SetParent(&form);
    return recorder;
}

void HandlePendingEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}
} // namespace

// A spot that opens a window under the pointer, as a circle opens its popup: the spot is
// left before anything in the new window is entered, each is told once, and closing the
// window hands the pointer back.
// A popup gives the focus to its panel, which shows no focus: nothing repaints when the
// focus comes or goes, while an edit box still repaints to show that it has it.
TEST_F(HiddenPanelTest, OurOwnSurfacesDoNotRepaintForTheFocus) {
    Add<TButton>(8, 70, 75, 25, 0);
    auto *edit = new TEdit(Window.get());
    edit->SetBounds(10, 230, 100, 21);
    edit->SetParent(Window.get());
    Panel->Show();
    QApplication::setActiveWindow(Window->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window->Widget()));
    auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    Panel->SetFocus();
    settle();
    PaintCounter panelPaints(Panel->ClientWidget()), editPaints(edit->Widget());
    for (TWinControl *next : std::vector<TWinControl *>{edit, Panel, edit, Panel}) {
        const int editPaintsBefore = editPaints.Paints;
        next->SetFocus();
        settle();
        ASSERT_TRUE(next->Focused());
        EXPECT_GT(editPaints.Paints, editPaintsBefore);
    }
    EXPECT_EQ(panelPaints.Paints, 0);
}

TEST(PointerEvents, AWindowOpeningUnderThePointerTakesItOver) {
    std::vector<std::string> log;
    TForm window(nullptr);
    window.SetBounds(0, 0, 400, 300);
    Recorder *spot = AddRecorder(window, "Spot", Bounds(100, 100, 40, 40), log);
    TForm popup(nullptr);
    popup.SetBorderStyle(fbsNone);
    AddRecorder(popup, "Inside", Bounds(0, 0, 200, 200), log);
    window.Show();
    MovePointer(QPoint(390, 290));
    const QPoint onSpot = window.ClientWidget()->mapToGlobal(QPoint(120, 120));
    spot->Entered = [&] {
        if (popup.Visible()) return;
        popup.SetBounds(onSpot.x() - 50, onSpot.y() - 50, 200, 200);
        popup.Show();
    };
    log.clear();

    MovePointer(onSpot);
    HandlePendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Spot 0", "leave Spot 0", "enter Inside 0"}));

    log.clear();
    popup.Hide();
    HandlePendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"leave Inside 0", "enter Spot 0"}));
}
