// Draws the assets the program ships: the photograph of the card and the application icon.
// Generating them is a manual step; the files in assets/ are what the program uses.
// From the source tree, after building (target card_assets):
//
//     build-x/tools/DrawCardPhoto assets/card.jpg assets/Settings.ico
//
// This writes assets/card.jpg (600 x 555 baseline JPEG), assets/Settings.ico and a PNG copy
// of the icon beside it (assets/Settings.png). With --check FILE.png it also writes the
// photograph with the main window's highlight rectangles over it, to check the placement.
// The output is the same on every run.

#include "AppIcon.h"
#include "CardPhoto.h"

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    auto *error = reinterpret_cast<JpegError *>(cinfo->err);
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(error->Jump, 1);
}

// Baseline (sequential) JPEG, 24-bit colour, as the board picture expects.
bool WriteJpeg(const std::string &path, const QImage &image, int quality) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnJpegError;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto *row = const_cast<JSAMPLE *>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const bool closed = std::fclose(file) == 0;
    if (!closed) std::perror(path.c_str());
    return closed;
}

bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return static_cast<bool>(out);
}

bool SaveImage(const QImage &image, const std::string &path) {
    if (image.save(QString::fromStdString(path), "PNG")) return true;
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return false;
}

std::string WithPngExtension(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

int Usage() {
    std::fprintf(stderr, "usage: DrawCardPhoto CARD.jpg ICON.ico [--check CHECK.png]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string check;
    if (args.size() == 4 && args[2] == "--check") {
        check = args[3];
        args.resize(2);
    }
    if (args.size() != 2) return Usage();

    const QImage photo = CardPhoto::Draw();
    bool ok = WriteJpeg(args[0], photo, 90);
    ok = WriteBytes(args[1], AppIcon::IcoFile()) && ok;
    ok = SaveImage(AppIcon::Image(), WithPngExtension(args[1])) && ok;
    if (!check.empty()) ok = SaveImage(CardPhoto::CheckImage(photo), check) && ok;
    return ok ? 0 : 1;
}
