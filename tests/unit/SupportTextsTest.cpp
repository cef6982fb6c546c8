// The help text (RTF) against a golden copy of this program's own, then what each setting
// changes in it; the escaping of names; the technical-support text byte for byte.

#include "SetupCtrls/SupportTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kCrLf = "\r\n";

std::string Bytes(const QByteArray &b) {
    return std::string(b.constData(), size_t(b.size()));
}

// The settings the main window gives its supporter.
HelpTextSettings ThisProgram() {
    HelpTextSettings s;
    s.CompanyName = "ORVANT";
    s.CardName = "KX-OCTAVE";
    s.Series = true;
    s.MultiPort = true;
    s.ListsCards = false;
    return s;
}

// The help text of ThisProgram(), as a user reads it today.
std::string Golden() {
    std::ifstream in(HELP_TEXT_GOLDEN, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << HELP_TEXT_GOLDEN;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` with `from`, which must stand in it exactly once, replaced by `to`.
std::string ReplacedOnce(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "missing: " << from;
    if (at == std::string::npos) return text;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "more than once: " << from;
    return text.replace(at, from.size(), to);
}

// The golden text's last paragraph, the note on repeated option groups, with its line end.
std::string NoteParagraph(const std::string &golden) {
    const size_t at = golden.find(R"({\fs32\b Note:})");
    if (at == std::string::npos) return "(no note)";
    return golden.substr(at, golden.find(kCrLf, at) + kCrLf.size() - at);
}

// The sentence on the card list, with `card` already in RTF form.
std::string CardListParagraph(const std::string &card) {
    return "To see a list of " + card + R"( cards installed, click "Display )" + card +
           R"( Cards Installed" under the File menu.\par\par)" + kCrLf;
}

// The golden text with `paragraph` added as the last one, before the closing brace.
std::string GoldenEndingWith(std::string text, const std::string &paragraph) {
    EXPECT_EQ(text.back(), '}');
    return text.insert(text.size() - 1, paragraph);
}

TEST(HelpText, ThisProgramsSettingsMatchTheGoldenText) {
    const std::string golden = Golden();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Bytes(ComposeHelpText(ThisProgram())), golden);
}

TEST(HelpText, TheGoldenTextIsTheDocumentTheHelpWindowExpects) {
    const std::string golden = Golden();
    EXPECT_EQ(golden.rfind(R"({\rtf1\ansi)", 0), 0u);
    EXPECT_NE(golden.find(R"({\b ORVANT KX-OCTAVE Series Settings Program}\par\par\fs24)"),
              std::string::npos);
    // Every paragraph's line ends in CR LF; the document ends at its closing brace.
    EXPECT_EQ(golden.find(kCrLf + "}"), golden.size() - 3);
    for (size_t at = golden.find('\n'); at != std::string::npos; at = golden.find('\n', at + 1))
        EXPECT_EQ(golden[at - 1], '\r') << "at byte " << at;
    EXPECT_NE(NoteParagraph(golden), "(no note)");
    EXPECT_EQ(golden.find("To see a list of"), std::string::npos);
}

TEST(HelpText, WithoutSeriesTheTitleLosesOnlyTheWordSeries) {
    HelpTextSettings s = ThisProgram();
    s.Series = false;
    EXPECT_EQ(Bytes(ComposeHelpText(s)),
              ReplacedOnce(Golden(), "KX-OCTAVE Series Settings Program}",
                           "KX-OCTAVE Settings Program}"));
}

TEST(HelpText, WithoutMultiPortTheNoteGoesAndThePopupsParagraphIsLast) {
    HelpTextSettings s = ThisProgram();
    s.MultiPort = false;
    const std::string golden = Golden();
    const std::string text = Bytes(ComposeHelpText(s));
    EXPECT_EQ(text, ReplacedOnce(golden, NoteParagraph(golden), ""));
    const std::string tail = R"(at the same time as you desire.\par\par)" + kCrLf + "}";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The supporter asks for the card-list sentence when the program can name installed cards.
TEST(HelpText, ListingCardsAddsTheFileMenuSentenceLast) {
    HelpTextSettings s = ThisProgram();
    s.ListsCards = true;
    EXPECT_EQ(Bytes(ComposeHelpText(s)),
              GoldenEndingWith(Golden(), CardListParagraph("KX-OCTAVE")));
}

TEST(HelpText, CardListFollowsThePopupsParagraphWithoutTheNote) {
    HelpTextSettings s = ThisProgram();
    s.MultiPort = false;
    s.ListsCards = true;
    const std::string golden = Golden();
    EXPECT_EQ(Bytes(ComposeHelpText(s)),
              GoldenEndingWith(ReplacedOnce(golden, NoteParagraph(golden), ""),
                               CardListParagraph("KX-OCTAVE")));
}

TEST(HelpText, EmptyCompanyKeepsTheSpaceBeforeTheCardName) {
    HelpTextSettings s = ThisProgram();
    s.CompanyName = "";
    EXPECT_EQ(Bytes(ComposeHelpText(s)),
              ReplacedOnce(Golden(), R"({\b ORVANT KX-OCTAVE Series)", R"({\b  KX-OCTAVE Series)"));
}

// The title is filled in one pass: a company named like a gap is not filled again.
TEST(HelpText, ANameHoldingAGapStaysAsItIs) {
    HelpTextSettings s = ThisProgram();
    s.CompanyName = "100%2";
    EXPECT_EQ(Bytes(ComposeHelpText(s)), ReplacedOnce(Golden(), R"({\b ORVANT KX-OCTAVE Series)",
                                                      R"({\b 100%2 KX-OCTAVE Series)"));
}

TEST(HelpText, NamesAreEscapedSoTheDocumentStaysWellFormed) {
    HelpTextSettings s = ThisProgram();
    s.CompanyName = QString::fromUtf8("A{B}C\\D");
    s.CardName = QString::fromUtf8("Kärt\u2014X"); // a-umlaut and an em dash
    s.ListsCards = true;
    const std::string card = R"(K\u228?rt\u8212?X)";
    const std::string text = Bytes(ComposeHelpText(s));
    EXPECT_EQ(text, GoldenEndingWith(ReplacedOnce(Golden(), R"({\b ORVANT KX-OCTAVE Series)",
                                                  R"({\b A\{B\}C\\D )" + card + " Series"),
                                     CardListParagraph(card)));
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
