/*
 * Exposes the program's controls to Qt's accessibility framework. A widget tagged by
 * RegisterAccessibleWidget gets a ParentAccessible from the installed factory. That interface
 * lists the widget's visible windowless (graphic) children ahead of its real child widgets. Each
 * windowless child gets a WindowlessAccessible, made on first request and kept in a registry keyed
 * by control pointer. Combo boxes of controls get ComboAccessible. Links set with
 * SetAccessibleLabel are reported from both ends as Label and Labelled relations.
 * ForgetAccessibleControl invalidates and unregisters a control's interface and drops its links.
 */
#include "vcl/Accessibility.h"

#include "vcl/Application.h"
#include "vcl/GraphicControl.h"
#include "vcl/WinControl.h"
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// Name of the dynamic property tying a widget to its TWinControl; a widget carrying it gets a
// ParentAccessible from Factory.
const char *const kControlProperty = "vclControl";
using Relations = QList<QPair<QAccessibleInterface *, QAccessible::Relation>>;

// Reads back the pointer stored by RegisterAccessibleWidget; a null object, or a widget without
// the property, yields null.
TWinControl *ControlOf(QObject *object) {
    return object ? static_cast<TWinControl *>(object->property(kControlProperty).value<void *>())
                  : nullptr;
}

// The widget a windowless control is drawn on: its parent's client area, which on a form
// lies below the menu bar.
QWidget *DrawnOn(const TControl *control) {
    return control && control->Parent() ? control->Parent()->ClientWidget() : nullptr;
}

// Only visible TGraphicControl children count, in the parent's Controls order. Hiding one removes
// it from the accessible tree and shifts the indices ParentAccessible hands out.
std::vector<TControl *> WindowlessChildren(const TWinControl *parent) {
    std::vector<TControl *> children;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto *c = dynamic_cast<TGraphicControl *>(parent->Controls(i)); c && c->Visible())
            children.push_back(c);
    return children;
}

