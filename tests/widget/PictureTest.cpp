// The picture container and the JPEG decoder with the card photograph and damaged copies
// of it: a damaged file is an EInvalidGraphic naming the file, never a crash or an exit,
// and the picture keeps what it held.

#include "vcl/Picture.h"
#include "vcl/Bitmap.h"
#include "vcl/Graphic.h"
#include "vcl/JPEGImage.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString kCardPath = QStringLiteral(":/assets/card.jpg");

QByteArray CardBytes() {
    QFile file(kCardPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Offset of the first byte after the start-of-scan segment: the entropy-coded data.
qsizetype ScanDataStart(const QByteArray &jpeg) {
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int length = uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3]);
        if (uchar(jpeg[i + 1]) == 0xDA) return i + 2 + length;
        i += 2 + length;
    }
    return -1;
}

// Offset of the baseline frame header's marker.
qsizetype FrameHeader(const QByteArray &jpeg) {
    return jpeg.indexOf(QByteArray("\xFF\xC0", 2));
}

struct Damage {
    const char *name;
    std::function<QByteArray(const QByteArray &card)> make;
    const char *reason = ""; // part of the message
};
void PrintTo(const Damage &d, std::ostream *os) {
    *os << d.name;
}

QByteArray Flipped(QByteArray bytes, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i)
        bytes[i] = char(~uchar(bytes[i]));
    return bytes;
}

QByteArray WithFrameSize(QByteArray bytes, int width, int height) {
    const qsizetype sof = FrameHeader(bytes);
    // Marker, length, precision, then height and width, big-endian.
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width);
    return bytes;
}

const Damage kDamages[] = {
    {"EmptyFile", [](const QByteArray &) { return QByteArray(); }},
    {"SignatureOnly", [](const QByteArray &card) { return card.left(2); }},
    {"CutInTheTables", [](const QByteArray &card) { return card.left(100); }},
    {"CutBeforeTheScan", [](const QByteArray &card) { return card.left(ScanDataStart(card)); }},
    {"CutMidScan", [](const QByteArray &card) { return card.left(card.size() / 2); }},
    {"CutBeforeTheEndMarker", [](const QByteArray &card) { return card.left(card.size() - 2); }},
    // A flipped byte or two often decodes without complaint (a JPEG has no checksum);
    // runs like these desynchronise the decoder.
    {"FlippedScanRun",
     [](const QByteArray &card) {
         const qsizetype scan = ScanDataStart(card);
         return Flipped(card, scan + (card.size() - scan) / 3, 256);
     }},
    {"ScrambledScanBytes",
     [](const QByteArray &card) {
         QByteArray bytes = card;
         const qsizetype middle = ScanDataStart(card) + (card.size() - ScanDataStart(card)) / 2;
         for (qsizetype i = middle; i < middle + 64; ++i)
             bytes[i] = char(uchar(bytes[i]) * 37 + 11);
         return bytes;
     }},
    {"GarbageAfterTheSignature",
     [](const QByteArray &card) {
         QByteArray bytes = card;
         return bytes.replace(2, 18, QByteArray("garbage, not JPEG"));
     }},
    {"ZeroWidthFrame", [](const QByteArray &card) { return WithFrameSize(card, 0, 555); }},
    // Refused before anything is allocated for it.
    {"HugeFrame", [](const QByteArray &card) { return WithFrameSize(card, 65000, 65000); },
     "too large"},
    {"NotAJpeg",
     [](const QByteArray &) { return QByteArray("\x89PNG\r\n\x1A\n plainly something else"); }},
};

class DamagedCardTest : public testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        Card = CardBytes();
        ASSERT_GT(Card.size(), 1000) << "the compiled-in photograph is missing";
        ASSERT_GT(ScanDataStart(Card), 0);
        ASSERT_GT(FrameHeader(Card), 0);
    }
    QByteArray Card;
};

TEST_P(DamagedCardTest, LoadFromFileRaisesNamingTheFileAndKeepsThePicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("damaged.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().make(Card));
    file.close();

    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(7, 5));
    const TGraphic *before = picture.Graphic();
    int changes = 0;
    picture.OnChange = [&changes](TPicture *) { ++changes; };

    try {
        picture.LoadFromFile(path);
        FAIL() << "a damaged file was accepted";
    } catch (const EInvalidGraphic &error) {
        EXPECT_TRUE(error.Message().startsWith(path)) << error.Message().toStdString();
        EXPECT_GT(error.Message().size(), path.size() + 2) << "says what is wrong";
        EXPECT_TRUE(error.Message().contains(QString::fromLatin1(GetParam().reason)))
            << error.Message().toStdString();
    }
    EXPECT_EQ(picture.Graphic(), before);
    EXPECT_EQ(picture.Width(), 7);
    EXPECT_EQ(picture.Height(), 5);
    EXPECT_EQ(changes, 0);
}

