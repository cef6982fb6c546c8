// The help text (RTF) and the technical-support text, byte for byte. The expected help text
// is assembled here piece by piece, independently of the composer.

#include "SupportTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kCrLf = "\r\n";

struct Pieces {
    std::string Company;
    std::string Card; // already in RTF form
    bool Series = true;
    bool MultiPort = false;
    bool ListsCards = false;
};

std::string ExpectedHelpText(const Pieces &p) {
    std::string rtf;
    rtf += R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 )"
           R"(Verdana;}}{\colortbl\red64\green64\blue64;\red255\green255\blue64;)"
           R"(\red64\green64\blue255;\red255\green64\blue64;}\viewkind4\uc1\pard\f0\fs32\cf0)" +
           kCrLf;
    rtf += R"({\b )";
    rtf += p.Company;
    rtf += " ";
    rtf += p.Card;
    if (p.Series) rtf += " Series";
    rtf += R"( Settings Program}\par\par\fs24)" + kCrLf;
    rtf += R"(This program will help you configure the option jumpers and settings associated )"
           R"(with this product. You should have the product in-hand when first using this )"
           R"(program.\par\par)" +
           kCrLf;
    rtf += R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and )"
           R"(switches.\par\par)" +
           kCrLf;
    rtf += R"({\cf2\fs24\b Blue circles} are informational only. They provide information on )"
           R"(standard and optional features of the product family.\par\par)" +
           kCrLf;
    rtf += R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that )"
           R"(require actually controlling the hardware device. Run this settings program )"
           R"(again once the card is installed. )";
    rtf += R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this )"
           R"(program, then perform the {\cf3 calibration circles}.\par\par)" +
           kCrLf;
    rtf += R"(Mouse over the highlight circles to see configuration or information popups for )"
           R"({\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle )"
           R"(to make its popup remain on-screen. )";
    rtf += R"(You can have all or as many of these popups onscreen at the same time as you )"
           R"(desire.\par\par)" +
           kCrLf;
    if (p.MultiPort) {
        rtf += R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  )"
               R"(the configuration options for each port are handled identically; )";
        rtf += R"(this program only shows the setup once, but you need to perform this setup )"
               R"(for each group of options on your device.\par\par)" +
               kCrLf;
    }
    if (p.ListsCards) {
        rtf += "To see a list of ";
        rtf += p.Card;
        rtf += R"( cards installed, click "Display )";
        rtf += p.Card;
        rtf += R"( Cards Installed" under the File menu.\par\par)" + kCrLf;
    }
    rtf += "}";
    return rtf;
}

std::string Bytes(const QByteArray &b) {
    return std::string(b.constData(), size_t(b.size()));
}

HelpTextSettings ThisProgram() {
    HelpTextSettings s;
    s.CompanyName = "ORVANT";
    s.CardName = "KX-OCTAVE";
    s.Series = true;
    s.MultiPort = true;
    s.ListsCards = false;
    return s;
}

TEST(HelpText, ThisProgramsSettingsExactly) {
    const std::string text = Bytes(ComposeHelpText(ThisProgram()));
    EXPECT_EQ(text, ExpectedHelpText({"ORVANT", "KX-OCTAVE", true, true, false}));
    EXPECT_NE(text.find(R"({\b ORVANT KX-OCTAVE Series Settings Program}\par\par\fs24)"),
              std::string::npos);
    EXPECT_EQ(text.find("To see a list of"), std::string::npos);
}

struct HelpCase {
    const char *Name;
    bool Series, MultiPort, ListsCards;
};

void PrintTo(const HelpCase &c, std::ostream *os) {
    *os << c.Name;
}

class HelpTextVariants : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTextVariants, MatchesThePieceTable) {
    const HelpCase &c = GetParam();
    HelpTextSettings s = ThisProgram();
    s.Series = c.Series;
    s.MultiPort = c.MultiPort;
    s.ListsCards = c.ListsCards;
    EXPECT_EQ(Bytes(ComposeHelpText(s)),
              ExpectedHelpText({"ORVANT", "KX-OCTAVE", c.Series, c.MultiPort, c.ListsCards}));
}

