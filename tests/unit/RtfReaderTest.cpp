/*
 * Tests ReadRtf, which replaces a QTextDocument's content with what it reads from RTF bytes.
 * Helpers turn test strings into bytes, flatten the document to its paragraphs joined by '\n', and
 * find the character format of the run that holds a given text or the alignment of the block that
 * does. Cases cover the program's own help text, control words and escapes, character and
 * paragraph formatting, font and colour tables, undo state, malformed and deeply nested input, and
 * random bytes that must still read to valid UTF-16.
 */
#include "vcl/RtfReader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

// Failures show texts and colours, not their bytes.
static void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
// Prints the colour as #AARRGGBB so an alpha difference shows in a failure message.
static void PrintTo(const QColor &colour, std::ostream *out) {
    *out << colour.name(QColor::HexArgb).toStdString();
}

namespace {

QByteArray Bytes(const std::string &text) {
    // Passing the size keeps embedded NUL bytes, which the NUL case needs; a C-string copy would
    // stop at the first one.
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The document's text with one '\n' between paragraphs; unlike toPlainText it keeps
// no-break spaces and line separators as they are.
QString Text(const QTextDocument &document) {
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks.join(u'\n');
}

QString Read(const std::string &rtf, QTextDocument &document) {
    ReadRtf(Bytes(rtf), document);
    return Text(document);
}

QString Read(const std::string &rtf) {
    QTextDocument document;
    return Read(rtf, document);
}

// An input and the text it reads as.
struct TextCase {
    const char *name;
    std::string rtf;
    // Views into u"" literals, which last for the whole program, so the cases never dangle.
    QStringView text;
};

void ExpectEachReadsAs(std::span<const TextCase> cases) {
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.rtf), c.text.toString());
    }
}

// The format of the one run that holds all of `text`; none when no run holds it whole.
std::optional<QTextCharFormat> FormatOf(const QTextDocument &document, const QString &text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Fragments end where the format changes, so a match inside one fragment has a single
        // format; the first match wins, so each text looked up must first appear in the run meant.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text)) return it.fragment().charFormat();
        }
    }
    return std::nullopt;
}

// The run's own colour; none when it keeps the default.
std::optional<QColor> ColourOf(const QTextCharFormat &format) {
    // Checking the property tells an unset colour apart from an explicit one; foreground() alone
    // would give the same black for both.
    if (!format.hasProperty(QTextFormat::ForegroundBrush)) return std::nullopt;
    return format.foreground().color();
}

std::optional<Qt::Alignment> AlignmentOf(const QTextDocument &document, const QString &text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Returns the alignment of the first paragraph whose text contains the search text.
        if (block.text().contains(text)) return block.blockFormat().alignment();
    }
    return std::nullopt;
}

bool IsValidUtf16(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is one character and both are stepped over; any
        // other surrogate, such as a high one at the end, makes the text invalid.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return false;
        }
    }
    return true;
}

// The help window's text as the program composes it, with the note and without the
// card list.
const std::string kHelpText =
    R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
    R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;)"
    R"(\red255\green64\blue64;}\viewkind4\uc1\pard\f0\fs32\cf0)"
    "\r\n"
    R"({\b ORVANT KX-OCTAVE Series Settings Program}\par\par\fs24)"
    "\r\n"
    R"(This program will help you configure the option jumpers and settings associated with )"
    R"(this product. You should have the product in-hand when first using this program.\par\par)"
    "\r\n"
    R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.)"
    R"(\par\par)"
    "\r\n"
    R"({\cf2\fs24\b Blue circles} are informational only. They provide information on )"
    R"(standard and optional features of the product family.\par\par)"
    "\r\n"
    R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require )"
    R"(actually controlling the hardware device. Run this settings program again once the )"
    R"(card is installed. )"
    R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, )"
    R"(then perform the {\cf3 calibration circles}.\par\par)"
    "\r\n"
    R"(Mouse over the highlight circles to see configuration or information popups for )"
    R"({\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to )"
    R"(make its popup remain on-screen. )"
    R"(You can have all or as many of these popups onscreen at the same time as you desire.)"
    R"(\par\par)"
    "\r\n"
    R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the )"
    R"(configuration options for each port are handled identically; )"
    R"(this program only shows the setup once, but you need to perform this setup for each )"
    R"(group of options on your device.\par\par)"
    "\r\n"
    "}";

} // namespace

