// The kit's shared types without a display: the shading of a highlight's looks on plain
// pixel buffers, the kinds' colours and strengths, and the text forms of a title.

#include "SetupCtrls/KitTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int Red = 0, Green = 0, Blue = 0;
    bool operator==(const Rgb &) const = default;
};
void PrintTo(const Rgb &c, std::ostream *os) {
    *os << "(" << c.Red << ", " << c.Green << ", " << c.Blue << ")";
}

// A blue-green-red-x buffer filled with one colour, with spare bytes after every row that
// must never be touched.
class PixelBuffer {
public:
    // Bytes left after each row's pixels. Shading must never write them, and PaddingUntouched
    // checks that it doesn't.
    static constexpr int kRowPadding = 12;
    static constexpr uint8_t kPaddingByte = 0xA5;
    static constexpr uint8_t kFourthByte = 0x5A;

    // Stride is width * 4 + 12, so a 65-pixel row takes 272 bytes. The whole vector starts as
    // kPaddingByte and only the pixel bytes are overwritten, so every spare byte keeps the marker.
    PixelBuffer(int width, int height, Rgb fill)
        : Width(width)
        , Height(height)
        , Stride(width * 4 + kRowPadding)
        , Bytes(std::size_t(Stride) * height, kPaddingByte) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t *p = At(x, y);
                // Bytes go blue, green, red, fourth. Pixel reads them back as p[2], p[1], p[0] so
                // that Rgb stays in red-green-blue order.
                p[0] = uint8_t(fill.Blue);
                p[1] = uint8_t(fill.Green);
                p[2] = uint8_t(fill.Red);
                // A fixed fourth byte lets a test see that shading leaves it as it was.
                p[3] = kFourthByte;
            }
    }

    // ShadeEllipse gets the bare buffer with its stride. It must step rows by Stride and not by
    // Width * 4, or the padding checks fail.
    void Shade(TColor color, float strength, bool glow) {
        ShadeEllipse(Bytes.data(), Width, Height, Stride, color, strength, glow);
    }
    Rgb Pixel(int x, int y) const {
        const uint8_t *p = At(x, y);
        return {p[2], p[1], p[0]};
    }
    uint8_t FourthByte(int x, int y) const { return At(x, y)[3]; }
    // Each row is checked from the first byte after its last pixel up to the stride.
    bool PaddingUntouched() const {
        for (int y = 0; y < Height; ++y)
            for (int i = Width * 4; i < Stride; ++i)
                if (Bytes[std::size_t(y) * Stride + i] != kPaddingByte) return false;
        return true;
    }

    const int Width, Height, Stride;

private:
    // The row offset is computed in size_t before x * 4 is added.
    uint8_t *At(int x, int y) { return Bytes.data() + std::size_t(y) * Stride + x * 4; }
    const uint8_t *At(int x, int y) const { return Bytes.data() + std::size_t(y) * Stride + x * 4; }
    std::vector<uint8_t> Bytes;
};

constexpr Rgb kBlack{0, 0, 0};
// This is the setup kind's style, shared by the ShadeEllipse tests below.
const HighlightStyle &Settings = StyleOf(htSettings);

// A circle's centre on a black board, in each of its looks: the kind's colour, blue fainter
// at rest than the others, every kind brighter lit and brightest glowing (0.16 x strength of
// the colour); and the menu that lists the kind's circles.
TEST(StyleOf, EachKindTintsInItsColourAndBrightensWhenLit) {
    struct Case {
        const char *name;
        THighlightType kind;
        Rgb rest, lit, glow;
        std::string menu;
    };
    // THighlightType(7) is past the three kinds, and StyleOf is expected to give it setup's
    // colour, strengths and menu.
    for (const Case &c : {
             Case{"blue information", htOptions, {0, 0, 10}, {0, 0, 20}, {0, 0, 41}, "&Options"},
             Case{"yellow setup", htSettings, {20, 20, 0}, {31, 31, 0}, {41, 41, 0}, "&Settings"},
             Case{"red calibration",
                  htCalibration,
                  {20, 0, 0},
                  {31, 0, 0},
                  {41, 0, 0},
                  "&Calibration"},
             Case{"a kind out of range looks like setup",
                  THighlightType(7),
                  {20, 20, 0},
                  {31, 31, 0},
                  {41, 41, 0},
                  "&Settings"},
         }) {
        SCOPED_TRACE(c.name);
        const HighlightStyle &style = StyleOf(c.kind);
        // Each look shades a fresh black buffer, so one look's tint is never laid over another's.
        const auto centre = [&style](float strength, bool glow) {
            PixelBuffer buffer(65, 65, kBlack);
            buffer.Shade(style.Color, strength, glow);
            // In a 65 by 65 buffer, (32, 32) is the centre, with 32 pixels to every edge.
            return buffer.Pixel(32, 32);
        };
        EXPECT_EQ(centre(style.RestStrength, false), c.rest);
        EXPECT_EQ(centre(style.LitStrength, false), c.lit);
        EXPECT_EQ(centre(style.GlowStrength, true), c.glow);
        EXPECT_EQ(style.MenuCaption, c.menu);
    }
}

