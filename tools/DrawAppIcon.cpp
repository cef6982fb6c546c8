// Draws the application icon for the desktop's icon theme from the same picture the
// program carries (AppIcon.cpp), so every size comes from one drawing. The build runs it:
//
//     DrawAppIcon FOLDER NAME SIZE... [svg]
//
// writes FOLDER/SIZExSIZE/apps/NAME.png for each SIZE and, with svg,
// FOLDER/scalable/apps/NAME.svg: the layout of a hicolor theme folder.

#include "AppIcon.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: DrawAppIcon FOLDER NAME SIZE... [svg]\n");
    return 2;
}

bool WriteText(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4) return Usage();
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    bool ok = true;
    for (int i = 3; i < argc; ++i) {
        const std::string word = argv[i];
        const bool svg = word == "svg";
        const int size = svg ? 0 : std::atoi(word.c_str());
        if (!svg && (size < 1 || size > 1024 || std::to_string(size) != word)) return Usage();
        const std::filesystem::path dir =
            folder / (svg ? std::string("scalable") : word + "x" + word) / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (svg) {
            ok = WriteText(dir / (name + ".svg"), AppIcon::Svg()) && ok;
        } else if (!AppIcon::Image(size).save(QString::fromStdString(dir / (name + ".png")),
                                              "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", (dir / (name + ".png")).c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
