#include "vcl/RtfReader.h"

#include "base/HexText.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Beyond this nesting, braces are only counted: enough for any real document, and the
// state stack cannot be grown without bound by a run of '{'.
constexpr size_t kMaxGroupDepth = 1024;
// Sizes are kept in half points, as RTF gives them: 24 is 12 pt, and the ceiling of 3276 is 1638
// pt.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;
// Indents and spacing beyond 22 inches are noise.
constexpr int kMaxTwips = 31680;

// Where the current group's text goes: into the document, into the font or colour table being
// read, or nowhere.
enum class Destination : uint8_t { Text, FontTable, ColorTable, Skip };

// The character format a group is in. Comparing two of these decides when pending text must be
// flushed as a separate run.
struct CharacterState {
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int color = 0; // index into the colour table
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const CharacterState &) const = default;
};

// Paragraph format in twips, the unit RTF uses; it becomes pixels only when BlockFormat builds a
// block format.
struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstLineTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
};

// Everything a group restores when it closes. The parser keeps the current one in state_ and
// pushes a copy at each '{'.
struct GroupState {
    CharacterState character;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeFallback = 1; // \ucN: characters that follow each \uN for older readers
};

// What a known control word does. Several RTF words can share one meaning, as \par, \sect and
// \page all end a paragraph.
enum class Word {
    Par,
    Line,
    Tab,
    Pard,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    FontSize,
    Font,
    Color,
    DefaultFont,
    FontTable,
    ColorTable,
    Red,
    Green,
    Blue,
    Unicode,
    UnicodeFallback,
    Binary,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    Character, // stands for one character
    Ignorable, // a destination whose content is not shown
};

struct WordMeaning {
    Word word;
    char16_t character = 0; // for Word::Character
};

