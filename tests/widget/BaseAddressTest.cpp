// The main window keeps the typed control base address, the option lists and their jumpers
// in step, driven the way the user drives them: typed text, mouse clicks on the jumpers,
// keys in the lists.

#include "WidgetTestSupport.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Everything that differs from the start, so that each case below must change it.
const char kPreparedText[] = "2A1";
// 0x2A1 & 0x3E0 = 0x2A0, giving this feedback. Bits 9 to 5 of 0x2A0 are 1,0,1,0,1, and a set bit
// leaves its jumper open, hence "oCoCo".
const char kPreparedFeedback[] = "Actual: 2A0";
const char kPreparedJumpers[] = "oCoCo";

// Reads the colour the Qt widget really paints, so the tests check the widget and the TEdit Color
// property agree.
QColor EditBackground(const TEdit *edit) {
    return edit->Widget()->palette().color(QPalette::Base);
}

struct TypedCase {
    const char *name;
    const char *text;
    const char *feedback;
    const char *jumpers; // A9 .. A5
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TypedCase &c, std::ostream *os) {
    *os << c.name;
}

class TypedAddressTest : public MainFormTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAddressTest, ShowsTheJumpersAndWhatTheyReallyGive) {
    const TypedCase &c = GetParam();
    // Starting from a state that differs from every expected result makes each case prove that the
    // text really changed the jumpers and feedback.
    Form->BaseEdit->SetText(kPreparedText);
    ASSERT_EQ(AddressJumpers(), kPreparedJumpers);

    Form->BaseEdit->SetText(c.text);

    EXPECT_EQ(Form->BaseLabelFeedback->Caption(), c.feedback);
    EXPECT_EQ(AddressJumpers(), c.jumpers);
    // The B copies of A9 and A8 follow the A jumpers, whatever the text.
    EXPECT_EQ(Form->BaseJumper9B->Closed(), Form->BaseJumper9A->Closed());
    EXPECT_EQ(Form->BaseJumper8B->Closed(), Form->BaseJumper8A->Closed());
    EXPECT_FALSE(Form->DFJumperB->Closed());
    // Readable text gives the edit back its own window colour, both in the property and in the
    // widget.
    EXPECT_FALSE(Form->BaseEdit->ParentColor());
    EXPECT_EQ(Form->BaseEdit->Color(), clWindow);
    EXPECT_EQ(EditBackground(Form->BaseEdit), ToQColor(clWindow));
}

