// What a screen reader (or an AT-SPI test driver) finds on an information panel: the
// windowless labels and jumpers appear as children of the panel, and a jumper can be
// pressed through its action.

#include "WidgetTestSupport.h"

#include <QAccessible>
#include <QWidget>

namespace {

class PanelAccessibilityTest : public MainFormTest {
protected:
    QAccessibleInterface *Panel() const {
        return QAccessible::queryAccessibleInterface(Form->BasePanel->Widget());
    }
    // The panel's child with this name, or null.
    QAccessibleInterface *Child(const QString &name) const {
        QAccessibleInterface *panel = Panel();
        for (int i = 0; i < panel->childCount(); ++i)
            if (QAccessibleInterface *child = panel->child(i);
                child && child->text(QAccessible::Name) == name)
                return child;
        return nullptr;
    }
};

TEST_F(PanelAccessibilityTest, ListsTheWindowlessChildrenInChildOrder) {
    QAccessibleInterface *panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), "BasePanel");

    QStringList names;
    QList<QAccessible::Role> roles;
    for (int i = 0; i < panel->childCount(); ++i) {
        QAccessibleInterface *child = panel->child(i);
        ASSERT_NE(child, nullptr) << "child " << i;
        EXPECT_EQ(panel->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), panel);
        names << child->text(QAccessible::Name);
        roles << child->role();
    }
    // Jumpers by component name, labels by caption (the empty feedback too), then the edit.
    const QStringList expectedNames{
        "DFJumperB", "BaseJumper9A", "BaseJumper8A", "BaseJumper7A", "BaseJumper6A",
        "DF",        "A9",           "A8",           "A7",           "A6",
        "",          "BaseJumper5A", "A5",           "BaseEdit"};
    EXPECT_EQ(names, expectedNames);
    using R = QAccessible::Role;
    const QList<R> expectedRoles{R::CheckBox,   R::CheckBox,    R::CheckBox,   R::CheckBox,
                                 R::CheckBox,   R::StaticText,  R::StaticText, R::StaticText,
                                 R::StaticText, R::StaticText,  R::StaticText, R::CheckBox,
                                 R::StaticText, R::EditableText};
    EXPECT_EQ(roles, expectedRoles);
}

TEST_F(PanelAccessibilityTest, JumperIsACheckBoxCheckedWhileClosedWithItsBounds) {
    QAccessibleInterface *jumper = Child("BaseJumper5A");
    ASSERT_NE(jumper, nullptr);
    EXPECT_TRUE(jumper->state().checkable);
    EXPECT_TRUE(jumper->state().checked);
    const QPoint panelOrigin = Form->BasePanel->Widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(jumper->rect(), QRect(panelOrigin + QPoint(120, 116), QSize(34, 18)));

    Form->BaseEdit->SetText("320");
    EXPECT_FALSE(jumper->state().checked);
}

TEST_F(PanelAccessibilityTest, PressActionClicksTheJumper) {
    QAccessibleInterface *jumper = Child("BaseJumper5A");
    ASSERT_NE(jumper, nullptr);
    QAccessibleActionInterface *actions = jumper->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    actions->doAction(QAccessibleActionInterface::pressAction());

    EXPECT_FALSE(jumper->state().checked);
    EXPECT_EQ(Form->BaseEdit->Text(), "320");
}

TEST_F(PanelAccessibilityTest, DisabledJumperIsShownDisabledAndCannotBePressed) {
    QAccessibleInterface *copy = Child("DFJumperB");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->state().disabled);

    copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    EXPECT_FALSE(Form->DFJumperB->Closed());
}

} // namespace
