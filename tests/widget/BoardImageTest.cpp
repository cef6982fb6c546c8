// TBoardImage: where its picture is drawn, how the picture sizes and marks the control,
// centring on the parent at paint time while remembering the layout position, and the
// design-mode height.

#include "WidgetTestSupport.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "vcl/Bitmap.h"
#include "vcl/Form.h"
#include "vcl/MainMenu.h"
#include "vcl/MenuItem.h"
#include "vcl/Picture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Every pixel tells where it came from: red and green carry x and y modulo 256, blue the
// high parts, so a painted pixel can be traced back to the picture.
std::unique_ptr<TBitmap> CoordinatePicture(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t *pixel = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            pixel[0] = uint8_t((x >> 8) << 4 | (y >> 8));
            pixel[1] = uint8_t(y);
            pixel[2] = uint8_t(x);
        }
    }
    return bitmap;
}

QPoint PictureCoordinate(QRgb pixel) {
    return {qRed(pixel) + 256 * (qBlue(pixel) >> 4), qGreen(pixel) + 256 * (qBlue(pixel) & 15)};
}

std::string Describe(const TRect &r) {
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
           std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + ")";
}

// A 400 x 370 board at (211, 109) on a window of its own that is never shown; the
// board keeps its place unless a test asks for centring.
class BoardTest : public testing::Test {
protected:
    BoardTest() {
        Window->SetBounds(0, 0, 801, 600);
        Window->SetColor(kBackground);
        Board->SetAutoSize(false);
        Board->SetCenterOnForm(false);
        Board->SetBounds(211, 109, 400, 370);
        Board->SetParent(Window.get());
    }

    void SetPicture(std::unique_ptr<TGraphic> graphic) {
        Board->Picture().SetGraphic(std::move(graphic));
    }
    // Paints the board through its own widget and returns what it drew.
    QImage Paint() { return PaintedClient(Board); }

    static constexpr TColor kBackground = 0x00C0FF; // orange, unlike any picture here
    std::unique_ptr<TForm> Window = std::make_unique<TForm>(nullptr);
    TBoardImage *Board = new TBoardImage(Window.get());
};

// A board given nothing but a place: an empty 105 x 105 square of the window's colour,
// centred on the window at its first paint while remembering where the layout put it. Its
// circles list themselves in no menu and the tour has no circle to start at.
TEST_F(BoardTest, NewBoardIsAnEmptySquareCentredOnItsWindowThatStartsNothing) {
    auto *menu = new TMainMenu(Window.get());
    auto *file = new TMenuItem(Window.get());
    file->SetCaption(QStringLiteral("&File"));
    menu->Items()->Add(file);
    auto *fresh = new TBoardImage(Window.get());
    fresh->SetLeft(20);
    fresh->SetTop(30);
    fresh->SetParent(Window.get());

    const QImage painted = PaintedClient(fresh);
    ASSERT_EQ(painted.size(), QSize(105, 105));
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ASSERT_EQ(painted.pixel(x, y), ToQColor(kBackground).rgb())
                << "at (" << x << ", " << y << ")";
    EXPECT_EQ(QPoint(fresh->Left(), fresh->Top()), QPoint((801 - 105) / 2, (600 - 105) / 2));
    EXPECT_EQ(QPoint(fresh->DesignedLeft(), fresh->DesignedTop()), QPoint(20, 30));

    auto *circle = new TBoardHighlight(Window.get());
    circle->SetTitle(QStringLiteral("Spot"));
    circle->SetBounds(10, 10, 40, 40);
    circle->SetParent(fresh);
    PaintedClient(fresh);
    ASSERT_EQ(menu->Items()->Count(), 1) << "only the window's own File menu";
    fresh->Perform(WM_STARTTOUR, 0, 0);
    EXPECT_EQ(circle->Popup(), nullptr);
}

// In a layout designer a new board keeps its height at the picture's proportions, square
// while it has no picture.
TEST_F(BoardTest, NewBoardInALayoutDesignerStaysSquare) {
    auto *fresh = new TBoardImage(Window.get());
    fresh->SetDesigning(true);
    fresh->SetBounds(20, 30, 200, 105);
    fresh->SetParent(Window.get());

    PaintedClient(fresh);
    EXPECT_EQ(QRect(fresh->Left(), fresh->Top(), fresh->Width(), fresh->Height()),
              QRect(20, 30, 200, 200));
}

