#pragma once
// The texts of the help and technical-support windows, composed from the setup
// supporter's settings.

#include "vcl/Types.h"
#include <QByteArray>

struct HelpTextSettings {
    String CompanyName;
    String CardName;
    bool Series = true;      // " Series" follows the card name
    bool MultiPort = false;  // the note on repeated option groups
    bool ListsCards = false; // the sentence on the card list under the File menu
};

// The help text as an RTF document.
QByteArray ComposeHelpText(const HelpTextSettings &settings);
// The technical-support text: two paragraphs separated by an empty line (CR LF CR LF).
String ComposeSupportText(const String &companyName, const String &callHow);
// Text pasted into RTF: braces and backslashes escaped, non-ASCII characters as \uN?.
QByteArray RtfEscaped(const String &text);