// "1300" keeps 0x1300 & 0x3E0 = 0x300. Eight digits such as FFFFFFFF are still read and keep
// 0x3E0. Lower-case digits are accepted. The feedback is empty for 300 and 3e0 but reads "Actual:
// 0" for 0 and 000.
INSTANTIATE_TEST_SUITE_P(
    Readable, TypedAddressTest,
    testing::Values(TypedCase{"Default", "300", "", "ooCCC"},
                    TypedCase{"LeadingZero", "0300", "", "ooCCC"},
                    TypedCase{"LowBitsCleared", "301", "Actual: 300", "ooCCC"},
                    TypedCase{"HighBitsCleared", "1300", "Actual: 300", "ooCCC"},
                    TypedCase{"LowerCaseTopAddress", "3e0", "", "ooooo"},
                    TypedCase{"OnlyA9Closed", "1FF", "Actual: 1E0", "Coooo"},
                    TypedCase{"Zero", "0", "Actual: 0", "CCCCC"},
                    TypedCase{"Zeros", "000", "Actual: 0", "CCCCC"},
                    TypedCase{"Largest", "FFFFFFFF", "Actual: 3E0", "ooooo"}),
    [](const testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

struct UnreadableCase {
    const char *name;
    const char *text;
};
void PrintTo(const UnreadableCase &c, std::ostream *os) {
    *os << c.name;
}

class UnreadableAddressTest : public MainFormTest,
                              public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableAddressTest, OnlyColoursTheEditUntilTheNextReadableText) {
    Form->BaseEdit->SetText(kPreparedText);

    Form->BaseEdit->SetText(GetParam().text);

    // Unreadable text only takes the panel's colour for the edit; feedback and jumpers keep what
    // the prepared text set.
    EXPECT_TRUE(Form->BaseEdit->ParentColor());
    EXPECT_EQ(Form->BaseEdit->Color(), Form->BasePanel->Color());
    EXPECT_EQ(EditBackground(Form->BaseEdit), ToQColor(Form->BasePanel->Color()));
    EXPECT_NE(EditBackground(Form->BaseEdit), ToQColor(clWindow));
    EXPECT_EQ(Form->BaseLabelFeedback->Caption(), kPreparedFeedback);
    EXPECT_EQ(AddressJumpers(), kPreparedJumpers);
    EXPECT_EQ(Form->BaseJumper9B->Closed(), Form->BaseJumper9A->Closed());
    EXPECT_EQ(Form->BaseJumper8B->Closed(), Form->BaseJumper8A->Closed());

    // The next readable text undoes the colouring and updates everything again.
    Form->BaseEdit->SetText("300");
    EXPECT_FALSE(Form->BaseEdit->ParentColor());
    EXPECT_EQ(EditBackground(Form->BaseEdit), ToQColor(clWindow));
    EXPECT_EQ(Form->BaseLabelFeedback->Caption(), "");
    EXPECT_EQ(AddressJumpers(), "ooCCC");
}

// Nine significant digits are one too many, while eight are read. Blanks, prefixes, a sign and
// empty text are all refused.
INSTANTIATE_TEST_SUITE_P(
    NotHex, UnreadableAddressTest,
    testing::Values(UnreadableCase{"Empty", ""},
                    UnreadableCase{"NineSignificantDigits", "100000000"},
                    UnreadableCase{"BlankBefore", " 300"}, UnreadableCase{"BlankAfter", "300 "},
                    UnreadableCase{"BlankInside", "3 00"}, UnreadableCase{"DollarPrefix", "$300"},
                    UnreadableCase{"CPrefix", "0x300"}, UnreadableCase{"Sign", "-300"}),
    [](const testing::TestParamInfo<UnreadableCase> &info) {
        return std::string(info.param.name);
    });

struct JumperClickCase {
    const char *name;
    const char *startText;
    // A pointer to a TMainForm member, so one test body can click a different jumper per case.
    TTwoJumper *TMainForm::*jumper;
    const char *text;
    const char *jumpers; // A9 .. A5
};
void PrintTo(const JumperClickCase &c, std::ostream *os) {
    *os << c.name;
}

class AddressJumperClickTest : public MainFormTest,
                               public testing::WithParamInterface<JumperClickCase> {};

TEST_P(AddressJumperClickTest, WritesTheAddressOfTheJumpers) {
    const JumperClickCase &c = GetParam();
    Form->BaseEdit->SetText(c.startText);

    // A real mouse click on the jumper's centre, not a call on the control.
    ClickCentre(Form->*c.jumper);

    EXPECT_EQ(Form->BaseEdit->Text(), c.text);
    EXPECT_EQ(AddressJumpers(), c.jumpers);
    EXPECT_EQ(Form->BaseLabelFeedback->Caption(), "");
    EXPECT_EQ(Form->BaseJumper9B->Closed(), Form->BaseJumper9A->Closed());
    EXPECT_EQ(Form->BaseJumper8B->Closed(), Form->BaseJumper8A->Closed());
    EXPECT_EQ(EditBackground(Form->BaseEdit), ToQColor(clWindow));
}

// Closing A9 on 0x300 clears bit 9, giving 0x100. After "1FF" the jumpers hold 0x1E0, and closing
// A5 clears bit 5, giving 0x1C0, while the feedback is emptied.
INSTANTIATE_TEST_SUITE_P(
    Clicks, AddressJumperClickTest,
    testing::Values(
        JumperClickCase{"OpenA5", "300", &TMainForm::BaseJumper5A, "320", "ooCCo"},
        JumperClickCase{"CloseA9", "300", &TMainForm::BaseJumper9A, "100", "CoCCC"},
        JumperClickCase{"ClearsFeedback", "1FF", &TMainForm::BaseJumper5A, "1C0", "CoooC"},
        // The jumpers still show 0x300 from before the unreadable text.
        JumperClickCase{"AfterUnreadableText", "3 00", &TMainForm::BaseJumper5A, "320", "ooCCo"}),
    [](const testing::TestParamInfo<JumperClickCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(MainFormTest, DoubleClickOnAJumperTogglesItOnce) {
    QWidget *panel = Form->BasePanel->Widget();
    const QPoint at = CentreOnParent(Form->BaseJumper5A);

    // The sequence a double-click delivers: press, release, double-click press, release.
    QTest::mousePress(panel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at);
    // A second toggle from the double-click press would close A5 again and give "300" back.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at);

    EXPECT_FALSE(Form->BaseJumper5A->Closed());
    EXPECT_EQ(Form->BaseEdit->Text(), "320");
}

TEST_F(MainFormTest, DisabledCopiesIgnoreClicks) {
    // The disabled copies are the B jumpers of A9, A8 and port disable. Clicks on them must change
    // neither the copy, nor the address, nor the disable list.
    for (TTwoJumper *copy : {Form->DFJumperB, Form->BaseJumper9B, Form->BaseJumper8B}) {
        SCOPED_TRACE(copy->Name().toStdString());
        ClickCentre(copy);
        EXPECT_FALSE(copy->Closed());
    }
    EXPECT_EQ(Form->BaseEdit->Text(), "300");
    EXPECT_EQ(AddressJumpers(), "ooCCC");
    EXPECT_EQ(Form->DFCombo->ItemIndex(), 0);
}

struct OptionCase {
    const char *name;
    TComboBox *TMainForm::*combo;
    TTwoJumper *TMainForm::*jumper;
    TTwoJumper *TMainForm::*copy; // null when the jumper has none
    const char *firstItem;
    const char *secondItem;
};
void PrintTo(const OptionCase &c, std::ostream *os) {
    *os << c.name;
}

class OptionListTest : public MainFormTest, public testing::WithParamInterface<OptionCase> {
protected:
    // A jumper with a copy must have both in the same state.
    void ExpectJumperClosed(bool closed) const {
        const OptionCase &c = GetParam();
        EXPECT_EQ((Form->*c.jumper)->Closed(), closed);
        if (c.copy) {
            EXPECT_EQ((Form->*c.copy)->Closed(), closed);
        }
    }
};

TEST_P(OptionListTest, ChoosingTheSecondItemClosesTheJumperAndAClickOpensIt) {
    const OptionCase &c = GetParam();
    TComboBox *combo = Form->*c.combo;

    // A real key press selects the second item; this is a user choice, so the jumper follows.
    QTest::keyClick(combo->Widget(), Qt::Key_Down);
    ASSERT_EQ(combo->Text(), c.secondItem);
    ExpectJumperClosed(true);

    // Each click toggles the jumper, and the list follows it to the first or second item.
    ClickCentre(Form->*c.jumper);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), c.firstItem);
    ExpectJumperClosed(false);

    ClickCentre(Form->*c.jumper);
    EXPECT_EQ(combo->Text(), c.secondItem);
    ExpectJumperClosed(true);

    QTest::keyClick(combo->Widget(), Qt::Key_Up);
    EXPECT_EQ(combo->ItemIndex(), 0);
    ExpectJumperClosed(false);
}

TEST_P(OptionListTest, SelectingFromCodeLeavesTheJumper) {
    TComboBox *combo = Form->*GetParam().combo;
    // Selection from code reaches the Qt list but must leave the jumper open; only the user's
    // choice moves it.
    combo->SetItemIndex(1);
    EXPECT_EQ(static_cast<QComboBox *>(combo->Widget())->currentIndex(), 1);
    ExpectJumperClosed(false);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OptionListTest,
    testing::Values(OptionCase{"BaudClock", &TMainForm::ClockCombo, &TMainForm::ClockJumper,
                               nullptr, "X1 (up to 115,200 baud)", "X8 (up to 921,600 baud)"},
                    OptionCase{"PortDisable", &TMainForm::DFCombo, &TMainForm::DFJumperA,
                               &TMainForm::DFJumperB, "Enable Ports", "Disable Ports"}),
    [](const testing::TestParamInfo<OptionCase> &info) { return std::string(info.param.name); });

} // namespace
