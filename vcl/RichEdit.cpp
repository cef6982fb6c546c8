#include "vcl/RichEdit.h"

#include "vcl/KeyCodes.h"
#include "vcl/RtfReader.h"
#include <QByteArray>
#include <QTextCursor>
#include <QTextEdit>

TRichEdit::TRichEdit(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QTextEdit; }) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
    Edit()->setAcceptRichText(false);
}

QTextEdit *TRichEdit::Edit() const {
    return static_cast<QTextEdit *>(Widget());
}

void TRichEdit::LoadRtf(const QByteArray &rtf) {
    ReadRtf(rtf, *Edit()->document());
    Edit()->moveCursor(QTextCursor::Start);
    NotifyAccessibleChange();
}

String TRichEdit::Text() const {
    return Edit()->toPlainText();
}

bool TRichEdit::ReadOnly() const {
    return Edit()->isReadOnly();
}

void TRichEdit::SetReadOnly(bool readOnly) {
    Edit()->setReadOnly(readOnly);
    // Read-only text can still be selected and scrolled from the keyboard.
    if (readOnly)
        Edit()->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TRichEdit::SetScrollBars(TScrollStyle style) {
    ApplyScrollBars(Edit(), style);
}

void TRichEdit::KeyDown(uint16_t &key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // The box keeps Enter and Esc: they do not reach the window's default buttons.
    if (key == VK_RETURN || key == VK_ESCAPE) key = 0;
}
