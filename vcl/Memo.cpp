/*
 * Wraps a QPlainTextEdit as a multi-line text control. Text, lines and the read-only state are
 * read from and written straight to the widget. The scroll-bar style and wrap flag are applied to
 * the widget and also kept in fields for their getters. The constructor sets its defaults through
 * the same setters, so widget and fields agree.
 */
#include "vcl/Memo.h"

#include <QPlainTextEdit>

TMemo::TMemo(TComponent *AOwner)
    : TWinControl(AOwner, [] { return new QPlainTextEdit; }) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
    SetScrollBars(ssNone);
    SetWordWrap(true);
}

QPlainTextEdit *TMemo::Edit() const {
    return static_cast<QPlainTextEdit *>(Widget());
}

QStringList TMemo::Lines() const {
    const String text = Edit()->toPlainText();
    // An empty text gives no lines rather than one empty line; otherwise a trailing newline yields
    // a final empty line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TMemo::SetLines(const QStringList &lines) {
    SetText(lines.join(u'\n'));
}

String TMemo::Text() const {
    return Edit()->toPlainText();
}

void TMemo::SetText(const String &text) {
    // Line breaks may come as CR LF; the text box takes LF.
    String lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Edit()->setPlainText(lines);
    NotifyAccessibleChange();
}

bool TMemo::ReadOnly() const {
    return Edit()->isReadOnly();
}

void TMemo::SetReadOnly(bool readOnly) {
    Edit()->setReadOnly(readOnly);
}

void ApplyScrollBars(QAbstractScrollArea *area, TScrollStyle style) {
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetScrollBars(TScrollStyle style) {
    FScrollBars = style;
    ApplyScrollBars(Edit(), style);
}

void TMemo::SetWordWrap(bool wordWrap) {
    FWordWrap = wordWrap;
    Edit()->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}
