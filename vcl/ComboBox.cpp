/*
 * Puts a TComboBox interface on a QComboBox. Until the widget exists, the style, items, chosen
 * index and drop-down count live only in fields. WidgetMade then copies them onto the widget.
 * After that, Items, ItemIndex, Text and DropDownCount read the widget, and each setter writes
 * both the field and the widget. Only the activated signal reaches OnChange, through the
 * overridable Change.
 */
#include "vcl/ComboBox.h"

#include "vcl/Application.h"
#include <QComboBox>

TComboBox::TComboBox(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QComboBox; }) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    // The field defaults to csDropDown; the constructor starts every box as csDropDownList.
    SetStyle(csDropDownList);
}

void TComboBox::WidgetMade() {
    Combo()->setEditable(FStyle == csDropDown);
    // Items go in before the index is set, so FItemIndex names a row that already exists.
    Combo()->addItems(FItems);
    Combo()->setCurrentIndex(FItemIndex);
    Combo()->setMaxVisibleItems(FDropDownCount);
    QObject::connect(Combo(), &QComboBox::activated, [this] {
        // Signals raised while the control is being torn down never reach OnChange.
        if (!Destroying()) SafeCall([this] { Change(); });
    });
}

QComboBox *TComboBox::Combo() const {
    return static_cast<QComboBox *>(Widget());
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    FStyle = style;
    if (HasWidget()) Combo()->setEditable(style == csDropDown);
}

QStringList TComboBox::Items() const {
    if (!HasWidget()) return FItems;
    // Rows are read back from the widget, so the result is what the box holds now, not the last
    // list given to SetItems.
    QStringList items;
    for (int i = 0; i < Combo()->count(); ++i)
        items << Combo()->itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList &items) {
    FItems = items;
    // A new list clears the choice, since the old index may not fit it.
    FItemIndex = -1;
    if (!HasWidget()) return;
    Combo()->clear();
    Combo()->addItems(items);
    Combo()->setCurrentIndex(-1);
}

int TComboBox::ItemIndex() const {
    return HasWidget() ? Combo()->currentIndex() : FItemIndex;
}

void TComboBox::SetItemIndex(int index) {
    // Out-of-range values mean nothing chosen; with 3 items, 3 or -5 both become -1. Items()
    // counts the widget's rows once it exists.
    if (index < -1 || index >= Items().size()) index = -1;
    FItemIndex = index;
    if (HasWidget()) Combo()->setCurrentIndex(index);
}

String TComboBox::Text() const {
    if (HasWidget()) return Combo()->currentText();
    // SetItems and SetItemIndex keep FItemIndex within FItems or at -1, and -1 gives an empty
    // string.
    return FItemIndex >= 0 ? FItems.at(FItemIndex) : String();
}

int TComboBox::DropDownCount() const {
    return HasWidget() ? Combo()->maxVisibleItems() : FDropDownCount;
}
void TComboBox::SetDropDownCount(int count) {
    FDropDownCount = count;
    if (HasWidget()) Combo()->setMaxVisibleItems(count);
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}