// Weight 0.16 x 0.5 on 255 gives 20.4 at the centre; d >= 1 at the corners.
TEST(ShadeEllipse, RestLookTintsTheCentreAndLeavesCornersAndSpareBytes) {
    PixelBuffer buffer(65, 65, kBlack);
    buffer.Shade(Settings.Color, Settings.RestStrength, false);

    EXPECT_EQ(buffer.Pixel(32, 32), (Rgb{20, 20, 0}));
    // The corners lie outside the ellipse and keep the background.
    for (const auto &[x, y] : {std::pair{0, 0}, {64, 0}, {0, 64}, {64, 64}}) {
        SCOPED_TRACE(testing::Message() << "corner (" << x << ", " << y << ")");
        EXPECT_EQ(buffer.Pixel(x, y), kBlack);
    }
    EXPECT_EQ(buffer.Pixel(0, 32), kBlack) << "the left end of the middle row has d = 1";
    EXPECT_EQ(buffer.FourthByte(32, 32), PixelBuffer::kFourthByte);
    EXPECT_TRUE(buffer.PaddingUntouched());
}

// At (60, 32) u = 0.875, where the doubled ring weight is 2: white, then weight 0.
TEST(ShadeEllipse, GlowRingCoreIsWhiteWhateverTheBackground) {
    // White, black and a mixed background all give white at the ring's core, so the result depends
    // on the ring weight alone.
    for (const Rgb background : {kBlack, Rgb{255, 255, 255}, Rgb{10, 200, 90}}) {
        SCOPED_TRACE(testing::PrintToString(background));
        for (const THighlightType kind : {htOptions, htSettings, htCalibration}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind));
            PixelBuffer buffer(65, 65, background);
            buffer.Shade(StyleOf(kind).Color, StyleOf(kind).GlowStrength, true);
            // (60, 32) and (32, 60) are both 28 pixels from the centre: 28 / 32 = 0.875, once
            // across and once down.
            EXPECT_EQ(buffer.Pixel(60, 32), (Rgb{255, 255, 255}));
            EXPECT_EQ(buffer.Pixel(32, 60), (Rgb{255, 255, 255}));
        }
    }
}

// Only the ring differs between the variants; the inner disc keeps 0.16 x strength.
TEST(ShadeEllipse, InnerDiscTintIsTheSameWithAndWithoutGlow) {
    // The background is not black, so the test shows the inner tint blends onto whatever is there.
    const Rgb background{30, 60, 90};
    for (const float strength : {0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "strength " << strength);
        PixelBuffer plain(65, 65, background), glowing(65, 65, background);
        plain.Shade(Settings.Color, strength, false);
        glowing.Shade(Settings.Color, strength, true);
        // These points all lie inside the inner disc, where the glow adds nothing.
        for (const auto &[x, y] : {std::pair{32, 32}, {40, 32}, {32, 20}, {45, 40}}) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(glowing.Pixel(x, y), plain.Pixel(x, y));
            EXPECT_NE(plain.Pixel(x, y), background);
        }
        // (58, 32) lies 26 / 32 = 0.8125 from the centre, in the ring, where glow changes the
        // pixel.
        EXPECT_NE(glowing.Pixel(58, 32), plain.Pixel(58, 32)) << "the ring does differ";
    }
    PixelBuffer full(65, 65, kBlack);
    full.Shade(Settings.Color, 1.0f, true);
    EXPECT_EQ(full.Pixel(32, 32), (Rgb{41, 41, 0})) << "0.16 on 255 is 40.8";
}