// \fs32 and \fs24 are half points, so 16 and 12 points; \cf0 picks the table's first entry, grey,
// since that table has no empty leading entry; every run gets Verdana from \f0 via \deff0.
TEST(RtfReader, RendersTheHelpTextWithItsTablesSizesAndColours) {
    QTextDocument document;
    const QString text = Read(kHelpText, document);

    const QStringList blocks = text.split(u'\n');
    ASSERT_GE(blocks.size(), 4);
    EXPECT_EQ(blocks[0], "ORVANT KX-OCTAVE Series Settings Program");
    // The first \par\par pair leaves an empty paragraph between the title and the body.
    EXPECT_EQ(blocks[1], "");
    EXPECT_TRUE(blocks[2].startsWith("This program will help you"));
    // \emdash is followed by two spaces: the first ends the control word and the second stays as
    // text.
    EXPECT_TRUE(text.contains(u"for each option group \u2014 the configuration options"));
    // The two raw pieces meet with no line break between them, so the sentence continues in the
    // same paragraph.
    EXPECT_TRUE(text.contains("once the card is installed. Repeat the setup circles"));
    EXPECT_FALSE(text.contains("Verdana"));
    EXPECT_FALSE(text.contains('\r'));

    struct Expected {
        const char *text;
        double points;
        bool bold;
        QColor color;
    };
    const QColor grey(64, 64, 64), yellow(255, 255, 64), blue(64, 64, 255), red(255, 64, 64);
    const Expected cases[] = {
        {"ORVANT KX-OCTAVE Series Settings Program", 16, true, grey},
        {"This program will help you", 12, false, grey},
        {"Yellow circles", 12, true, yellow},
        {"Blue circles", 12, true, blue},
        {"Red circles", 12, true, red},
        {"calibration circles", 12, false, red},
        {"setup circles", 12, false, yellow},
        {"Note:", 16, true, grey},
        {"group of options on your device.", 12, false, grey},
    };
    for (const Expected &expected : cases) {
        SCOPED_TRACE(expected.text);
        const std::optional<QTextCharFormat> format = FormatOf(document, expected.text);
        ASSERT_TRUE(format);
        EXPECT_DOUBLE_EQ(format->fontPointSize(), expected.points);
        // Compared as a boolean so any non-bold weight counts as not bold.
        EXPECT_EQ(format->fontWeight() == QFont::Bold, expected.bold);
        EXPECT_EQ(format->foreground().color(), expected.color);
        EXPECT_EQ(format->fontFamilies().toStringList(), QStringList{"Verdana"});
    }
}