// Interface of a control with no widget of its own: it has no QObject and no children, takes its
// place from the widget it is drawn on, and offers the action interface only for check boxes and
// buttons.
class WindowlessAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit WindowlessAccessible(TControl *control)
        : FControl(control) {}
    // After this, isValid is false and text, rect, state and relations return empty values, while
    // role falls back to Client.
    void Invalidate() { FControl = nullptr; }

    // Valid only while the control is set and has a parent, since the host widget comes from the
    // parent.
    bool isValid() const override { return DrawnOn(FControl) != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override {
        const QWidget *host = DrawnOn(FControl);
        return host ? host->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override {
        QWidget *host = DrawnOn(FControl);
        return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // A caption that is not the name (a label the layout names) is told as the description.
    QString text(QAccessible::Text t) const override {
        if (!FControl) return {};
        if (t == QAccessible::Name) return FControl->AccessibleName();
        if (t == QAccessible::Description && FControl->Caption() != FControl->AccessibleName())
            return FControl->Caption();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        const QWidget *host = DrawnOn(FControl);
        if (!host) return {};
        // Left and Top are relative to the host widget, so mapping them through it gives screen
        // coordinates; e.g. Left 10, Top 20 on a host at screen (100, 200) gives a rectangle at
        // (110, 220).
        return QRect(host->mapToGlobal(QPoint(FControl->Left(), FControl->Top())),
                     QSize(FControl->Width(), FControl->Height()));
    }

    QAccessible::Role role() const override {
        switch (FControl ? FControl->AccessibleRole() : TAccessibleRole::None) {
        case TAccessibleRole::StaticText:
            return QAccessible::StaticText;
        case TAccessibleRole::CheckBox:
            return QAccessible::CheckBox;
        case TAccessibleRole::Button:
            return QAccessible::Button;
        case TAccessibleRole::Graphic:
            return QAccessible::Graphic;
        case TAccessibleRole::None:
            break;
        }
        // A control with no role, or an invalidated interface, is reported as a plain client area.
        return QAccessible::Client;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!FControl) return s;
        s.invisible = !FControl->Showing();
        s.disabled = !FControl->Enabled();
        // Only check boxes report checkable and checked; other roles leave both flags clear.
        if (FControl->AccessibleRole() == TAccessibleRole::CheckBox) {
            s.checkable = true;
            s.checked = FControl->AccessibleChecked();
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        const bool actionable =
            FControl && (FControl->AccessibleRole() == TAccessibleRole::CheckBox ||
                         FControl->AccessibleRole() == TAccessibleRole::Button);
        // Only check boxes and buttons hand out the action interface, so for other roles Qt never
        // reaches actionNames.
        if (type == QAccessible::ActionInterface && actionable)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override {
        // Clicks only for the press action, and only while the control is still set and enabled;
        // the click is made through SafeCall.
        if (name == pressAction() && FControl && FControl->Enabled())
            SafeCall([this] { FControl->Click(); });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    Relations relations(QAccessible::Relation match) const override;

private:
    TControl *FControl;
};

// Maps each windowless control to the id Qt issued for its interface; the interface itself is
// looked up by id whenever it is needed.
std::unordered_map<const TControl *, QAccessible::Id> &Registered() {
    static std::unordered_map<const TControl *, QAccessible::Id> ids;
    return ids;
}

// The interface of a windowless control, made on first request and kept until the
// control goes away.
QAccessibleInterface *InterfaceFor(TControl *control) {
    auto &ids = Registered();
    // A repeat request returns the interface already registered, so each control has a single
    // interface.
    if (auto it = ids.find(control); it != ids.end())
        return QAccessible::accessibleInterface(it->second);
    auto *iface = new WindowlessAccessible(control);
    // Qt's cache takes ownership on registration; deleteAccessibleInterface in
    // ForgetAccessibleControl frees it.
    ids[control] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Each label with the control it names, in the order the layout linked them.
std::vector<std::pair<TControl *, TControl *>> &LabelLinks() {
    static std::vector<std::pair<TControl *, TControl *>> links;
    return links;
}

// Windowed controls answer with their widget's interface; a windowless control without a parent
// gets none.
QAccessibleInterface *InterfaceOf(TControl *control) {
    if (auto *windowed = dynamic_cast<TWinControl *>(control))
        return QAccessible::queryAccessibleInterface(windowed->Widget());
    return control->Parent() ? InterfaceFor(control) : nullptr;
}

// The labels naming `control`, and the control it names if it is a label.
Relations LabelRelations(const TControl *control, QAccessible::Relation match) {
    Relations relations;
    for (const auto &[label, named] : LabelLinks()) {
        QAccessibleInterface *other = nullptr;
        QAccessible::Relation relation = QAccessible::Label;
        // Each link is checked from both ends: where control is the named one, the label is
        // reported as Label; where control is the label, the named control is reported as
        // Labelled. match is a set of flags, so asking for both gets both kinds.
        if (named == control && (match & QAccessible::Label))
            other = InterfaceOf(label);
        else if (label == control && (match & QAccessible::Labelled)) {
            other = InterfaceOf(named);
            relation = QAccessible::Labelled;
        }
        // A link whose other end has no interface is left out.
        if (other) relations.append({other, relation});
    }
    return relations;
}

Relations WindowlessAccessible::relations(QAccessible::Relation match) const {
    return FControl ? LabelRelations(FControl, match) : Relations();
}

// Interface of a registered widget: a window reports the Window role, any other widget Pane.
class ParentAccessible : public QAccessibleWidget {
public:
    explicit ParentAccessible(QWidget *widget)
        : QAccessibleWidget(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Pane) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(Windowless().size());
    }

    // Windowless children take indices 0..n-1 and Qt's child widgets follow, shifted by n; e.g.
    // with two graphic children, index 2 is Qt's child 0.
    QAccessibleInterface *child(int index) const override {
        const auto windowless = Windowless();
        if (index >= 0 && index < static_cast<int>(windowless.size()))
            return InterfaceFor(windowless[index]);
        return QAccessibleWidget::child(index - static_cast<int>(windowless.size()));
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        // Windowless children are matched by their registered interface, so one never yet
        // requested through child or childAt is not found in this loop.
        const auto windowless = Windowless();
        for (size_t i = 0; i < windowless.size(); ++i)
            if (auto it = Registered().find(windowless[i]);
                it != Registered().end() && QAccessible::accessibleInterface(it->second) == child)
                return static_cast<int>(i);
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + static_cast<int>(windowless.size());
    }

    QAccessibleInterface *childAt(int x, int y) const override {
        // x and y are screen coordinates, mapped into the widget before ControlAtPos; when no
        // control is found there, Qt's own hit test over child widgets answers.
        if (TWinControl *control = Painter()) {
            const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
            if (TControl *c = control->ControlAtPos(local.x(), local.y(), true))
                return InterfaceFor(c);
        }
        return QAccessibleWidget::childAt(x, y);
    }

    Relations relations(QAccessible::Relation match) const override {
        return QAccessibleWidget::relations(match) + LabelRelations(ControlOf(widget()), match);
    }

private:
    // The control whose windowless children this widget draws, or null: a form's window
    // leaves them to its client area.
    TWinControl *Painter() const {
        TWinControl *control = ControlOf(widget());
        // A control being destroyed reports no windowless children, and neither does a form's
        // window, whose client widget is another widget.
        return control && !control->Destroying() && control->ClientWidget() == widget() ? control
                                                                                        : nullptr;
    }
    // Rebuilt on every call, so indices follow the children's current visibility.
    std::vector<TControl *> Windowless() const {
        const TWinControl *control = Painter();
        return control ? WindowlessChildren(control) : std::vector<TControl *>();
    }
};

// On Linux Qt names a combo box after its current text, which hides what the list is for
// once something is chosen; here the list keeps its name and the choice is its value.
// Children and actions are Qt's: the drop-down list, the edit where typing is allowed.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Combo()->currentText() : QAccessibleWidget::text(t);
    }

    // The drop-down view is always child 0; the line edit is child 1 only while the combo is
    // editable.
    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        if (child->object() == Combo()->view()) return 0;
        if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface *focusChild() const override {
        // Focus is reported on the edit when there is one; a combo that cannot be edited reports
        // no focused child.
        return Combo()->isEditable() ? child(1) : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override {
        if (name != showMenuAction() && name != pressAction()) return;
        // Both the show-menu and press actions toggle the popup, closing it while the list is
        // visible.
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    Relations relations(QAccessible::Relation match) const override {
        // Looked up through FromWidget, since Factory only makes a ComboAccessible for a combo
        // without the control property.
        return QAccessibleWidget::relations(match) +
               LabelRelations(TWinControl::FromWidget(widget()), match);
    }

private:
    QComboBox *Combo() const { return static_cast<QComboBox *>(widget()); }
};

// Returning null lets later factories or Qt's defaults answer. A widget carrying the control
// property gets ParentAccessible even when it is a combo box.
QAccessibleInterface *Factory(const QString &, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget) return nullptr;
    if (ControlOf(widget)) return new ParentAccessible(widget);
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && TWinControl::FromWidget(combo))
        return new ComboAccessible(combo);
    return nullptr;
}
} // namespace

// The static initializer runs only once, so repeated calls install the factory a single time.
void InstallAccessibleFactory() {
    // Installed after QApplication's own factory, so asked first.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void RegisterAccessibleWidget(QWidget *widget, TWinControl *control) {
    // The control is stored as a void pointer, which ControlOf reads back.
    widget->setProperty(kControlProperty, QVariant::fromValue<void *>(control));
}

void SetAccessibleLabel(TControl *label, TControl *control) {
    auto &links = LabelLinks();
    // A label names at most one control: its old link is removed first, and a null control only
    // removes it; e.g. linking label L to A and then to B leaves only (L, B).
    std::erase_if(links, [label](const auto &link) { return link.first == label; });
    if (control) links.emplace_back(label, control);
}

void ForgetAccessibleControl(const TControl *control) {
    // Drops every link where the control is either the label or the named control.
    std::erase_if(LabelLinks(), [control](const auto &link) {
        return link.first == control || link.second == control;
    });
    auto &ids = Registered();
    auto it = ids.find(control);
    if (it == ids.end()) return;
    // The cast holds because InterfaceFor registers only WindowlessAccessible interfaces in this
    // map.
    if (auto *iface =
            static_cast<WindowlessAccessible *>(QAccessible::accessibleInterface(it->second)))
        iface->Invalidate();
    // Freed by Qt and erased from the map, so a later request for the same pointer makes a new
    // interface.
    QAccessible::deleteAccessibleInterface(it->second);
    ids.erase(it);
}

void AnnounceAccessibleChange(const TControl *control) {
    auto it = Registered().find(control);
    // Nothing is sent while accessibility is inactive, or for a control whose interface was never
    // requested.
    if (it == Registered().end() || !QAccessible::isActive()) return;
    QAccessibleInterface *iface = QAccessible::accessibleInterface(it->second);
    QAccessible::State changed;
    // Only the checked flag is marked as changed; name and description change events follow, so
    // all three are announced together.
    changed.checked = true;
    QAccessibleStateChangeEvent stateEvent(iface, changed);
    QAccessible::updateAccessibility(&stateEvent);
    QAccessibleEvent nameEvent(iface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameEvent);
    QAccessibleEvent descriptionEvent(iface, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&descriptionEvent);
}

void AccessibleChildrenChanged(const TWinControl *parent) {
    if (!parent || parent->Destroying() || !QAccessible::isActive()) return;
    // ObjectReorder is sent for the client widget, the one whose interface lists the windowless
    // children; a null or destroying parent is skipped.
    QAccessibleEvent event(parent->ClientWidget(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}
