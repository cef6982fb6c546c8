// The shipped assets: the card photograph is what the board picture expects (a baseline
// 600 x 555 colour JPEG showing the card), and the icon is one 32 x 32, 16-colour image.

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

// Decodes the card photograph with libjpeg into a DecodedJpeg, then checks its header fields and
// the mean colour of two regions. The icon is read as raw bytes, and each header field is checked
// at its fixed offset with little-endian readers. DecodeJpeg leaves Ok false when the file cannot
// be opened or libjpeg reports an error, so each photo test asserts Ok before it looks at any
// pixels.
const std::string AssetsDir = SETTINGS_ASSETS_DIR;

struct DecodedJpeg {
    bool Ok = false;
    int Width = 0, Height = 0, Components = 0;
    bool Progressive = false;
    J_COLOR_SPACE ColorSpace = JCS_UNKNOWN;
    std::vector<uint8_t> Rgb; // decoded pixels, three bytes each
};

// Manager must stay the first member: libjpeg hands back only cinfo->err, which points at Manager,
// and JumpOnError casts that pointer to the whole ErrorJump to reach Jump.
struct ErrorJump {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// Takes the place of libjpeg's default error_exit, which would end the process. The longjmp lands
// in the setjmp of DecodeInto with 1, so a corrupt file becomes a false result.
[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump *>(cinfo->err)->Jump, 1);
}

// Reads the header and every scanline, so a truncated or corrupt file fails here.
bool DecodeInto(FILE *file, DecodedJpeg &out) {
    jpeg_decompress_struct cinfo{};
    ErrorJump error{};
    cinfo.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JumpOnError;
    // setjmp gives 0 on the first pass. It returns again with 1 when any later libjpeg call fails,
    // and the decompressor is destroyed there before returning false.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    out.Width = static_cast<int>(cinfo.image_width);
    out.Height = static_cast<int>(cinfo.image_height);
    out.Components = cinfo.num_components;
    // These fields are read before out_color_space is set, so ColorSpace records the file's own
    // encoding (YCbCr for the photo) while Rgb gets converted RGB.
    out.Progressive = cinfo.progressive_mode;
    out.ColorSpace = cinfo.jpeg_color_space;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The size comes from the output dimensions, known only after jpeg_start_decompress; each
    // jpeg_read_scanlines call fills output_width * 3 bytes at the next row.
    out.Rgb.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.Rgb.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

DecodedJpeg DecodeJpeg(const std::string &path) {
    DecodedJpeg out;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        out.Ok = DecodeInto(file, out);
        std::fclose(file);
    }
    return out;
}

struct MeanColour {
    double R = 0, G = 0, B = 0;
};

// Averages each channel over the half-open rectangle from (left, top) to (right, bottom). The
// pixel at (x, y) starts at byte (y * Width + x) * 3, so (267, 268) starts at byte 483201.
MeanColour Mean(const DecodedJpeg &jpeg, int left, int top, int right, int bottom) {
    MeanColour m;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t *p = &jpeg.Rgb[(static_cast<size_t>(y) * jpeg.Width + x) * 3];
            m.R += p[0];
            m.G += p[1];
            m.B += p[2];
            ++n;
        }
    m.R /= n;
    m.G /= n;
    m.B /= n;
    return m;
}

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The byte at `at` is the low one. U32 joins two of these, so the bytes 28 00 00 00 give 40.
unsigned U16(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}
unsigned U32(const std::vector<uint8_t> &b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

} // namespace

TEST(CardPhoto, IsBaseline600x555ColourJpeg) {
    const DecodedJpeg jpeg = DecodeJpeg(AssetsDir + "/card.jpg");
    ASSERT_TRUE(jpeg.Ok) << "assets/card.jpg is missing or does not decode";
    EXPECT_EQ(jpeg.Width, 600);
    EXPECT_EQ(jpeg.Height, 555);
    EXPECT_EQ(jpeg.Components, 3);
    EXPECT_EQ(jpeg.ColorSpace, JCS_YCbCr);
    EXPECT_FALSE(jpeg.Progressive);
}

TEST(CardPhoto, ShowsAGreenBoardWithTheDarkChipUnderItsHighlight) {
    const DecodedJpeg jpeg = DecodeJpeg(AssetsDir + "/card.jpg");
    ASSERT_TRUE(jpeg.Ok);
    ASSERT_EQ(jpeg.Rgb.size(), size_t{600} * 555 * 3);
    const MeanColour board = Mean(jpeg, 0, 0, 600, 555);
    EXPECT_GT(board.G, board.R);
    EXPECT_GT(board.G, board.B);
    // The middle of the "Port Resources" rectangle (225, 228, 144 x 141) is the chip's body.
    const MeanColour chip = Mean(jpeg, 267, 268, 327, 328);
    // The sampled 60 x 60 square is centred on (297, 298), and a sum under 210 means each channel
    // averages below 70 of 255.
    EXPECT_LT(chip.R + chip.G + chip.B, 3 * 70.0);
}

TEST(AppIcon, IsOne32x32SixteenColourImageWithMask) {
    const std::vector<uint8_t> ico = ReadFile(AssetsDir + "/Settings.ico");
    // The directory is a 6-byte header plus one 16-byte entry. A colour row is 32 pixels of 4
    // bits, 16 bytes, and a mask row is 32 bits, 4 bytes, for 766 bytes in all.
    constexpr size_t DirBytes = 6 + 16, Info = 40, Palette = 16 * 4, Colour = 16 * 32,
                     Mask = 4 * 32;
    ASSERT_EQ(ico.size(), DirBytes + Info + Palette + Colour + Mask);

    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u) << "type 1 is an icon";
    EXPECT_EQ(U16(ico, 4), 1u) << "one image";
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16) << "colour count";
    EXPECT_EQ(U16(ico, 12), 4u) << "bits per pixel";
    // At offset 14 the entry gives the image's size, and at 18 where it starts: directly after the
    // directory.
    EXPECT_EQ(U32(ico, 14), Info + Palette + Colour + Mask);
    EXPECT_EQ(U32(ico, 18), DirBytes);

    const size_t bmp = DirBytes;
    EXPECT_EQ(U32(ico, bmp), Info);
    EXPECT_EQ(U32(ico, bmp + 4), 32u);
    EXPECT_EQ(U32(ico, bmp + 8), 64u) << "height counts the colour image and the mask";
    EXPECT_EQ(U16(ico, bmp + 12), 1u);
    EXPECT_EQ(U16(ico, bmp + 14), 4u);
    EXPECT_EQ(U32(ico, bmp + 16), 0u) << "uncompressed";

    // Rows are stored bottom-up; a set mask bit is a transparent pixel.
    const size_t mask = bmp + Info + Palette + Colour;
    auto transparent = [&](int x, int y) {
        // For (16, 16) this reads mask byte 15 * 4 + 2 and its top bit, because the leftmost pixel
        // of each group of eight is bit 7.
        return (ico[mask + static_cast<size_t>(31 - y) * 4 + x / 8] >> (7 - x % 8) & 1) != 0;
    };
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(31, 31));
    EXPECT_FALSE(transparent(16, 16));
}
