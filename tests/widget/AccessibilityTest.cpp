// What a screen reader (or an AT-SPI test driver) finds on the main window's panels: readable
// names for every control while the component names stay the widgets' object names, the
// windowless labels and jumpers as children of their panel, a jumper pressed through its
// action, a list that keeps its name once something is chosen, and each label reported as
// the label of the control beside it; and windowless controls reported where they are
// drawn, below a menu bar or not.

#include "WidgetTestSupport.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Form.h"
#include "vcl/GraphicControl.h"
#include "vcl/MainMenu.h"
#include "vcl/MenuItem.h"

#include <QAccessible>
#include <QImage>
#include <QWidget>

namespace {

std::string Text(const QAccessibleInterface *iface, QAccessible::Text t) {
    return iface ? iface->text(t).toStdString() : std::string("(no interface)");
}

class PanelAccessibilityTest : public MainFormTest {
protected:
    QAccessibleInterface *Panel() const {
        return QAccessible::queryAccessibleInterface(Form->BasePanel->Widget());
    }
    // The panel's child with this name, or null.
    QAccessibleInterface *Child(const QString &name) const {
        QAccessibleInterface *panel = Panel();
        // Matches on the accessible name rather than the object name, so jumpers and labels are
        // found by what a screen reader says. The first child with that name wins.
        for (int i = 0; i < panel->childCount(); ++i)
            if (QAccessibleInterface *child = panel->child(i);
                child && child->text(QAccessible::Name) == name)
                return child;
        return nullptr;
    }
    TControl *Control(const char *name) const {
        // FindComponent looks the component up by its name. The dynamic_cast gives null both for
        // an unknown name and for a component that is not a TControl, which the tests then assert
        // against.
        return dynamic_cast<TControl *>(Form->FindComponent(QString::fromLatin1(name)));
    }
    // A windowed control's widget interface, or the child of its parent's interface that
    // covers a windowless one.
    static QAccessibleInterface *Accessible(const TControl *control) {
        // A windowed control has a widget of its own, so Qt hands out its interface directly.
        if (auto *windowed = dynamic_cast<const TWinControl *>(control))
            return QAccessible::queryAccessibleInterface(windowed->Widget());
        // A windowless control has no widget. Its bounds are worked out in screen coordinates from
        // Left/Top inside the parent's client widget, because rect() of an accessible interface is
        // reported on the screen.
        QWidget *host = control->Parent()->ClientWidget();
        const QRect bounds(host->mapToGlobal(QPoint(control->Left(), control->Top())),
                           QSize(control->Width(), control->Height()));
        // Only children without a QObject behind them are considered, and they are told apart by
        // exact bounds. A windowless control reported one pixel off is therefore not found, and
        // null is returned.
        QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(host);
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface *child = parent->child(i);
                child && !child->object() && child->rect() == bounds)
                return child;
        return nullptr;
    }
    // The grid of the port resources as Configure shows it, without reading a card.
    void ShowPortGrid() {
        // Sets the visibility of every control on the panel, not just the panel itself, so
        // controls that start hidden are reported as well. Button1 is the only one kept hidden.
        Form->COMBasePanel->Show();
        for (int i = 0; i < Form->COMBasePanel->ControlCount(); ++i) {
            TControl *control = Form->COMBasePanel->Controls(i);
            control->SetVisible(control != Form->Button1);
        }
    }
};

