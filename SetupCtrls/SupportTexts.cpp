#include "SetupCtrls/SupportTexts.h"

QByteArray RtfEscaped(const String &text) {
    QByteArray rtf;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\\' || code == u'{' || code == u'}') {
            rtf += '\\';
            rtf += char(code);
        } else if (code >= 0x20 && code < 0x80) {
            rtf += char(code);
        } else {
            // RTF's \u takes a signed 16-bit number; '?' stands in for older readers.
            rtf += "\\u" + QByteArray::number(int(int16_t(code))) + '?';
        }
    }
    return rtf;
}

QByteArray ComposeHelpText(const HelpTextSettings &settings) {
    const QByteArray crlf = "\r\n";
    const QByteArray company = RtfEscaped(settings.CompanyName);
    const QByteArray card = RtfEscaped(settings.CardName);
    QByteArray rtf;
    rtf +=
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
        "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0" +
        crlf;
    rtf += "{\\b ";
    rtf += company;
    rtf += " ";
    rtf += card;
    if (settings.Series) rtf += " Series";
    rtf += " Settings Program}\\par\\par\\fs24" + crlf;
    rtf += "This program will help you configure the option jumpers and settings associated with "
           "this product. You should have the product in-hand when first using this "
           "program.\\par\\par" +
           crlf;
    rtf += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and "
           "switches.\\par\\par" +
           crlf;
    rtf += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on "
           "standard and optional features of the product family.\\par\\par" +
           crlf;
    rtf += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that "
           "require actually controlling the hardware device. Run this settings program again "
           "once the card is installed. ";
    rtf += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, "
           "then perform the {\\cf3 calibration circles}.\\par\\par" +
           crlf;
    rtf += "Mouse over the highlight circles to see configuration or information popups for "
           "{\\cf1 setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to "
           "make its popup remain on-screen. ";
    rtf += "You can have all or as many of these popups onscreen at the same time as you "
           "desire.\\par\\par" +
           crlf;
    if (settings.MultiPort) {
        rtf += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
               "configuration options for each port are handled identically; ";
        rtf += "this program only shows the setup once, but you need to perform this setup for "
               "each group of options on your device.\\par\\par" +
               crlf;
    }
    if (settings.ListsCards) {
        rtf += "To see a list of ";
        rtf += card;
        rtf += " cards installed, click \"Display ";
        rtf += card;
        rtf += " Cards Installed\" under the File menu.\\par\\par" + crlf;
    }
    rtf += "}";
    return rtf;
}

String ComposeSupportText(const String &companyName, const String &callHow) {
    return QStringLiteral("There are several ways to get technical support. First and fastest is "
                          "to skim the relevant sections of the manual. However, some questions "
                          "require personal assistance, and ") +
           companyName + QStringLiteral(" stands ready to provide that help. You can call us ") +
           callHow + QStringLiteral(" for any of your product questions.") +
           QStringLiteral("\r\n\r\nIn order to provide the best and fastest support possible, we "
                          "ask that you be at your computer when you call, and have the ") +
           companyName + QStringLiteral(" product manual and Velmora CD at hand.");
}
