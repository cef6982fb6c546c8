/*
 * Implements the label, edit, combo box and button controls. The label paints itself and, with
 * AutoSize, resizes to fit its caption. The other controls wrap a Qt widget and keep their values
 * in fields while no widget exists. Their getters read the widget once it has been made and the
 * fields before that. WidgetMade copies the fields into the new widget and connects its signal to
 * the control's event, which is skipped while the control is being destroyed and otherwise runs
 * through SafeCall.
 */
#include "StdCtrls.h"

#include "Accessibility.h"
#include "Application.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// TLabel

TLabel::TLabel(TComponent *AOwner)
    : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment alignment) {
    // Each setter returns early when the value is unchanged, so it causes no repaint or resize.
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
    if (layout == FLayout) return;
    FLayout = layout;
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize == FAutoSize) return;
    FAutoSize = autoSize;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool wordWrap) {
    if (wordWrap == FWordWrap) return;
    FWordWrap = wordWrap;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    if (transparent == FTransparent) return;
    FTransparent = transparent;
    Invalidate();
}

void TLabel::SetFocusControl(TControl *control) {
    SetAccessibleLabel(this, control);
}

void TLabel::CaptionChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::AdjustBounds() {
    // Nothing is measured while loading or without AutoSize, so the bounds stay as they were set.
    if (!FAutoSize || Loading()) return;
    TCanvas measure;
    measure.Font = Font();
    // An empty caption still takes one line's height.
    const TPoint extent = measure.TextExtent(Caption().isEmpty() ? QStringLiteral(" ") : Caption());
    if (Align() == alTop) {
        // Spanning the parent: only the height follows the text.
        SetBounds(Left(), Top(), Width(), extent.Y);
        return;
    }
    int left = Left();
    // A right-justified label keeps its right edge: at width 65 with text measuring 40, Left moves
    // right by 25.
    if (FAlignment == taRightJustify) left += Width() - extent.X;
    SetBounds(left, Top(), extent.X, extent.Y);
}

void TLabel::Paint() {
    TCanvas &canvas = Canvas();
    const TRect area = Rect(0, 0, Width(), Height());
    if (!FTransparent) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(area);
    }
    canvas.Font = Font();
    if (!Enabled()) canvas.Font.Color = 0x80000011; // grey text
    canvas.TextRect(area, Caption(), FAlignment, FLayout, FWordWrap);
}

// TEdit

TEdit::TEdit(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QLineEdit; }) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

void TEdit::WidgetMade() {
    Edit()->setText(FText);
    Edit()->setReadOnly(FReadOnly);
    // textChanged fires on every text change, including SetText's own setText. That is how SetText
    // raises OnChange once a widget exists.
    QObject::connect(Edit(), &QLineEdit::textChanged, [this] {
        if (!Destroying()) SafeCall([this] { Change(); });
    });
}

QLineEdit *TEdit::Edit() const {
    return static_cast<QLineEdit *>(Widget());
}

String TEdit::Text() const {
    return HasWidget() ? Edit()->text() : FText;
}

void TEdit::SetText(const String &text) {
    // An unchanged text returns before anything happens, so OnChange fires only on a real change.
    if (text == Text()) return;
    FText = text;
    // The widget raises OnChange through textChanged; without one the edit raises it.
    if (HasWidget())
        Edit()->setText(text);
    else
        SafeCall([this] { Change(); });
}

bool TEdit::ReadOnly() const {
    return HasWidget() ? Edit()->isReadOnly() : FReadOnly;
}
void TEdit::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    if (HasWidget()) Edit()->setReadOnly(readOnly);
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

// TComboBox

TComboBox::TComboBox(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QComboBox; }) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    // A new combo box starts as a drop-down list. Before its widget exists, SetStyle only records
    // the style.
    SetStyle(csDropDownList);
}

void TComboBox::WidgetMade() {
    Combo()->setEditable(FStyle == csDropDown);
    Combo()->addItems(FItems);
    Combo()->setCurrentIndex(FItemIndex);
    Combo()->setMaxVisibleItems(FDropDownCount);
    // activated fires only when the user chooses an item, not on setCurrentIndex, so SetItemIndex
    // raises no OnChange.
    QObject::connect(Combo(), &QComboBox::activated, [this] {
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
    QStringList items;
    for (int i = 0; i < Combo()->count(); ++i)
        items << Combo()->itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList &items) {
    FItems = items;
    // New items clear the selection, both in the field and in the widget.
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
    // Any index outside -1 through count-1 becomes -1, meaning no selection; for example, 5 with
    // three items gives -1.
    if (index < -1 || index >= Items().size()) index = -1;
    FItemIndex = index;
    if (HasWidget()) Combo()->setCurrentIndex(index);
}

String TComboBox::Text() const {
    if (HasWidget()) return Combo()->currentText();
    // SetItems and SetItemIndex keep FItemIndex within -1 through count-1, so at() finds an item.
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

// TButton

TButton::TButton(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QPushButton; }) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::WidgetMade() {
    Button()->setText(Caption());
    QObject::connect(Button(), &QPushButton::clicked, [this] {
        if (!Destroying()) SafeCall([this] { Click(); });
    });
}

QPushButton *TButton::Button() const {
    return static_cast<QPushButton *>(Widget());
}

void TButton::CaptionChanged() {
    // Before the widget exists nothing needs updating, because WidgetMade reads Caption() when it
    // runs.
    if (HasWidget()) Button()->setText(Caption());
}