TEST_F(PanelAccessibilityTest, ListsTheWindowlessChildrenInChildOrder) {
    QAccessibleInterface *panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The panel's own accessible name, separate from the names of its children.
    EXPECT_EQ(Text(panel, QAccessible::Name), "Control base address settings");

    std::vector<std::string> names;
    QList<QAccessible::Role> roles;
    for (int i = 0; i < panel->childCount(); ++i) {
        QAccessibleInterface *child = panel->child(i);
        ASSERT_NE(child, nullptr) << "child " << i;
        // Checks both directions of the tree: each child must find its own index and its parent,
        // as a screen reader walking up and down relies on both.
        EXPECT_EQ(panel->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), panel);
        names.push_back(Text(child, QAccessible::Name));
        roles << child->role();
    }
    // Jumpers by what they set, labels by caption, the feedback by what it shows, then the
    // edit.
    const std::vector<std::string> expectedNames{"Port disable jumper",
                                                 "Address jumper A9",
                                                 "Address jumper A8",
                                                 "Address jumper A7",
                                                 "Address jumper A6",
                                                 "DF",
                                                 "A9",
                                                 "A8",
                                                 "A7",
                                                 "A6",
                                                 "Actual control base address",
                                                 "Address jumper A5",
                                                 "A5",
                                                 "Control base address"};
    EXPECT_EQ(names, expectedNames);
    using R = QAccessible::Role;
    // Parallel to expectedNames entry by entry. Jumpers are check boxes, captions and the feedback
    // are static text, and the edit is editable text.
    const QList<R> expectedRoles{R::CheckBox,   R::CheckBox,    R::CheckBox,   R::CheckBox,
                                 R::CheckBox,   R::StaticText,  R::StaticText, R::StaticText,
                                 R::StaticText, R::StaticText,  R::StaticText, R::CheckBox,
                                 R::StaticText, R::EditableText};
    EXPECT_EQ(roles, expectedRoles);
}

TEST_F(PanelAccessibilityTest, ControlsSayReadableNamesAndKeepTheirComponentNames) {
    struct Case {
        const char *component;
        const char *name;
    };
    // DFJumperA and DFJumperB share one readable name. Windowed and windowless controls are mixed,
    // so both branches of Accessible are exercised.
    const Case cases[] = {
        {"BaseEdit", "Control base address"},  {"BaseJumper9A", "Address jumper A9"},
        {"DFJumperB", "Port disable jumper"},  {"ClockJumper", "Baud clock jumper"},
        {"ClockCombo", "Baud clock rate"},     {"DFJumperA", "Port disable jumper"},
        {"BaseJumper8B", "Address jumper A8"}, {"COMBasePanel", "Port resources settings"},
        {"BaseEditA", "Port A base address"},  {"BaseUDA", "Port A base address spinner"},
        {"BaseEditH", "Port H base address"},  {"BaseUDH", "Port H base address spinner"},
        {"IRQComboA", "IRQ for port A"},       {"IRQComboEFGH", "IRQ for ports E to H"},
        {"BoardImage1", "Card picture"},
    };
    // The port grid controls are on COMBasePanel, so they are made visible before their interfaces
    // are looked up.
    ShowPortGrid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        const TControl *control = Control(c.component);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Text(Accessible(control), QAccessible::Name), c.name);
        // Only windowed controls have a widget whose objectName can be compared with the component
        // name.
        if (auto *windowed = dynamic_cast<const TWinControl *>(control)) {
            EXPECT_EQ(windowed->Widget()->objectName().toStdString(), c.component);
        }
    }
}

TEST_F(PanelAccessibilityTest, IrqListKeepsItsNameAndShowsTheChoiceAsItsValue) {
    ShowPortGrid();
    QAccessibleInterface *list = Accessible(Form->IRQComboA);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    // Nothing has been chosen yet, so the value is empty while the name is already set.
    EXPECT_EQ(Text(list, QAccessible::Value), "");

    // Two real key presses step the list from its starting item to the one reading "3", which the
    // next line asserts before anything else is checked.
    QTest::keyClick(Form->IRQComboA->Widget(), Qt::Key_Down);
    QTest::keyClick(Form->IRQComboA->Widget(), Qt::Key_Down);

    ASSERT_EQ(Form->IRQComboA->Text(), "3");
    // The name must not follow the chosen text; only the value does.
    EXPECT_EQ(Text(list, QAccessible::Name), "IRQ for port A");
    EXPECT_EQ(Text(list, QAccessible::Value), "3");
}