INSTANTIATE_TEST_SUITE_P(Settings, HelpTextVariants,
                         ::testing::Values(HelpCase{"NoMultiPort", true, false, false},
                                           HelpCase{"WithCardList", true, true, true},
                                           HelpCase{"CardListNoMultiPort", true, false, true},
                                           HelpCase{"NoSeries", false, true, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(HelpText, WithoutMultiPortGoesStraightToTheClosingBrace) {
    HelpTextSettings s = ThisProgram();
    s.MultiPort = false;
    const std::string text = Bytes(ComposeHelpText(s));
    const std::string tail = R"(at the same time as you desire.\par\par)" + kCrLf + "}";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(HelpText, EmptyCompanyKeepsTheSpaceBeforeTheCardName) {
    HelpTextSettings s = ThisProgram();
    s.CompanyName = "";
    const std::string text = Bytes(ComposeHelpText(s));
    EXPECT_EQ(text, ExpectedHelpText({"", "KX-OCTAVE", true, true, false}));
    EXPECT_NE(text.find(R"({\b  KX-OCTAVE Series)"), std::string::npos);
}

TEST(HelpText, NamesAreEscapedSoTheDocumentStaysWellFormed) {
    HelpTextSettings s = ThisProgram();
    s.CompanyName = QString::fromUtf8("A{B}C\\D");
    s.CardName = QString::fromUtf8("Kärt\u2014X"); // a-umlaut and an em dash
    s.ListsCards = true;
    const std::string card = R"(K\u228?rt\u8212?X)";
    const std::string text = Bytes(ComposeHelpText(s));
    EXPECT_EQ(text, ExpectedHelpText({R"(A\{B\}C\\D)", card, true, true, true}));
    // Every byte is 7-bit: the document declares no other encoding for the names.
    for (unsigned char c : text)
        ASSERT_LT(c, 0x80);
}

struct EscapeCase {
    const char *Name;
    const char16_t *Text;
    const char *Rtf;
};

void PrintTo(const EscapeCase &c, std::ostream *os) {
    *os << c.Name;
}

class RtfEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RtfEscaping, Text) {
    const EscapeCase &c = GetParam();
    EXPECT_EQ(Bytes(RtfEscaped(QString::fromUtf16(c.Text))), std::string(c.Rtf));
}

INSTANTIATE_TEST_SUITE_P(
    Names, RtfEscaping,
    ::testing::Values(EscapeCase{"PlainNamesUnchanged", u"ORVANT KX-OCTAVE", "ORVANT KX-OCTAVE"},
                      EscapeCase{"Empty", u"", ""}, EscapeCase{"Braces", u"{x}", R"(\{x\})"},
                      EscapeCase{"Backslash", u"a\\par b", R"(a\\par b)"},
                      EscapeCase{"Latin1", u"\u00e9", R"(\u233?)"},
                      // Above 0x7FFF the number is negative, as RTF's \u wants.
                      EscapeCase{"HighBmp", u"\uFF21", R"(\u-223?)"},
                      EscapeCase{"ControlCharacter", u"a\tb", R"(a\u9?b)"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(SupportText, ExactlyWithTwoParagraphs) {
    const QString text = ComposeSupportText("ORVANT", "between 8 am and 5 pm at 555-0100");
    const QString expected =
        "There are several ways to get technical support. First and fastest is to skim the "
        "relevant sections of the manual. However, some questions require personal assistance, "
        "and ORVANT stands ready to provide that help. You can call us between 8 am and 5 pm at "
        "555-0100 for any of your product questions.\r\n\r\nIn order to provide the best and "
        "fastest support possible, we ask that you be at your computer when you call, and have "
        "the ORVANT product manual and Velmora CD at hand.";
    EXPECT_EQ(text.toStdString(), expected.toStdString());
    EXPECT_EQ(text.count("\r\n"), 2);
}

TEST(SupportText, EmptyCompanyLeavesTwoSpaces) {
    const QString text = ComposeSupportText("", "x");
    EXPECT_TRUE(text.contains("and  stands ready"));
    EXPECT_TRUE(text.contains("have the  product manual"));
}

} // namespace
