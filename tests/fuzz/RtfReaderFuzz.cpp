// Feeds arbitrary bytes to the RTF reader. Any crash, sanitizer report or hang is a fault:
// the reader promises to render what it can of malformed input and return.

#include "vcl/RtfReader.h"

#include <QByteArray>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    ReadRtf(rtf, document);
    // Walk the result, as the rich-text box does when it shows it.
    volatile qsizetype length = document.toPlainText().size();
    (void)length;
    return 0;
}