TEST_F(PanelAccessibilityTest, FeedbackKeepsItsNameAndTellsTheActualAddress) {
    QAccessibleInterface *feedback = Accessible(Form->BaseLabelFeedback);
    ASSERT_NE(feedback, nullptr);

    // 0x301 keeps only the bits A9 to A5 can set, 0x301 & 0x3E0 = 0x300. The feedback therefore
    // tells "Actual: 300" as its description, while its name stays fixed.
    Form->BaseEdit->SetText(QStringLiteral("301"));

    EXPECT_EQ(Text(feedback, QAccessible::Name), "Actual control base address");
    EXPECT_EQ(Text(feedback, QAccessible::Description), "Actual: 300");
}

TEST_F(PanelAccessibilityTest, LabelBesideAControlIsReportedAsItsLabel) {
    struct Case {
        const char *label;
        const char *control;
        // Edits keep Qt's own interface, which knows only QLabel buddies: the label tells.
        bool controlTells;
    };
    const Case cases[] = {
        {"BaseLabel6", "BaseJumper9A", true}, {"BaseLabel5", "DFJumperB", true},
        {"InvertLabel", "ClockJumper", true}, {"Label19", "IRQComboEFGH", true},
        {"Label3", "BaseEditA", false},
    };
    ShowPortGrid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QAccessibleInterface *label = Accessible(Control(c.label));
        QAccessibleInterface *control = Accessible(Control(c.control));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(control, nullptr);

        // The label side must point at exactly one control, the one beside it.
        const auto named = label->relations(QAccessible::Labelled);
        ASSERT_EQ(named.size(), 1);
        EXPECT_EQ(named[0].first, control);
        EXPECT_EQ(named[0].second, QAccessible::Labelled);
        // For edits only the label side is checked, since the edit's own interface does not report
        // the label.
        if (!c.controlTells) continue;
        const auto labels = control->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first, label);
        EXPECT_EQ(labels[0].second, QAccessible::Label);
    }
}

TEST_F(PanelAccessibilityTest, JumperIsACheckBoxCheckedWhileClosedWithItsBounds) {
    // At the start the address is 0x300, which has bit 5 clear, so jumper A5 is closed and
    // reported as checked.
    QAccessibleInterface *jumper = Child("Address jumper A5");
    ASSERT_NE(jumper, nullptr);
    EXPECT_TRUE(jumper->state().checkable);
    EXPECT_TRUE(jumper->state().checked);
    const QPoint panelOrigin = Form->BasePanel->Widget()->mapToGlobal(QPoint(0, 0));
    // The bounds are in screen coordinates: 120,116 inside the panel, 34 by 18 pixels.
    EXPECT_EQ(jumper->rect(), QRect(panelOrigin + QPoint(120, 116), QSize(34, 18)));

    // 0x320 = 0x300 + 0x20 sets bit 5, so A5 must open and the interface must follow without being
    // queried again.
    Form->BaseEdit->SetText("320");
    EXPECT_FALSE(jumper->state().checked);
}

TEST_F(PanelAccessibilityTest, PressActionClicksTheJumper) {
    QAccessibleInterface *jumper = Child("Address jumper A5");
    ASSERT_NE(jumper, nullptr);
    QAccessibleActionInterface *actions = jumper->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // Pressing must act like a click: A5 opens and the edit is rewritten from the jumpers, 0x300
    // with bit 5 set giving "320".
    actions->doAction(QAccessibleActionInterface::pressAction());

    EXPECT_FALSE(jumper->state().checked);
    EXPECT_EQ(Form->BaseEdit->Text(), "320");
}

TEST_F(PanelAccessibilityTest, DisabledJumperIsShownDisabledAndCannotBePressed) {
    // The only child of this panel with that name is the disabled copy DFJumperB.
    QAccessibleInterface *copy = Child("Port disable jumper");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->state().disabled);

    copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // The press action must be refused, not just the mouse, so the copy stays open.
    EXPECT_FALSE(Form->DFJumperB->Closed());
}

// ---- Bounds where the control is drawn ----

