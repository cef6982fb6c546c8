/*
 * Opens files non-blocking, without a controlling terminal and close-on-exec, and keeps a
 * descriptor only when fstat finds a regular file. Otherwise it reports the type found in
 * notRegular, with errno preserved. ReadRegularFile builds on this and reads at most limit+1
 * bytes, so its result tells apart a failed open or read, a non-regular file, an oversized file
 * and a whole text.
 */
#include "base/RegularFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string &path, int flags, std::optional<mode_t> &notRegular) {
    notRegular.reset();
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd < 0) {
        // A FIFO with no reader fails a non-blocking writer with ENXIO: say what it is.
        const int error = errno;
        // errno is saved around this stat, since stat may overwrite the open's error.
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            notRegular = info.st_mode & S_IFMT;
        errno = error;
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        if (!S_ISREG(info.st_mode)) notRegular = info.st_mode & S_IFMT;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

RegularFileText ReadRegularFile(const std::string &path, size_t limit) {
    RegularFileText file;
    const int fd = OpenRegularFile(path, O_RDONLY, file.notRegular);
    if (fd < 0) {
        // The open's errno is kept only when no type was found, so a caller sees one cause.
        if (!file.notRegular) file.error = errno;
        return file;
    }
    // One byte past the limit tells an oversized file without reading all of it.
    char buffer[4096];
    while (file.text.size() <= limit) {
        // Each read asks for no more than what brings the total to limit+1: with limit 10 and 8
        // bytes held, it asks for 3.
        const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit + 1 - file.text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file.error = errno;
            break;
        }
        if (got == 0) break;
        file.text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    // This is set only after a clean read, so a read error is never also reported as too large.
    file.tooLarge = file.error == 0 && file.text.size() > limit;
    return file;
}