// With a height of 201 the half-height is 100. (32, 10) is 90 / 100 = 0.9 down and so inside, but
// a 32-pixel circle would not reach it. (10, 10) gives 0.6875² + 0.9² ≈ 1.28, so it is outside.
TEST(ShadeEllipse, TallRectangleGetsATallEllipse) {
    PixelBuffer buffer(65, 201, kBlack);
    buffer.Shade(Settings.Color, Settings.RestStrength, false);

    struct Probe {
        const char *what;
        int x, y;
        bool tinted;
    };
    for (const Probe &p :
         {Probe{"centre", 32, 100, true},
          Probe{"near the top, beyond a 65-pixel circle", 32, 10, true},
          Probe{"near the bottom, beyond a 65-pixel circle", 32, 190, true},
          Probe{"left end of the middle row", 3, 100, true}, Probe{"top edge", 32, 0, false},
          Probe{"upper left, outside the ellipse", 10, 10, false},
          Probe{"left edge", 0, 100, false}}) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(buffer.Pixel(p.x, p.y) != kBlack, p.tinted);
    }
}

// At u = 0.875 the ring weight is exactly 1, so a look of strength 0.5 mixes half and half:
// an odd sum of old and colour lands exactly on .5, which goes to the even neighbour.
TEST(ShadeEllipse, ExactHalvesRoundToEven) {
    struct Case {
        Rgb background;
        Rgb expected;
    };
    // Yellow: red and green are 255, blue 0.
    for (const Case &c : {Case{{0, 1, 5}, {128, 128, 2}},  // 127.5, 128, 2.5
                          Case{{2, 3, 3}, {128, 129, 2}},  // 128.5, 129, 1.5
                          Case{{4, 7, 7}, {130, 131, 4}},  // 129.5, 131, 3.5
                          Case{{1, 0, 9}, {128, 128, 4}}}) // 128, 127.5, 4.5
    {
        SCOPED_TRACE(testing::PrintToString(c.background));
        PixelBuffer buffer(65, 65, c.background);
        buffer.Shade(Settings.Color, Settings.RestStrength, false);
        EXPECT_EQ(buffer.Pixel(60, 32), c.expected);
    }
}

// Each title with what MakeIdentifier and StripAmpersands are each expected to make of it.
struct TitleCase {
    const char *title;
    const char *identifier;
    const char *stripped;
};

TEST(TitleForms, IdentifierAndCaptionOfATitle) {
    // The cases show MakeIdentifier keeping only letters, digits and underscores, with no leading
    // digit ("9lives" becomes "lives"), and StripAmpersands removing every '&', doubled or not.
    for (const TitleCase &c : {
             TitleCase{"Control Base Address", "ControlBaseAddress", "Control Base Address"},
             TitleCase{"&Settings", "Settings", "Settings"},
             TitleCase{"A&&B", "AB", "AB"},
             TitleCase{"9lives", "lives", "9lives"},
             TitleCase{"_x", "_x", "_x"},
             TitleCase{"Port_2", "Port_2", "Port_2"},
             TitleCase{"", "", ""},
             TitleCase{"a-b c", "abc", "a-b c"},
             TitleCase{"P2 Highlight", "P2Highlight", "P2 Highlight"},
             TitleCase{"  1st Jumper", "stJumper", "  1st Jumper"},
             TitleCase{"Gr\xC3\xB6\xC3\x9F"
                       "e",
                       "Gre",
                       "Gr\xC3\xB6\xC3\x9F"
                       "e"},
             TitleCase{"***", "", "***"},
         }) {
        SCOPED_TRACE(c.title);
        // The non-ASCII title goes in as UTF-8. MakeIdentifier is expected to drop those
        // characters, while StripAmpersands keeps them.
        const String title = String::fromUtf8(c.title);
        EXPECT_EQ(MakeIdentifier(title).toStdString(), c.identifier);
        EXPECT_EQ(StripAmpersands(title).toStdString(), c.stripped);
    }
}

} // namespace
