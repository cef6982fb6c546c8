#pragma once
// Our own small RTF reader, behind TRichEdit: it renders what the program's rich texts use
// (font and colour tables, bold, italic, underline, sizes, colours, paragraphs, the usual
// special characters, cp1252 and Unicode escapes) and passes over everything else.

class QByteArray;
class QTextDocument;

// Replaces the document's content with the rendering of `rtf`. Malformed input (unbalanced
// braces, cut-off escapes, out-of-range numbers, binary noise) renders as much as can be
// read; it never throws, crashes or hangs.
void ReadRtf(const QByteArray &rtf, QTextDocument &document);