TEST_P(DamagedCardTest, LoadFromDataRaisesAndKeepsTheDecodedImage) {
    TJPEGImage jpeg;
    jpeg.LoadFromData(Card);
    const QImage decoded = jpeg.Image();

    EXPECT_THROW(jpeg.LoadFromData(GetParam().make(Card)), EInvalidGraphic);
    EXPECT_TRUE(jpeg.Image() == decoded);
}

// Decoded ahead on a thread of its own, damaged data is refused just as it is without.
TEST_P(DamagedCardTest, DecodedAheadItRaisesTheSameAndKeepsTheDecodedImage) {
    const QByteArray damaged = GetParam().make(Card);
    QString refusal;
    try {
        TJPEGImage().LoadFromData(damaged);
    } catch (const EInvalidGraphic &error) {
        refusal = error.Message();
    }
    ASSERT_FALSE(refusal.isEmpty());

    TJPEGImage jpeg;
    jpeg.LoadFromData(Card);
    const QImage decoded = jpeg.Image();
    TJPEGImage::DecodeAhead(damaged);
    try {
        jpeg.LoadFromData(damaged);
        ADD_FAILURE() << "damaged data decoded ahead was accepted";
    } catch (const EInvalidGraphic &error) {
        EXPECT_EQ(error.Message(), refusal);
    }
    EXPECT_TRUE(jpeg.Image() == decoded);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCardTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage> &info) {
                             return std::string(info.param.name);
                         });

// Damage that the decoder cannot notice still gives a whole picture of the right size.
TEST(CardPhotograph, SingleFlippedScanBytesNeverBreakTheDecoder) {
    const QByteArray card = CardBytes();
    const qsizetype scan = ScanDataStart(card);
    ASSERT_GT(scan, 0);
    for (int step = 0; step < 16; ++step) {
        const qsizetype at = scan + (card.size() - 2 - scan) * step / 16;
        SCOPED_TRACE(testing::Message() << "byte " << at);
        TJPEGImage jpeg;
        try {
            jpeg.LoadFromData(Flipped(card, at, 1));
            EXPECT_EQ(jpeg.Width(), 600);
            EXPECT_EQ(jpeg.Height(), 555);
        } catch (const EInvalidGraphic &) {
            EXPECT_TRUE(jpeg.Empty());
        }
    }
}

TEST(CardPhotograph, DecodesTo600By555) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&changes](TPicture *) { ++changes; };

    picture.LoadFromFile(kCardPath);

    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(picture.Width(), 600);
    EXPECT_EQ(picture.Height(), 555);
    EXPECT_EQ(picture.Graphic()->Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(changes, 1);
}

// The photograph read ahead while the window is built is the one a later load gives, and
// data decoded ahead is never taken for other data.
TEST(CardPhotograph, ReadAheadGivesTheSamePictureAndOnlyForItsOwnData) {
    TPicture direct;
    direct.LoadFromFile(kCardPath);
    TPicture::ReadAhead(kCardPath);
    TPicture ahead;
    ahead.LoadFromFile(kCardPath);
    ASSERT_NE(ahead.Graphic(), nullptr);
    EXPECT_TRUE(ahead.Graphic()->Image() == direct.Graphic()->Image());

    const QByteArray card = CardBytes();
    const qsizetype scan = ScanDataStart(card);
    TJPEGImage::DecodeAhead(Flipped(card, scan + (card.size() - scan) / 2, 1));
    TJPEGImage jpeg;
    jpeg.LoadFromData(card);
    EXPECT_TRUE(jpeg.Image() == direct.Graphic()->Image());
}

TEST(PictureFile, MissingFileOrUnknownFormatNamesTheFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString unknown = folder.filePath(QStringLiteral("card.xyz"));
    QFile file(unknown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CardBytes());
    file.close();

    for (const QString &path : {folder.filePath(QStringLiteral("absent.jpg")), unknown}) {
        SCOPED_TRACE(path.toStdString());
        TPicture picture;
        try {
            picture.LoadFromFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic &error) {
            EXPECT_TRUE(error.Message().startsWith(path)) << error.Message().toStdString();
        }
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}

} // namespace

