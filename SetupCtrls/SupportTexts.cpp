/*
 * Builds two translated texts: the help text as a complete RTF document and the technical-support
 * text as plain text. RtfText is the one converter to RTF. The translated help pieces go through
 * Rtf, which keeps their markup, because the source strings carry their own RTF groups and colour
 * switches. The company and card names go through RtfEscaped. ComposeHelpText wraps everything in
 * a header that sets the font and a four-entry colour table, and joins the paragraphs with
 * \par\par. ComposeSupportText only substitutes its two arguments into a translated string.
 */
#include "SetupCtrls/SupportTexts.h"

#include <QCoreApplication>

namespace {
// Text as RTF takes it: other characters than ASCII as \uN?, and, unless the text is
// itself RTF whose markup is to be kept, braces and backslashes escaped and control
// characters encoded as well.
enum class Markup { Escaped, Kept };

QByteArray RtfText(const String &text, Markup markup) {
    QByteArray rtf;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Only these three characters can start RTF markup, so only they are escaped; "A{B"
        // becomes "A\{B".
        const bool special = code == u'\\' || code == u'{' || code == u'}';
        if (markup == Markup::Escaped && special) {
            rtf += '\\';
            rtf += char(code);
        } else if (code < 0x80 && (markup == Markup::Kept || code >= 0x20)) {
            rtf += char(code);
        } else {
            // RTF's \u takes a signed 16-bit number; '?' stands in for older readers.
            rtf += "\\u" + QByteArray::number(int(int16_t(code))) + '?';
        }
    }
    return rtf;
}

// A translated piece of the help text, its RTF markup kept.
QByteArray Rtf(const char *source) {
    // The context must be the same "HelpText" that the QT_TRANSLATE_NOOP call sites use, or the
    // extracted strings are never looked up.
    return RtfText(QCoreApplication::translate("HelpText", source), Markup::Kept);
}
} // namespace

QByteArray RtfEscaped(const String &text) {
    return RtfText(text, Markup::Escaped);
}

// Paragraph order is fixed: the bold title, then the four fixed paragraphs, then the two optional
// ones.
QByteArray ComposeHelpText(const HelpTextSettings &settings) {
    // RTF readers ignore CR LF in the source, so these only break the markup into lines.
    const QByteArray crlf = "\r\n";
    // Each name is escaped once, so braces or backslashes in it cannot open groups in the
    // document; the card name is used twice.
    const QByteArray company = RtfEscaped(settings.CompanyName);
    const QByteArray card = RtfEscaped(settings.CardName);
    QByteArray rtf;
    rtf +=
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
        "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0" +
        crlf;
    // The title sits in its own bold group, closed on the next line. Because RtfText output is
    // pure ASCII, the Latin-1 round trip needed for arg loses nothing.
    rtf += "{\\b ";
    // In one pass: a name holding "%2" stays as it is.
    rtf += QString::fromLatin1(
               settings.Series ? Rtf(QT_TRANSLATE_NOOP("HelpText", "%1 %2 Series Settings Program"))
                               : Rtf(QT_TRANSLATE_NOOP("HelpText", "%1 %2 Settings Program")))
               .arg(QString::fromLatin1(company), QString::fromLatin1(card))
               .toLatin1();
    // \fs24 sets 12 pt for the body from here on.
    rtf += "}\\par\\par\\fs24" + crlf;
    rtf += Rtf(QT_TRANSLATE_NOOP("HelpText",
                                 "This program will help you configure the option jumpers and "
                                 "settings associated with this product. You should have the "
                                 "product in-hand when first using this program."));
    rtf += "\\par\\par" + crlf;
    // The braces here are RTF groups kept as markup. A translation must keep them balanced, or the
    // colour and bold would run on into later paragraphs.
    rtf += Rtf(QT_TRANSLATE_NOOP("HelpText", "{\\cf1\\fs24\\b Yellow circles} provide information "
                                             "on configuring jumpers and switches."));
    rtf += "\\par\\par" + crlf;
    rtf += Rtf(QT_TRANSLATE_NOOP("HelpText",
                                 "{\\cf2\\fs24\\b Blue circles} are informational only. They "
                                 "provide information on standard and optional features of the "
                                 "product family."));
    rtf += "\\par\\par" + crlf;
    rtf += Rtf(QT_TRANSLATE_NOOP("HelpText",
                                 "{\\cf3\\fs24\\b Red circles} handle calibration and types of "
                                 "configuration that require actually controlling the hardware "
                                 "device. Run this settings program again once the card is "
                                 "installed. Repeat the {\\cf1 setup circles} (using the same "
                                 "settings) to configure this program, then perform the {\\cf3 "
                                 "calibration circles}."));
    rtf += "\\par\\par" + crlf;
    rtf += Rtf(QT_TRANSLATE_NOOP("HelpText",
                                 "Mouse over the highlight circles to see configuration or "
                                 "information popups for {\\cf1 setup}, {\\cf2 features}, and "
                                 "{\\cf3 calibration}. Click a highlight circle to make its popup "
                                 "remain on-screen. You can have all or as many of these popups "
                                 "onscreen at the same time as you desire."));
    rtf += "\\par\\par" + crlf;
    if (settings.MultiPort) {
        // \emdash is the RTF control word for an em dash; its trailing space ends the word.
        rtf += Rtf(QT_TRANSLATE_NOOP("HelpText",
                                     "{\\fs32\\b Note:} Make sure to set the jumpers for each "
                                     "option group \\emdash  the configuration options for each "
                                     "port are handled identically; this program only shows the "
                                     "setup once, but you need to perform this setup for each "
                                     "group of options on your device."));
        rtf += "\\par\\par" + crlf;
    }
    if (settings.ListsCards) {
        // QByteArray::replace substitutes every "%1", here two. Since the card name is already
        // escaped, it is pasted in as it stands.
        rtf += Rtf(QT_TRANSLATE_NOOP("HelpText", "To see a list of %1 cards installed, click "
                                                 "\"Display %1 Cards Installed\" under the File "
                                                 "menu."))
                   .replace("%1", card);
        rtf += "\\par\\par" + crlf;
    }
    // Closes the {\rtf1 group opened in the header.
    rtf += "}";
    return rtf;
}

// The result is plain text, never passed through RtfEscaped. arg fills both occurrences of %1 with
// the company name and %2 with the call method in one pass.
String ComposeSupportText(const String &companyName, const String &callHow) {
    return QCoreApplication::translate(
               "SupportText",
               "There are several ways to get technical support. First and fastest is to skim the "
               "relevant sections of the manual. However, some questions require personal "
               "assistance, and %1 stands ready to provide that help. You can call us %2 for any "
               "of your product questions.\r\n\r\nIn order to provide the best and fastest "
               "support possible, we ask that you be at your computer when you call, and have the "
               "%1 product manual and Velmora CD at hand.")
        .arg(companyName, callHow);
}