// A windowless spot in a colour nothing else draws, so a capture shows where it lies.
constexpr TColor kSpotColour = 0xFF00FF;
// A windowless control that fills its whole area with kSpotColour. It reports a Graphic role so
// that it is exposed to accessibility with its name.
class Spot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Graphic; }

protected:
    void Paint() override {
        Canvas().Brush.Color = kSpotColour;
        Canvas().FillRect(Rect(0, 0, Width(), Height()));
    }
};

// Where the window's pixels show the spot, on the screen.
QRect DrawnOnScreen(const TForm &form) {
    // RGB32 gives every pixel an opaque alpha, so pixel() compares equal to the opaque rgb() of
    // the spot colour.
    const QImage image = form.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb spot = ToQColor(kSpotColour).rgb();
    // The union of 1x1 rects grows to the bounding box of all spot pixels, and stays empty when
    // none are drawn.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == spot) drawn |= QRect(x, y, 1, 1);
    // The grab is in window coordinates; moving it to the screen makes it comparable with rect()
    // of an interface.
    return drawn.translated(form.Widget()->mapToGlobal(QPoint(0, 0)));
}

// Every interface named `name` below `iface`, as a screen reader walks down from the window.
void CollectNamed(QAccessibleInterface *iface, const QString &name,
                  std::vector<QAccessibleInterface *> &found) {
    // The node itself is counted as well, so a spot reachable under both the form and its panel
    // would be found twice and fail the count below.
    if (iface->text(QAccessible::Name) == name) found.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i)) CollectNamed(child, name, found);
}

// A screen reader finds a windowless control once, by walking down from the window or by
// asking what lies under a point, and is told the bounds it is drawn at.
TEST(WindowlessBounds, AreWhereTheControlIsDrawnBelowAMenuBarOrNot) {
    struct Case {
        const char *name;
        bool menuBar;
        bool onPanel;
    };
    for (const Case &c : {Case{"on the form", false, false}, Case{"below a menu bar", true, false},
                          Case{"on a panel below a menu bar", true, true}}) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        // The form is placed away from the screen corner, so an accessible rect left in window
        // coordinates would not match the drawn one.
        form.SetBounds(40, 30, 320, 240);
        if (c.menuBar) {
            // The menu bar takes room at the top of the window, which moves the client area, and
            // with it the spot, lower than the form's own origin.
            auto *menu = new TMainMenu(&form);
            auto *item = new TMenuItem(menu);
            item->SetCaption(QStringLiteral("&File"));
            menu->Items()->Add(item);
            form.SetMenu(menu);
        }
        TWinControl *host = &form;
        if (c.onPanel) {
            auto *panel = new TPanel(&form);
            panel->SetBounds(20, 15, 220, 150);
            panel->SetParent(&form);
            host = panel;
        }
        // Owned by the form but placed on the host, which is the panel in the third case. This
        // exercises an offset from a nested parent.
        auto *spot = new Spot(&form);
        spot->SetAccessibleName(QStringLiteral("Spot"));
        spot->SetBounds(30, 25, 40, 20);
        spot->SetParent(host);
        form.Show();
        // Lets showing, layout and painting finish before the window is grabbed.
        QCoreApplication::processEvents();
        const QRect drawn = DrawnOnScreen(form);
        // Exactly 40 by 20 proves the whole spot was drawn and nothing else in the window uses its
        // colour.
        ASSERT_EQ(drawn.size(), QSize(40, 20));

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.Widget());
        ASSERT_NE(window, nullptr);
        std::vector<QAccessibleInterface *> found;
        CollectNamed(window, QStringLiteral("Spot"), found);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.size(), 1u) << "listed once";
        EXPECT_EQ(found[0]->rect(), drawn);

        QAccessibleInterface *hit = window;
        // Descends through childAt with screen coordinates until no deeper child answers. The
        // deepest hit must be the very interface found by walking the tree.
        while (QAccessibleInterface *child = hit->childAt(drawn.center().x(), drawn.center().y()))
            hit = child;
        EXPECT_EQ(hit, found[0]) << "found by its drawn place";
    }
}

} // namespace