TEST(RtfReader, ReadsTextControlWordsSymbolsAndEscapes) {
    const TextCase cases[] = {
        {"plain text", R"({\rtf1 Hello, world})", u"Hello, world"},
        {"not RTF at all", "just text", u"just text"},
        {"empty input", "", u""},
        {"one space ends a word, the next is text", R"({\rtf1 a\emdash  b})", u"a\u2014 b"},
        {"word ended by a non-letter", R"({\rtf1 a\emdash-b\bullet.})", u"a\u2014-b\u2022."},
        {"parameter ends the word", R"({\rtf1\fs20x})", u"x"},
        {"line breaks in the file are not text", "{\\rtf1 one\r\ntwo\nthree}", u"onetwothree"},
        {"paragraphs and line breaks", R"({\rtf1 a\par b\line c\par})", u"a\nb\u2028c\n"},
        {"backslash before a line break ends a paragraph", "{\\rtf1 a\\\r\nb}", u"a\nb"},
        {"tab", R"({\rtf1 a\tab b})", u"a\tb"},
        {"dashes, bullet and quotes",
         R"({\rtf1\endash\bullet\lquote x\rquote\ldblquote y\rdblquote})",
         u"\u2013\u2022\u2018x\u2019\u201Cy\u201D"},
        {"escaped backslash and braces", R"({\rtf1 \\\{\}})", u"\\{}"},
        {"no-break space", R"({\rtf1 a\~b})", u"a\u00A0b"},
        {"cp1252 escapes", R"({\rtf1 caf\'e9 \'80\'93\'C9})", u"caf\u00E9 \u20AC\u201C\u00C9"},
        {"cp1252 text bytes", "{\\rtf1 caf\xE9 \x80}", u"caf\u00E9 \u20AC"},
        {"unicode with its one fallback character", R"({\rtf1 a\u8212?b})", u"a\u2014b"},
        {"negative unicode is a surrogate pair", R"({\rtf1\u-10179?\u-8704?})", u"\U0001F600"},
        {"uc2 skips two fallback characters", R"({\rtf1\uc2\u233 xyz})", u"\u00E9z"},
        {"uc0 skips nothing", R"({\rtf1\uc0\u233 x})", u"\u00E9x"},
        {"a hex escape is one fallback character", R"({\rtf1\u8364\'80 x})", u"\u20AC x"},
        {"uc belongs to its group", R"({\rtf1{\uc2\u233 ab}\u233 ab})", u"\u00E9\u00E9b"},
        {"a group end stops the fallback", R"({\rtf1{\uc3\u233 a}b})", u"\u00E9b"},
        {"starred destination skipped", R"({\rtf1 a{\*\generator Writer 1.0;}b})", u"ab"},
        {"unknown starred destination skipped", R"({\rtf1 a{\*\zzz {nested} text}b})", u"ab"},
        {"known ignorable destinations skipped",
         R"({\rtf1 a{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\pict\pngblip 89504e47}b})",
         u"ab"},
        {"field result shown, instruction skipped",
         R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", u"link"},
        {"unknown words ignored with their parameter and space", R"({\rtf1 a\foo123 b\bar c})",
         u"abc"},
        {"tables are not text",
         R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times;}}{\colortbl;\red1\green2\blue3;}x})", u"x"},
        {"binary data stepped over", "{\\rtf1 a\\bin3 }{\\b}", u"ab"},
        {"binary data inside a skipped destination", R"({\rtf1 a{\*\blob\bin2 }{}b})", u"ab"},
    };
    ExpectEachReadsAs(cases);
}

// \fs20 gives 10 points; a group's settings end at its closing brace, so g is plain again; {\i0 e}
// drops italic only for e; \b1 acts like \b; \plain resets everything, size included, so l is 12
// points despite \fs20; \cf1 is red because the colour table starts with an empty entry.
TEST(RtfReader, CharacterFormattingFollowsGroupsAndToggles) {
    QTextDocument document;
    Read(R"({\rtf1{\colortbl;\red255\green0\blue0;}\fs20 a\b b\b0 c{\b\i\ul\fs40\cf1 d{\i0 e}f}g)"
         R"(\strike h\strike0\ul i\ulnone j\b1 k\plain l})",
         document);

    struct Expected {
        const char *text;
        bool bold, italic, underline, strikeOut;
        double points;
        std::optional<QColor> color;
    };
    const Expected cases[] = {
        {"a", false, false, false, false, 10, std::nullopt},
        {"b", true, false, false, false, 10, std::nullopt},
        {"c", false, false, false, false, 10, std::nullopt},
        {"d", true, true, true, false, 20, QColor(255, 0, 0)},
        {"e", true, false, true, false, 20, QColor(255, 0, 0)},
        {"f", true, true, true, false, 20, QColor(255, 0, 0)},
        {"g", false, false, false, false, 10, std::nullopt},
        {"h", false, false, false, true, 10, std::nullopt},
        {"i", false, false, true, false, 10, std::nullopt},
        {"j", false, false, false, false, 10, std::nullopt},
        {"k", true, false, false, false, 10, std::nullopt},
        {"l", false, false, false, false, 12, std::nullopt},
    };
    for (const Expected &expected : cases) {
        SCOPED_TRACE(expected.text);
        const std::optional<QTextCharFormat> format = FormatOf(document, expected.text);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->fontWeight() == QFont::Bold, expected.bold);
        EXPECT_EQ(format->fontItalic(), expected.italic);
        EXPECT_EQ(format->fontUnderline(), expected.underline);
        EXPECT_EQ(format->fontStrikeOut(), expected.strikeOut);
        EXPECT_DOUBLE_EQ(format->fontPointSize(), expected.points);
        EXPECT_EQ(ColourOf(*format), expected.color);
    }
}