// A new board takes its picture's size and shows the picture as it is, even one that was
// marked transparent; on a larger board the picture sits at the top left at its own size.
TEST_F(BoardTest, NewBoardTakesItsPictureSizeAndDrawsItOpaqueAtTheTopLeft) {
    auto *fresh = new TBoardImage(Window.get());
    fresh->SetParent(Window.get());
    auto marked = CoordinatePicture(100, 51);
    marked->SetTransparent(true);
    fresh->Picture().SetGraphic(std::move(marked));
    EXPECT_EQ(QSize(fresh->Width(), fresh->Height()), QSize(100, 51));
    // Checked as the board's decisions: on an opaque bitmap, transparency changes no pixel,
    // only whether the background is painted beneath.
    EXPECT_FALSE(fresh->Picture().Graphic()->Transparent());
    EXPECT_TRUE(fresh->ControlStyle & csOpaque);

    // The fixture's board is new but for its size and place.
    SetPicture(CoordinatePicture(100, 51));
    const QImage painted = Paint();
    for (const QPoint at : {QPoint(0, 0), QPoint(99, 50), QPoint(42, 17)})
        EXPECT_EQ(PictureCoordinate(painted.pixel(at)), at)
            << "at (" << at.x() << ", " << at.y() << ")";
    for (const QPoint at : {QPoint(100, 0), QPoint(0, 51), QPoint(399, 369)})
        EXPECT_EQ(painted.pixel(at), ToQColor(kBackground).rgb())
            << "at (" << at.x() << ", " << at.y() << ")";
}

struct PlacementCase {
    const char *name;
    bool stretch;
    bool center;
    int pictureWidth, pictureHeight;
    TRect expected;
};
void PrintTo(const PlacementCase &c, std::ostream *os) {
    *os << c.name;
}

class PlacementTest : public BoardTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PictureLandsInPictureRect) {
    const PlacementCase &c = GetParam();
    Board->SetStretch(c.stretch);
    Board->SetCenter(c.center);
    SetPicture(CoordinatePicture(c.pictureWidth, c.pictureHeight));

    const TRect rect = Board->PictureRect();
    EXPECT_EQ(rect, c.expected) << Describe(rect);

