/*
 * Puts a TEdit interface on a QLineEdit. The text and read-only state live in fields until the
 * widget exists; WidgetMade copies them onto it. From then on, the textChanged signal raises
 * OnChange; before that, SetText raises it directly.
 */
#include "vcl/Edit.h"

#include "vcl/Application.h"
#include <QLineEdit>

TEdit::TEdit(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QLineEdit; }) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

void TEdit::WidgetMade() {
    // The text is set before the signal is connected, so loading the starting text raises no
    // OnChange.
    Edit()->setText(FText);
    Edit()->setReadOnly(FReadOnly);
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
    // Comparing with the current text means setting the same text raises nothing.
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