// Sizes are half points, so 17 gives 8.5; \fs with no parameter and \fs0 both give the 12-point
// default rather than keeping an earlier size, and an enormous value is capped at 1638.
TEST(RtfReader, FontSizesAreHalfPoints) {
    struct Case {
        const char *name;
        std::string rtf;
        double points;
    };
    const Case cases[] = {
        {"default", R"({\rtf1 x})", 12},   {"even", R"({\rtf1\fs32 x})", 16},
        {"odd", R"({\rtf1\fs17 x})", 8.5}, {"without parameter", R"({\rtf1\fs40\fs x})", 12},
        {"zero", R"({\rtf1\fs0 x})", 12},  {"beyond any font", R"({\rtf1\fs99999999999 x})", 1638},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        Read(c.rtf, document);
        const std::optional<QTextCharFormat> format = FormatOf(document, "x");
        ASSERT_TRUE(format);
        EXPECT_DOUBLE_EQ(format->fontPointSize(), c.points);
    }
}

// \deff1 makes Verdana the font before any \f; a starred group inside an entry does not hide its
// name; \f7 is not in the table, so no family is set; an empty first colour entry means no colour
// for \cf0, components left out count as 0, and \cf9 past the table sets none.
TEST(RtfReader, FontsAndColoursComeFromTheirTables) {
    QTextDocument document;
    Read(R"({\rtf1\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss\fcharset0 Verdana;})"
         R"({\f2{\*\panose 020b}Courier;}\f3 Arial;}{\colortbl;\red10\green20\blue30;\blue255;})"
         R"(def\f0 times\f2 courier\f3 arial\f7 missing\cf1 rgb\cf2 blue\cf0 auto\cf9 beyond})",
         document);

    struct Expected {
        const char *text;
        QStringList families;
        std::optional<QColor> color;
    };
    const Expected cases[] = {
        {"def", {"Verdana"}, std::nullopt},     {"times", {"Times New Roman"}, std::nullopt},
        {"courier", {"Courier"}, std::nullopt}, {"arial", {"Arial"}, std::nullopt},
        {"missing", {}, std::nullopt},          {"rgb", {}, QColor(10, 20, 30)},
        {"blue", {}, QColor(0, 0, 255)},        {"auto", {}, std::nullopt},
        {"beyond", {}, std::nullopt},
    };
    for (const Expected &expected : cases) {
        SCOPED_TRACE(expected.text);
        const std::optional<QTextCharFormat> format = FormatOf(document, expected.text);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->fontFamilies().toStringList(), expected.families);
        EXPECT_EQ(ColourOf(*format), expected.color);
    }
}

// Alignment stays across \par until \pard resets it to left; the group around "right" gives back
// the earlier left alignment when it closes; \qj takes effect for the paragraph that follows it.
TEST(RtfReader, PardResetsParagraphFormattingAndGroupsRestoreIt) {
    QTextDocument document;
    Read(R"({\rtf1\qc centred\par still\par\pard left\par{\qr right\par}after\par\qj)"
         R"( justified})",
         document);

    EXPECT_EQ(AlignmentOf(document, "centred"), Qt::Alignment(Qt::AlignHCenter));
    EXPECT_EQ(AlignmentOf(document, "still"), Qt::Alignment(Qt::AlignHCenter));
    EXPECT_EQ(AlignmentOf(document, "left"), Qt::Alignment(Qt::AlignLeft));
    EXPECT_EQ(AlignmentOf(document, "right"), Qt::Alignment(Qt::AlignRight));
    EXPECT_EQ(AlignmentOf(document, "after"), Qt::Alignment(Qt::AlignLeft));
    EXPECT_EQ(AlignmentOf(document, "justified"), Qt::Alignment(Qt::AlignJustify));
}

TEST(RtfReader, ReplacesTheDocumentWithoutAnUndoStep) {
    QTextDocument document;
    document.setPlainText("old text");
    document.clearUndoRedoStacks();

    // The document already holds text, so the result shows the read replaces it rather than
    // appending.
    Read(R"({\rtf1 new})", document);

    EXPECT_EQ(Text(document), "new");
    EXPECT_FALSE(document.isUndoAvailable());
    // Undo stays enabled afterwards, while the read itself must leave no undo step.
    EXPECT_TRUE(document.isUndoRedoEnabled());
}