    // Board points inside the picture's rectangle show the picture pixel the rectangle
    // maps there; stretching blends neighbours, so allow a pixel or two.
    const QImage &painted = Paint();
    const double scaleX = double(c.pictureWidth) / rect.Width();
    const double scaleY = double(c.pictureHeight) / rect.Height();
    for (const QPoint at : {QPoint(0, 0), QPoint(200, 185), QPoint(399, 369), QPoint(300, 277)}) {
        if (!rect.Contains(at.x(), at.y())) continue;
        SCOPED_TRACE(testing::Message() << "board pixel (" << at.x() << ", " << at.y() << ")");
        const QPoint source = PictureCoordinate(painted.pixel(at));
        EXPECT_NEAR(source.x(), (at.x() - rect.Left + 0.5) * scaleX - 0.5, 2.0);
        EXPECT_NEAR(source.y(), (at.y() - rect.Top + 0.5) * scaleY - 0.5, 2.0);
    }
    // Whatever the picture leaves uncovered shows the background.
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 369)}) {
        if (rect.Contains(at.x(), at.y())) continue;
        EXPECT_EQ(painted.pixel(at), ToQColor(kBackground).rgb())
            << "at (" << at.x() << ", " << at.y() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PlacementTest,
    testing::Values(
        PlacementCase{"StretchFillsTheClientArea", true, false, 600, 555, Rect(0, 0, 400, 370)},
        PlacementCase{"StretchWinsOverCenter", true, true, 600, 555, Rect(0, 0, 400, 370)},
        PlacementCase{"StretchEnlargesASmallPicture", true, false, 100, 51, Rect(0, 0, 400, 370)},
        // (400 - 600) div 2 and (370 - 555) div 2 truncate towards zero.
        PlacementCase{"CenterLargerPicture", false, true, 600, 555, Bounds(-100, -92, 600, 555)},
        PlacementCase{"CenterSmallerPicture", false, true, 101, 51, Bounds(149, 159, 101, 51)},
        PlacementCase{"TopLeft", false, false, 100, 51, Rect(0, 0, 100, 51)},
        PlacementCase{"TopLeftLargerPicture", false, false, 600, 555, Rect(0, 0, 600, 555)}),
    [](const testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

TEST(BoardImage, AutoSizeTakesThePictureSizeAndAnEmptyPictureLeavesIt) {
    TBoardImage board(nullptr);
    board.SetBounds(7, 9, 105, 105);

    board.Picture().SetGraphic(nullptr);
    EXPECT_EQ(QSize(board.Width(), board.Height()), QSize(105, 105));

    board.Picture().SetGraphic(std::make_unique<TBitmap>(600, 555));
    EXPECT_EQ(QSize(board.Width(), board.Height()), QSize(600, 555));
    EXPECT_EQ(QPoint(board.Left(), board.Top()), QPoint(7, 9));

    board.Picture().SetGraphic(nullptr);
    EXPECT_EQ(QSize(board.Width(), board.Height()), QSize(600, 555));

    board.SetAutoSize(false);
    board.Picture().SetGraphic(std::make_unique<TBitmap>(300, 200));
    EXPECT_EQ(QSize(board.Width(), board.Height()), QSize(600, 555)) << "AutoSize off";
    board.SetAutoSize(true);
    EXPECT_EQ(QSize(board.Width(), board.Height()), QSize(300, 200)) << "AutoSize back on";
}

TEST(BoardImage, AspectRatioFollowsPicturesWithASize) {
    TBoardImage board(nullptr);
    board.Picture().SetGraphic(nullptr);
    EXPECT_EQ(board.AspectRatio(), 1.0);

    board.Picture().SetGraphic(std::make_unique<TBitmap>(600, 555));
    EXPECT_DOUBLE_EQ(board.AspectRatio(), 0.925);

    board.Picture().SetGraphic(std::make_unique<TBitmap>());
    EXPECT_DOUBLE_EQ(board.AspectRatio(), 0.925) << "a 0 x 0 graphic keeps the last ratio";
    board.Picture().SetGraphic(nullptr);
    EXPECT_DOUBLE_EQ(board.AspectRatio(), 0.925);

    board.Picture().SetGraphic(std::make_unique<TBitmap>(100, 250));
    EXPECT_DOUBLE_EQ(board.AspectRatio(), 2.5);
}

// The parent's outer size counts: 801 wide gives (801 - 400) div 2 = 200 although the
// client area is narrower. The board moves when it or its parent is resized, never in a
// paint: a paint that moved it would have to be followed by another.
TEST_F(BoardTest, CenteredOnTheParentWhenSizesChangeWhileRememberingTheLayoutPlace) {
    ASSERT_NE(Window->ClientWidth(), Window->Width());
    Board->SetCenterOnForm(true);
    EXPECT_EQ(QPoint(Board->Left(), Board->Top()), QPoint(200, 115));
    EXPECT_EQ(QPoint(Board->DesignedLeft(), Board->DesignedTop()), QPoint(211, 109));

    Window->SetBounds(0, 0, 1001, 700);
    EXPECT_EQ(QPoint(Board->Left(), Board->Top()), QPoint(300, 165));
    Board->SetBounds(Board->Left(), Board->Top(), 300, 270);
    EXPECT_EQ(QPoint(Board->Left(), Board->Top()), QPoint(350, 215));
    EXPECT_EQ(QPoint(Board->DesignedLeft(), Board->DesignedTop()), QPoint(211, 109));

    Paint();
    EXPECT_EQ(QPoint(Board->Left(), Board->Top()), QPoint(350, 215));
}

TEST_F(BoardTest, WithoutCenterOnFormTheBoardStaysWhereTheLayoutPutIt) {
    Paint();
    Window->SetBounds(0, 0, 1001, 700);
    Paint();
    EXPECT_EQ(QPoint(Board->Left(), Board->Top()), QPoint(211, 109));
    EXPECT_EQ(QPoint(Board->DesignedLeft(), Board->DesignedTop()), QPoint(211, 109));
}

TEST_F(MainFormTest, BoardPictureIsCentredAndKeepsItsDesignedPlace) {
    TBoardImage *board = Form->BoardImage1;
    Form->Widget()->grab();

    EXPECT_EQ(QPoint(board->DesignedLeft(), board->DesignedTop()), QPoint(211, 109));
    EXPECT_EQ(QSize(board->Width(), board->Height()), QSize(400, 370));
    EXPECT_EQ(board->Left(), (Form->Width() - 400) / 2);
    EXPECT_EQ(board->Top(), (Form->Height() - 370) / 2);
    EXPECT_NE(QPoint(board->Left(), board->Top()), QPoint(211, 109));
    EXPECT_DOUBLE_EQ(board->AspectRatio(), 0.925);
}

TEST_F(BoardTest, DesignModeKeepsTheHeightAtTheAspectRatioAndDoesNotCentre) {
    Board->SetCenterOnForm(true);
    Board->SetDesigning(true);
    Board->SetBounds(211, 109, 400, 100);
    SetPicture(std::make_unique<TBitmap>(600, 555));

    Paint();
    EXPECT_EQ(Board->Height(), 370) << "Round(400 x 0.925)";
    EXPECT_EQ(QPoint(Board->Left(), Board->Top()), QPoint(211, 109));

    Board->SetScale(false);
    Board->SetHeight(100);
    Paint();
    EXPECT_EQ(Board->Height(), 100) << "Scale off";
}

TEST_F(BoardTest, AtRunTimeScaleChangesNoSize) {
    SetPicture(std::make_unique<TBitmap>(600, 555));
    Board->SetHeight(100);
    Board->SetScale(false);
    Board->SetScale(true);
    Paint();
    EXPECT_EQ(QSize(Board->Width(), Board->Height()), QSize(400, 100));
}

enum class PictureKind { None, Bitmap, Icon };

struct OpaqueCase {
    const char *name;
    PictureKind kind;
    int pictureWidth, pictureHeight;
    bool stretch;
    bool transparent;
    bool expectOpaque;
    bool expectGraphicTransparent;
};
void PrintTo(const OpaqueCase &c, std::ostream *os) {
    *os << c.name;
}

class OpaqueTest : public BoardTest, public testing::WithParamInterface<OpaqueCase> {
protected:
    std::unique_ptr<TGraphic> MakePicture() const {
        const OpaqueCase &c = GetParam();
        if (c.kind == PictureKind::Bitmap)
            return std::make_unique<TBitmap>(c.pictureWidth, c.pictureHeight);
        if (c.kind == PictureKind::None) return nullptr;
        TPicture icon;
        icon.LoadFromFile(QStringLiteral(SETTINGS_ASSETS_DIR "/Settings.ico"));
        return icon.Graphic()->Clone();
    }
};

// The setters run the same change handling as a new picture, so the order does not matter.
TEST_P(OpaqueTest, OpaqueOnlyWhenANonTransparentPictureCoversTheBoard) {
    const OpaqueCase &c = GetParam();
    for (const bool pictureFirst : {true, false}) {
        SCOPED_TRACE(pictureFirst ? "picture set first" : "settings made first");
        auto *board = new TBoardImage(Window.get());
        board->SetAutoSize(false);
        board->SetBounds(0, 0, 400, 370);
        if (pictureFirst) board->Picture().SetGraphic(MakePicture());
        board->SetStretch(c.stretch);
        board->SetTransparent(c.transparent);
        if (!pictureFirst) board->Picture().SetGraphic(MakePicture());

        EXPECT_EQ(bool(board->ControlStyle & csOpaque), c.expectOpaque);
        if (const TGraphic *graphic = board->Picture().Graphic()) {
            EXPECT_EQ(graphic->Transparent(), c.expectGraphicTransparent);
        }
        delete board;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OpaqueTest,
    testing::Values(
        OpaqueCase{"StretchedSmallPicture", PictureKind::Bitmap, 10, 10, true, false, true, false},
        OpaqueCase{"PictureAsLargeAsTheBoard", PictureKind::Bitmap, 400, 370, false, false, true,
                   false},
        OpaqueCase{"LargerPicture", PictureKind::Bitmap, 600, 555, false, false, true, false},
        OpaqueCase{"NarrowerPicture", PictureKind::Bitmap, 399, 555, false, false, false, false},
        OpaqueCase{"LowerPicture", PictureKind::Bitmap, 600, 369, false, false, false, false},
        OpaqueCase{"TransparentPicture", PictureKind::Bitmap, 600, 555, true, true, false, true},
        OpaqueCase{"NoPicture", PictureKind::None, 0, 0, true, false, false, false},
        OpaqueCase{"IconKeepsItsOwnTransparency", PictureKind::Icon, 32, 32, true, true, true,
                   false}),
    [](const testing::TestParamInfo<OpaqueCase> &info) { return std::string(info.param.name); });

// The program goes on without its photograph: the board stays empty, keeps its size
// (AutoSize on, as a new board has it) and paints its background.
TEST_F(BoardTest, PhotographThatFailsToLoadLeavesAnEmptyWorkingBoard) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("card.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 cut short");
    file.close();
    delete Board;
    Board = new TBoardImage(Window.get());
    Board->SetBounds(0, 0, 400, 370);
    Board->SetParent(Window.get());
    Board->SetStretch(true);
    ASSERT_TRUE(Board->AutoSize());

    EXPECT_THROW(Board->Picture().LoadFromFile(path), EInvalidGraphic);

    EXPECT_EQ(Board->Picture().Graphic(), nullptr);
    EXPECT_EQ(Board->AspectRatio(), 1.0);
    EXPECT_EQ(QSize(Board->Width(), Board->Height()), QSize(400, 370));
    EXPECT_FALSE(Board->ControlStyle & csOpaque);
    const QImage &painted = Paint();
    EXPECT_EQ(painted.pixel(200, 185), ToQColor(kBackground).rgb());
}

} // namespace
