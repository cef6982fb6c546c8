// The desktop's colour scheme: system colours come from the application palette when they
// are used, so a dark scheme switched on at run time reaches the menu bar, the panels and
// the edits, while colours the layout fixes stay as given.

#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>

namespace {

const QColor kDarkFace(0x35, 0x35, 0x35);
const QColor kLightText(0xEE, 0xEE, 0xEE);

struct Scheme {
    const char *name;
    // Whether buttons and edits turn dark too, or only windows.
    bool whole;
};

QPalette DarkPalette(const Scheme &scheme) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, kDarkFace);
    palette.setColor(QPalette::WindowText, kLightText);
    if (scheme.whole) {
        for (const auto role : {QPalette::Button, QPalette::Base})
            palette.setColor(role, kDarkFace);
        for (const auto role : {QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, kLightText);
    }
    return palette;
}

// As a desktop switches its scheme: the widgets hear of it from the event queue.
void SwitchPalette(const QPalette &palette) {
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
}

// The application palette comes back when the test ends, whatever happened.
class ScopedPalette {
public:
    ScopedPalette()
        : FSaved(QApplication::palette()) {}
    ~ScopedPalette() { SwitchPalette(FSaved); }
    ScopedPalette(const ScopedPalette &) = delete;
    ScopedPalette &operator=(const ScopedPalette &) = delete;

private:
    QPalette FSaved;
};

// How far the labels' ink stands out from the bar: the largest grey-level difference
// between the bar's most common colour and any pixel inside an entry.
int MenuLabelContrast(QMenuBar *bar) {
    const QImage image = bar->grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
            return a.second < b.second;
        })->first;
    int contrast = 0;
    for (QAction *action : bar->actions()) {
        const QRect entry = bar->actionGeometry(action) & image.rect();
        for (int y = entry.top(); y <= entry.bottom(); ++y)
            for (int x = entry.left(); x <= entry.right(); ++x)
                contrast =
                    std::max(contrast, std::abs(qGray(image.pixel(x, y)) - qGray(background)));
    }
    return contrast;
}

std::string Name(const QColor &color) {
    return color.name().toStdString();
}

// A pixel as the widget shows it now, painting whatever is stale.
std::string PixelOf(QWidget *widget, QPoint at) {
    return Name(QColor(widget->grab().toImage().pixel(at)));
}

std::string PaletteName(QPalette::ColorRole role) {
    return Name(QApplication::palette().color(role));
}

void PrintTo(const Scheme &scheme, std::ostream *os) {
    *os << scheme.name;
}

class PaletteTest : public MainFormTest, public testing::WithParamInterface<Scheme> {};

TEST_P(PaletteTest, DarkSchemeAtRunTimeReachesMenuPanelsAndEdits) {
    ScopedPalette restore;
    QWidget *panel = Form->BasePanel->Widget();
    QWidget *client = Form->ClientWidget();
    const QPoint bareClient(2, client->height() - 3);
    // Painted once in the light scheme, so what follows must be painted afresh.
    ASSERT_EQ(PixelOf(panel, {2, 2}), PaletteName(QPalette::Window));
    ASSERT_EQ(PixelOf(client, bareClient), "#ffffff");

    SwitchPalette(DarkPalette(GetParam()));

    EXPECT_GE(MenuLabelContrast(Form->MenuBar()), 96);
    EXPECT_EQ(PixelOf(panel, {2, 2}), Name(kDarkFace));
    EXPECT_EQ(Name(Form->BaseEdit->Widget()->palette().color(QPalette::Base)),
              PaletteName(QPalette::Base));
    // The layout gives the main window a fixed white.
    EXPECT_EQ(PixelOf(client, bareClient), "#ffffff");
}

TEST_P(PaletteTest, PanelsReturnToTheLightSchemeWhenItComesBack) {
    const std::string light = PaletteName(QPalette::Window);
    QWidget *panel = Form->BasePanel->Widget();
    {
        ScopedPalette restore;
        SwitchPalette(DarkPalette(GetParam()));
        ASSERT_EQ(PixelOf(panel, {2, 2}), Name(kDarkFace));
    }
    EXPECT_EQ(PixelOf(panel, {2, 2}), light);
    EXPECT_EQ(Name(Form->BaseEdit->Widget()->palette().color(QPalette::Base)),
              PaletteName(QPalette::Base));
}

INSTANTIATE_TEST_SUITE_P(Schemes, PaletteTest,
                         testing::Values(Scheme{"WholeSchemeDark", true},
                                         Scheme{"OnlyWindowsDark", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