// A picture drawn smaller matches Qt's own smooth scaling to within rounding, from the
// photograph's gentle shrink to one that folds many source pixels into each.
class ShrinkTest : public testing::TestWithParam<QSize> {};

TEST_P(ShrinkTest, DrawnSmallerItAveragesAsQtDoes) {
    TBitmap source(600, 555);
    for (int y = 0; y < source.Height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(source.ScanLine(y));
        for (int x = 0; x < source.Width(); ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
    }
    const QSize size = GetParam();
    TBitmap target(size.width(), size.height());
    source.Draw(target.Canvas(), Rect(0, 0, size.width(), size.height()));

    const QImage expected =
        source.Image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb got = target.Image().pixel(x, y), want = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(got) - qRed(want)),
                              std::abs(qGreen(got) - qGreen(want)),
                              std::abs(qBlue(got) - qBlue(want))});
        }
    EXPECT_LE(worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShrinkTest,
                         testing::Values(QSize(400, 370), QSize(300, 278), QSize(450, 416),
                                         QSize(200, 185), QSize(30, 28)),
                         [](const testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

// The photograph is scaled on a thread of its own while the window is built. What the first
// paint draws is the same as scaling there and then, and a picture changed in between is
// drawn as it is now, never as it was.
TEST(PreparedDrawTest, DrawsThePictureAsItIsWhenPainted) {
    TBitmap source(120, 111);
    auto paint = [&source](uint32_t seed) {
        for (int y = 0; y < source.Height(); ++y) {
            auto *line = reinterpret_cast<uint32_t *>(source.ScanLine(y));
            for (int x = 0; x < source.Width(); ++x)
                line[x] = qRgb((x * 7 + seed) & 255, (y * 5) & 255, ((x ^ y) * 3 + seed) & 255);
        }
    };
    const QSize size(80, 74);
    auto drawn = [&size](const TGraphic &graphic) {
        TBitmap target(size.width(), size.height());
        graphic.Draw(target.Canvas(), Rect(0, 0, size.width(), size.height()));
        return target.Image().copy();
    };
    paint(0);
    const QImage unprepared = drawn(*source.Clone());
    source.PrepareDraw(size);
    EXPECT_EQ(drawn(source), unprepared);

    paint(1);
    const QImage changedUnprepared = drawn(*source.Clone());
    source.PrepareDraw(size);
    paint(2);
    EXPECT_NE(drawn(source), changedUnprepared) << "the earlier picture was drawn";
    EXPECT_EQ(drawn(source), drawn(*source.Clone()));
}

// Pictures of one or two pixels across have no three source pixels to average.
TEST(PreparedDrawTest, TinyPicturesShrinkToo) {
    for (const QSize from : {QSize(2, 2), QSize(2, 1), QSize(1, 2)}) {
        TBitmap source(from.width(), from.height());
        source.Canvas().Brush.Color = clRed;
        source.Canvas().FillRect(Rect(0, 0, from.width(), from.height()));
        TBitmap target(1, 1);
        source.PrepareDraw(QSize(1, 1));
        source.Draw(target.Canvas(), Rect(0, 0, 1, 1));
        EXPECT_EQ(target.Image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    }
}

// A photograph handed to the scaling thread lets go of its decoded pixels, which are freed
// once scaled; it still knows its size, and drawing it at another size, or asking for its
// pixels, decodes it again to the same picture.
TEST(PreparedDrawTest, PhotographLetGoOfIsDecodedAgainWhenNeeded) {
    TJPEGImage photograph;
    photograph.LoadFromData(CardBytes());
    const QImage decoded = photograph.Image().copy();
    const std::unique_ptr<TGraphic> kept = photograph.Clone();
    auto drawn = [](const TGraphic &graphic, QSize size) {
        TBitmap target(size.width(), size.height());
        graphic.Draw(target.Canvas(), Rect(0, 0, size.width(), size.height()));
        return target.Image().copy();
    };
    photograph.PrepareDraw(QSize(400, 370));
    EXPECT_EQ(photograph.Width(), decoded.width());
    EXPECT_EQ(photograph.Height(), decoded.height());
    EXPECT_EQ(drawn(photograph, QSize(400, 370)), drawn(*kept, QSize(400, 370)));
    EXPECT_EQ(drawn(photograph, QSize(300, 278)), drawn(*kept, QSize(300, 278)));
    EXPECT_EQ(photograph.Image(), decoded);
}