TEST(RtfReader, MalformedInputKeepsTheReadableText) {
    const TextCase cases[] = {
        {"unclosed groups", R"({\rtf1 {\b bold {\i more)", u"bold more"},
        {"extra closing braces", R"({\rtf1 a}}} b})", u"a b"},
        {"hex escape cut off at the end", R"({\rtf1 caf\'e)", u"caf"},
        {"hex escape without digits", R"({\rtf1 caf\')", u"caf"},
        {"hex escape with non-hex digits", R"({\rtf1 \'zz ok})", u"zz ok"},
        {"hex escape with one digit", R"({\rtf1 \'4z ok})", u"z ok"},
        {"backslash at the end", "{\\rtf1 abc\\", u"abc"},
        {"word at the end", "{\\rtf1 abc\\par", u"abc\n"},
        {"unicode out of range", R"({\rtf1\u99999999999 x})", u"\uFFFD"},
        {"lone surrogate", R"({\rtf1\u-10179?x})", u"\uFFFDx"},
        {"huge fallback count skips to the group end", R"({\rtf1{\uc99999999999\u233 abc}d})",
         u"\u00E9d"},
        {"negative fallback count ignored", R"({\rtf1\uc-3\u233 ab})", u"\u00E9b"},
        {"huge binary length", R"({\rtf1 a\bin99999999999 xyz})", u"a"},
        {"negative binary length", R"({\rtf1 a\bin-5 x})", u"ax"},
        {"huge colour and font numbers", R"({\rtf1\cf99999999999\f-99999999999 x})", u"x"},
        {"huge colour components", R"({\rtf1{\colortbl\red999\green-9\blue99999999999;}x})", u"x"},
        {"control bytes and NUL",
         std::string("{\\rtf1 a\0b\x01"
                     "c\x7F}",
                     14),
         u"abc"},
        {"starred word outside any group", R"(a\*\foo b)", u"a"},
        {"font table never closed", R"({\rtf1{\fonttbl{\f0 Arial)", u""},
    };
    ExpectEachReadsAs(cases);
}

// 100000 nested groups must still read their text, and the braces must balance so "after" is
// neither bold nor sized by the inner group but 10 points from the outer \fs20.
TEST(RtfReader, DeepNestingIsBoundedAndStillBalanced) {
    const int depth = 100000;
    const std::string rtf = R"({\rtf1\fs20 )" + std::string(depth, '{') + R"(\b deep)" +
                            std::string(depth, '}') + " after}";
    QTextDocument document;
    EXPECT_EQ(Read(rtf, document), "deep after");
    const std::optional<QTextCharFormat> after = FormatOf(document, "after");
    ASSERT_TRUE(after);
    EXPECT_NE(after->fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(after->fontPointSize(), 10);
}

// Random bytes drawn mostly from RTF's own characters, and damaged copies of the help text,
// must read to completion with valid text.
TEST(RtfReader, SurvivesRandomAndDamagedInput) {
    // A fixed seed makes every run draw the same inputs, so a failing iteration can be reproduced
    // from its trace.
    std::mt19937 random(20240611);
    // Three of its 37 characters are backslashes, so control words and escapes come up often.
    const std::string alphabet = "{}\\\\\\'*-;0123456789abcdefuiplnrqtx \r\n";
    // Returns a uniform value from 0 to n-1, so pick(300) can give a length of 0 and an empty
    // input.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string rtf;
        const int length = pick(300);
        for (int i = 0; i < length; ++i)
            rtf += pick(4) == 0 ? char(pick(256)) : alphabet[pick(int(alphabet.size()))];
        SCOPED_TRACE(testing::Message() << "noise " << iteration);
        QTextDocument document;
        ASSERT_TRUE(IsValidUtf16(Read(rtf, document)));
    }

    for (int iteration = 0; iteration < 1000; ++iteration) {
        std::string rtf = kHelpText;
        // From one to eight bytes are overwritten, then the copy is cut to somewhere between 1
        // byte and its full length, leaving unclosed groups and escapes cut short.
        for (int changes = pick(8) + 1; changes > 0; --changes)
            rtf[pick(int(rtf.size()))] = char(pick(256));
        rtf.resize(pick(int(rtf.size())) + 1);
        SCOPED_TRACE(testing::Message() << "damaged " << iteration);
        QTextDocument document;
        ASSERT_TRUE(IsValidUtf16(Read(rtf, document)));
    }
}
