// Renders the launcher's icon for the desktop's icon theme from its drawings in assets/.
// The build runs it:
//
//     DrawAppIcon FOLDER NAME ICON.svg SMALL.svg SIZE...
//
// writes FOLDER/scalable/apps/NAME.svg (a copy of ICON.svg) and FOLDER/SIZExSIZE/apps/NAME.png
// for each SIZE: the layout of a hicolor theme folder. A size no larger than SMALL.svg's own
// is rendered from SMALL.svg, the drawing made sharp for it; every other size from ICON.svg.
// SMALL.svg itself goes beside the PNG of its own size, so that a desktop that prefers SVG
// drawings finds the sharp one there before the scalable one.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: DrawAppIcon FOLDER NAME ICON.svg SMALL.svg SIZE...\n");
    return 2;
}

bool Render(QSvgRenderer &drawing, int size, const std::filesystem::path &path) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.render(&painter);
    painter.end();
    if (image.save(QString::fromStdString(path), "PNG")) return true;
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 6) return Usage();
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    QSvgRenderer icon(QString::fromLocal8Bit(argv[3])), small(QString::fromLocal8Bit(argv[4]));
    for (const QSvgRenderer *drawing : {&icon, &small})
        if (!drawing->isValid()) {
            std::fprintf(stderr, "DrawAppIcon: %s is no SVG drawing Qt can render\n",
                         drawing == &icon ? argv[3] : argv[4]);
            return 1;
        }

    std::error_code error;
    const std::filesystem::path scalable = folder / "scalable" / "apps";
    std::filesystem::create_directories(scalable, error);
    bool ok = std::filesystem::copy_file(argv[3], scalable / (name + ".svg"),
                                         std::filesystem::copy_options::overwrite_existing, error);
    if (!ok) std::fprintf(stderr, "%s: cannot write\n", (scalable / (name + ".svg")).c_str());
    for (int i = 5; i < argc; ++i) {
        const std::string word = argv[i];
        const int size = std::atoi(word.c_str());
        if (size < 1 || size > 1024 || std::to_string(size) != word) return Usage();
        const std::filesystem::path dir = folder / (word + "x" + word) / "apps";
        std::filesystem::create_directories(dir, error);
        QSvgRenderer &drawing = size <= small.defaultSize().width() ? small : icon;
        ok = Render(drawing, size, dir / (name + ".png")) && ok;
        if (size == small.defaultSize().width() &&
            !std::filesystem::copy_file(argv[4], dir / (name + ".svg"),
                                        std::filesystem::copy_options::overwrite_existing, error)) {
            std::fprintf(stderr, "%s: cannot write\n", (dir / (name + ".svg")).c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