// Built once, on first use. Lookups use string_views that point into the input, and the keys are
// string literals.
const std::unordered_map<std::string_view, WordMeaning> &Words() {
    static const std::unordered_map<std::string_view, WordMeaning> words = {
        {"par", {Word::Par}},
        {"sect", {Word::Par}},
        {"page", {Word::Par}},
        {"line", {Word::Line}},
        {"tab", {Word::Tab}},
        {"pard", {Word::Pard}},
        {"plain", {Word::Plain}},
        {"b", {Word::Bold}},
        {"i", {Word::Italic}},
        {"ul", {Word::Underline}},
        {"ulnone", {Word::UnderlineNone}},
        {"strike", {Word::StrikeOut}},
        {"fs", {Word::FontSize}},
        {"f", {Word::Font}},
        {"cf", {Word::Color}},
        {"deff", {Word::DefaultFont}},
        {"fonttbl", {Word::FontTable}},
        {"colortbl", {Word::ColorTable}},
        {"red", {Word::Red}},
        {"green", {Word::Green}},
        {"blue", {Word::Blue}},
        {"u", {Word::Unicode}},
        {"uc", {Word::UnicodeFallback}},
        {"bin", {Word::Binary}},
        {"ql", {Word::AlignLeft}},
        {"qc", {Word::AlignCenter}},
        {"qr", {Word::AlignRight}},
        {"qj", {Word::AlignJustify}},
        {"li", {Word::LeftIndent}},
        {"ri", {Word::RightIndent}},
        {"fi", {Word::FirstLineIndent}},
        {"sb", {Word::SpaceBefore}},
        {"sa", {Word::SpaceAfter}},
        {"emdash", {Word::Character, u'\u2014'}},
        {"endash", {Word::Character, u'\u2013'}},
        {"bullet", {Word::Character, u'\u2022'}},
        {"lquote", {Word::Character, u'\u2018'}},
        {"rquote", {Word::Character, u'\u2019'}},
        {"ldblquote", {Word::Character, u'\u201C'}},
        {"rdblquote", {Word::Character, u'\u201D'}},
        {"emspace", {Word::Character, u'\u2003'}},
        {"enspace", {Word::Character, u'\u2002'}},
        // Destinations that are metadata, pictures or alternatives to what we show.
        {"stylesheet", {Word::Ignorable}},
        {"info", {Word::Ignorable}},
        {"pict", {Word::Ignorable}},
        {"nonshppict", {Word::Ignorable}},
        {"object", {Word::Ignorable}},
        {"fldinst", {Word::Ignorable}},
        {"header", {Word::Ignorable}},
        {"headerl", {Word::Ignorable}},
        {"headerr", {Word::Ignorable}},
        {"headerf", {Word::Ignorable}},
        {"footer", {Word::Ignorable}},
        {"footerl", {Word::Ignorable}},
        {"footerr", {Word::Ignorable}},
        {"footerf", {Word::Ignorable}},
        {"footnote", {Word::Ignorable}},
        {"annotation", {Word::Ignorable}},
        {"listtable", {Word::Ignorable}},
        {"listoverridetable", {Word::Ignorable}},
        {"revtbl", {Word::Ignorable}},
        {"rsidtbl", {Word::Ignorable}},
        {"filetbl", {Word::Ignorable}},
        {"xe", {Word::Ignorable}},
        {"tc", {Word::Ignorable}},
        {"txe", {Word::Ignorable}},
        {"rxe", {Word::Ignorable}},
    };
    return words;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes there
// become the replacement character.
char16_t FromCp1252(uint8_t byte) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    // Bytes below 0x80, and from 0xA0 up, map to the code point of the same value.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

// Only ASCII letters form a control word, so any other byte ends it.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A toggle word without parameter, or with any but 0, switches on (\b, \b1 / \b0).
bool Toggle(std::optional<int> parameter) {
    return !parameter || *parameter != 0;
}

int Twips(std::optional<int> parameter) {
    // A missing parameter counts as 0. For example, \li40000 is held at 31680 and \li-40000 at
    // -31680.
    return std::clamp(parameter.value_or(0), -kMaxTwips, kMaxTwips);
}

// Twips to document pixels at the 96 dpi the layout is designed for.
qreal TwipsToPixels(int twips) {
    // 1440 twips per inch divided by 96 dpi gives 15 twips per pixel, so \li720 becomes a 48-pixel
    // margin.
    return twips / 15.0;
}

// Surrogates that do not pair up would make the document's text invalid UTF-16.
void ReplaceLoneSurrogates(QString &text) {
    // A valid pair is stepped over as a whole. Any other surrogate, whether a high one with no low
    // after it or a lone low, becomes U+FFFD.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
}

class RtfParser {
public:
    // The parser reads the bytes in place, so rtf must outlive Run. The cursor starts at the
    // beginning of the document.
    RtfParser(const QByteArray &rtf, QTextDocument &document)
        : pos_(rtf.constData())
        , end_(rtf.constData() + rtf.size())
        , cursor_(&document) {}

    void Run() {
        cursor_.beginEditBlock();
        while (pos_ < end_) {
            const char c = *pos_++;
            switch (c) {
            case '{':
                OpenGroup();
                break;
            case '}':
                CloseGroup();
                break;
            case '\\':
                ReadControl();
                break;
            case '\r':
            case '\n':
                break; // line breaks in the file are not text
            default:
                TextByte(uint8_t(c));
                break;
            }
        }
        // At the end, pending text is written out. The last paragraph, which had no \par, then
        // gets the format its text was read in.
        Flush();
        cursor_.setBlockFormat(BlockFormat(openParagraph_));
        cursor_.endEditBlock();
    }

private:
    void OpenGroup() {
        skipFallback_ = 0;
        // Past the limit, a '{' only adds to overflowDepth_ and its '}' takes one away again;
        // neither saves nor restores state.
        if (stack_.size() >= kMaxGroupDepth) {
            ++overflowDepth_;
            return;
        }
        stack_.push_back(state_);
    }

    void CloseGroup() {
        skipFallback_ = 0;
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return;
        }
        if (stack_.empty()) return; // a stray '}' closes nothing
        // Closing a table group writes out its last entry even when the ';' after it is missing. A
        // colour entry with no component and no ';' adds nothing.
        if (state_.destination == Destination::FontTable) CommitFont();
        if (state_.destination == Destination::ColorTable && colorSet_) CommitColor();
        // Restoring the saved state drops every change made inside the group, including its
        // destination.
        state_ = stack_.back();
        stack_.pop_back();
    }

    // After a backslash: a control word with optional parameter, or a control symbol.
    void ReadControl() {
        // A backslash at the very end of the input is ignored.
        if (pos_ == end_) return;
        if (!IsLetter(*pos_)) {
            ControlSymbol(*pos_++);
            return;
        }
        const char *start = pos_;
        while (pos_ < end_ && IsLetter(*pos_))
            ++pos_;
        const std::string_view word(start, size_t(pos_ - start));
        // For example, \fs20 reads the word fs with parameter 20. With \b-x, b has no parameter,
        // because '-' counts only before a digit, and the '-' is then read as text.
        const std::optional<int> parameter = ReadParameter();
        // One space ends the word and is part of it; any further space is text.
        if (pos_ < end_ && *pos_ == ' ') ++pos_;
        ControlWord(word, parameter);
    }

    // Digits beyond 32-bit range are read to their end but the value is clamped.
    std::optional<int> ReadParameter() {
        const bool negative = pos_ + 1 < end_ && pos_[0] == '-' && IsDigit(pos_[1]);
        if (negative) ++pos_;
        if (pos_ == end_ || !IsDigit(*pos_)) return std::nullopt;
        int64_t value = 0;
        while (pos_ < end_ && IsDigit(*pos_)) {
            // Clamping at each step keeps value from overflowing: \fs99999999999 yields
            // 2147483647, and the minus form yields its negation.
            value = std::min<int64_t>(value * 10 + (*pos_ - '0'), INT32_MAX);
            ++pos_;
        }
        return int(negative ? -value : value);
    }

    void ControlSymbol(char symbol) {
        if (symbol == '\'') {
            HexEscape();
            return;
        }
        if (symbol == '*') {
            // After \*, the rest of the group is dropped whatever words follow, because
            // ControlWord does nothing in a skipped destination.
            state_.destination = Destination::Skip;
            return;
        }
        if (SkippedAsFallback()) return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            Text(char16_t(symbol));
            break;
        case '~':
            Text(u'\u00A0');
            break;
        case '-':
            Text(u'\u00AD');
            break;
        case '_':
            Text(u'\u2011');
            break;
        // A backslash before a line break in the file ends a paragraph, as \par does.
        case '\r':
        case '\n':
            EndParagraph();
            break;
        default:
            break;
        }
    }

    // \'hh: one byte of the document's code page. Without two hex digits it stands for
    // nothing and whatever follows is read as usual.
    void HexEscape() {
        int value = 0;
        int digits = 0;
        while (digits < 2 && pos_ < end_) {
            const std::optional<uint8_t> digit = HexDigit(*pos_);
            if (!digit) break;
            value = value * 16 + *digit;
            ++digits;
            ++pos_;
        }
        if (SkippedAsFallback() || digits < 2) return;
        Text(FromCp1252(uint8_t(value)));
    }

    void ControlWord(std::string_view word, std::optional<int> parameter) {
        const auto found = Words().find(word);
        // \bin's data must be stepped over wherever it stands, or its bytes read as RTF.
        if (found != Words().end() && found->second.word == Word::Binary) {
            // A negative or missing length skips nothing, and the jump never passes the end:
            // \bin100 with 10 bytes left stops at the end of the input.
            const int64_t length = std::max(parameter.value_or(0), 0);
            pos_ += std::min<int64_t>(length, end_ - pos_);
            return;
        }
        if (SkippedAsFallback()) return;
        // Unknown words do nothing, and so does every word inside a skipped destination.
        if (state_.destination == Destination::Skip || found == Words().end()) return;

        CharacterState &character = state_.character;
        ParagraphState &paragraph = state_.paragraph;
        switch (found->second.word) {
        case Word::Par:
            EndParagraph();
            break;
        case Word::Line:
            Text(u'\u2028');
            break;
        case Word::Tab:
            Text(u'\t');
            break;
        case Word::Character:
            Text(found->second.character);
            break;
        case Word::Pard:
            paragraph = ParagraphState();
            break;
        case Word::Plain:
            character = CharacterState();
            break;
        case Word::Bold:
            character.bold = Toggle(parameter);
            break;
        case Word::Italic:
            character.italic = Toggle(parameter);
            break;
        case Word::Underline:
            character.underline = Toggle(parameter);
            break;
        case Word::UnderlineNone:
            character.underline = false;
            break;
        case Word::StrikeOut:
            character.strikeOut = Toggle(parameter);
            break;
        case Word::FontSize:
            // No parameter, zero or a negative value resets the size to 12 pt. Large sizes are
            // capped, so \fs8000 becomes 3276.
            character.halfPoints = parameter && *parameter > 0
                                       ? std::min(*parameter, kMaxHalfPoints)
                                       : kDefaultHalfPoints;
            break;
        case Word::Font:
            // Inside the font table, \fN starts a new entry after committing the one before it,
            // whose ';' may be missing. Anywhere else it selects a font by number.
            if (state_.destination == Destination::FontTable) {
                CommitFont();
                definingFont_ = std::max(parameter.value_or(0), 0);
            } else {
                character.font = std::max(parameter.value_or(0), 0);
            }
            break;
        case Word::Color:
            character.color = std::max(parameter.value_or(0), 0);
            break;
        case Word::DefaultFont:
            defaultFont_ = std::max(parameter.value_or(0), 0);
            break;
        case Word::FontTable:
            state_.destination = Destination::FontTable;
            // A new font table forgets any entry that was being named, but fonts_ keeps the
            // entries read earlier.
            definingFont_ = -1;
            fontName_.clear();
            break;
        case Word::ColorTable:
            state_.destination = Destination::ColorTable;
            // A new colour table starts its list again from index 0.
            colors_.clear();
            ResetColor();
            break;
        case Word::Red:
            SetComponent(red_, parameter);
            break;
        case Word::Green:
            SetComponent(green_, parameter);
            break;
        case Word::Blue:
            SetComponent(blue_, parameter);
            break;
        case Word::Unicode:
            Unicode(parameter.value_or(0));
            break;
        case Word::UnicodeFallback:
            if (parameter && *parameter >= 0) state_.unicodeFallback = *parameter;
            break;
        case Word::AlignLeft:
            paragraph.alignment = Qt::AlignLeft;
            break;
        case Word::AlignCenter:
            paragraph.alignment = Qt::AlignHCenter;
            break;
        case Word::AlignRight:
            paragraph.alignment = Qt::AlignRight;
            break;
        case Word::AlignJustify:
            paragraph.alignment = Qt::AlignJustify;
            break;
        case Word::LeftIndent:
            paragraph.leftTwips = Twips(parameter);
            break;
        case Word::RightIndent:
            paragraph.rightTwips = Twips(parameter);
            break;
        case Word::FirstLineIndent:
            paragraph.firstLineTwips = Twips(parameter);
            break;
        case Word::SpaceBefore:
            paragraph.beforeTwips = Twips(parameter);
            break;
        case Word::SpaceAfter:
            paragraph.afterTwips = Twips(parameter);
            break;
        case Word::Ignorable:
            state_.destination = Destination::Skip;
            break;
        case Word::Binary:
            break;
        }
    }

    // \uN is a signed 16-bit code unit; the \ucN characters after it are its stand-in for
    // readers without Unicode, so they are passed over.
    void Unicode(int value) {
        if (value < 0) value += 65536;
        if (value >= 0 && value <= 0xFFFF) {
            Text(char16_t(value));
        } else {
            Text(u'\uFFFD');
        }
        skipFallback_ = state_.unicodeFallback;
    }

    // True when this character is one of the stand-ins after a \uN, and so not shown.
    bool SkippedAsFallback() {
        if (skipFallback_ == 0) return false;
        --skipFallback_;
        return true;
    }

    void TextByte(uint8_t byte) {
        if (SkippedAsFallback()) return;
        Text(FromCp1252(byte));
    }

    void Text(char16_t c) {
        // Control characters in the text are noise, except the tab.
        if ((c < 0x20 && c != u'\t') || c == 0x7F) return;
        switch (state_.destination) {
        case Destination::Text:
            // If the character format has changed since the pending text began, that text is
            // flushed first, so each inserted run carries a single format.
            if (!pending_.isEmpty() && !(pendingFormat_ == state_.character)) Flush();
            if (pending_.isEmpty()) pendingFormat_ = state_.character;
            pending_.append(QChar(c));
            openParagraph_ = state_.paragraph;
            break;
        case Destination::FontTable:
            // A ';' closes a font entry; until then, every piece of text is appended to the name.
            if (c == u';') {
                CommitFont();
            } else {
                fontName_.append(QChar(c));
            }
            break;
        case Destination::ColorTable:
            // Only ';' matters in the colour table; any other text there is dropped.
            if (c == u';') CommitColor();
            break;
        case Destination::Skip:
            break;
        }
    }

    void EndParagraph() {
        // A \par inside a table or a skipped group does nothing.
        if (state_.destination != Destination::Text) return;
        Flush();
        // The paragraph that ends takes the current paragraph format, and the new block starts
        // with the same block and character formats.
        const QTextBlockFormat format = BlockFormat(state_.paragraph);
        cursor_.setBlockFormat(format);
        cursor_.insertBlock(format, CharFormat(state_.character));
        openParagraph_ = state_.paragraph;
    }

    void Flush() {
        if (pending_.isEmpty()) return;
        ReplaceLoneSurrogates(pending_);
        cursor_.insertText(pending_, CharFormat(pendingFormat_));
        pending_.clear();
    }

    void CommitFont() {
        const QString name = fontName_.trimmed();
        // An entry with no number, or whose name is only spaces, is dropped. A repeated number
        // replaces the earlier name.
        if (definingFont_ >= 0 && !name.isEmpty()) fonts_[definingFont_] = name;
        fontName_.clear();
    }

    void SetComponent(int &component, std::optional<int> parameter) {
        // Each component is held to 0 through 255, so \red300 gives 255.
        component = std::clamp(parameter.value_or(0), 0, 255);
        colorSet_ = true;
    }

    // An entry without any component is "auto": the text keeps the default colour.
    void CommitColor() {
        // An invalid QColor marks the auto entry, which CharFormat leaves uncoloured.
        colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
        ResetColor();
    }

    void ResetColor() {
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
    }

    QTextCharFormat CharFormat(const CharacterState &character) const {
        QTextCharFormat format;
        // A font index of -1 falls back to \deff. A number that is not in the table leaves the
        // font family unset.
        const auto font = fonts_.find(character.font >= 0 ? character.font : defaultFont_);
        if (font != fonts_.end()) format.setFontFamilies({font->second});
        // Half points become points, so \fs21 gives 10.5 pt.
        format.setFontPointSize(character.halfPoints / 2.0);
        format.setFontWeight(character.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(character.italic);
        format.setFontUnderline(character.underline);
        format.setFontStrikeOut(character.strikeOut);
        // An index past the table, such as \cf5 when there are three entries, leaves the default
        // colour, and so does an auto entry.
        if (size_t(character.color) < colors_.size() && colors_[character.color].isValid())
            format.setForeground(colors_[character.color]);
        return format;
    }

    static QTextBlockFormat BlockFormat(const ParagraphState &paragraph) {
        QTextBlockFormat format;
        format.setAlignment(paragraph.alignment);
        format.setLeftMargin(TwipsToPixels(paragraph.leftTwips));
        format.setRightMargin(TwipsToPixels(paragraph.rightTwips));
        format.setTextIndent(TwipsToPixels(paragraph.firstLineTwips));
        format.setTopMargin(TwipsToPixels(paragraph.beforeTwips));
        format.setBottomMargin(TwipsToPixels(paragraph.afterTwips));
        return format;
    }

    const char *pos_;
    const char *const end_;
    QTextCursor cursor_;

    GroupState state_;
    std::vector<GroupState> stack_;
    size_t overflowDepth_ = 0; // braces opened beyond kMaxGroupDepth
    int skipFallback_ = 0;

    QString pending_; // text not yet inserted, all in pendingFormat_
    CharacterState pendingFormat_;
    // The last paragraph has no \par to say its format: it keeps the one its text had, even
    // when the document's closing brace has ended that state.
    ParagraphState openParagraph_;

    // Maps each font number to its family name, taken from the font table.
    std::map<int, QString> fonts_;
    int defaultFont_ = 0;
    // Number of the font entry being read; it is -1 until that entry's \fN.
    int definingFont_ = -1;
    QString fontName_;

    std::vector<QColor> colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    // Becomes true once \red, \green or \blue is given for the current entry.
    bool colorSet_ = false;
};

} // namespace

void ReadRtf(const QByteArray &rtf, QTextDocument &document) {
    // Loading is not an edit the user could undo.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // Clearing the document first makes the result a full replacement, and the parser's cursor
    // starts in an empty document.
    document.clear();
    RtfParser(rtf, document).Run();
    // The undo setting the document had before is put back, so later edits keep their undo
    // history.
    document.setUndoRedoEnabled(undo);
}
