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
    : TWinControl(AOwner, new QLineEdit) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    QObject::connect(Edit(), &QLineEdit::textChanged, [this] {
        if (!Destroying()) SafeCall([this] { Change(); });
    });
}

QLineEdit *TEdit::Edit() const {
    return static_cast<QLineEdit *>(Widget());
}

String TEdit::Text() const {
    return Edit()->text();
}

void TEdit::SetText(const String &text) {
    if (text == Edit()->text()) return;
    Edit()->setText(text);
}

bool TEdit::ReadOnly() const {
    return Edit()->isReadOnly();
}
void TEdit::SetReadOnly(bool readOnly) {
    Edit()->setReadOnly(readOnly);
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

// TComboBox

TComboBox::TComboBox(TComponent *AOwner)
    : TWinControl(AOwner, new QComboBox) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    SetStyle(csDropDownList);
    QObject::connect(Combo(), &QComboBox::activated, [this] {
        if (!Destroying()) SafeCall([this] { Change(); });
    });
}

QComboBox *TComboBox::Combo() const {
    return static_cast<QComboBox *>(Widget());
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    FStyle = style;
    Combo()->setEditable(style == csDropDown);
}

QStringList TComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < Combo()->count(); ++i)
        items << Combo()->itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList &items) {
    Combo()->clear();
    Combo()->addItems(items);
    Combo()->setCurrentIndex(-1);
}

int TComboBox::ItemIndex() const {
    return Combo()->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= Combo()->count()) index = -1;
    Combo()->setCurrentIndex(index);
}

String TComboBox::Text() const {
    return Combo()->currentText();
}

int TComboBox::DropDownCount() const {
    return Combo()->maxVisibleItems();
}
void TComboBox::SetDropDownCount(int count) {
    Combo()->setMaxVisibleItems(count);
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

// TButton

TButton::TButton(TComponent *AOwner)
    : TWinControl(AOwner, new QPushButton) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    QObject::connect(Button(), &QPushButton::clicked, [this] {
        if (!Destroying()) SafeCall([this] { Click(); });
    });
}

QPushButton *TButton::Button() const {
    return static_cast<QPushButton *>(Widget());
}

void TButton::Click() {
    TControl::Click();
}

void TButton::CaptionChanged() {
    Button()->setText(Caption());
}
