#include "base/AtomicFile.h"

#include "base/WriteAll.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr std::string_view kTemporaryMark = ".settings-tmp-";

// What the new file takes from the old one.
struct Attributes {
    bool fromFile = false; // false: there was no file, and these are a new file's
    mode_t mode = 0644;
    std::optional<uid_t> owner = std::nullopt;
    std::optional<gid_t> group = std::nullopt;
    std::vector<char> acl = {}; // the access ACL as the kernel stores it; empty: none
};

// The attributes of `path`, or the defaults when it is not there; an errno value when it
// is there but cannot be looked at, since a file that silently lost its owner or ACL is
// what this is here to prevent.
int ReadAttributes(const std::string &path, mode_t newFileMode, Attributes &attributes) {
    attributes = {.mode = newFileMode};
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    attributes.fromFile = true;
    attributes.mode = info.st_mode & 07777;
    attributes.owner = info.st_uid;
    attributes.group = info.st_gid;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = getxattr(path.c_str(), kAccessAcl, nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == EOPNOTSUPP ? 0 : errno;
        attributes.acl.resize(static_cast<size_t>(size));
        const ssize_t got = getxattr(path.c_str(), kAccessAcl, attributes.acl.data(), size);
        if (got >= 0) {
            attributes.acl.resize(static_cast<size_t>(got));
            return 0;
        }
        if (errno != ERANGE) return errno; // ERANGE: the ACL grew in between
    }
    return ERANGE;
}

// Writes the text and gives the file its attributes: mode and ACL while it is still this
// process's own, owner and group last.
int Fill(int fd, std::string_view text, const Attributes &attributes, bool durable) {
    if (!WriteAll(fd, text)) return errno;
    // A new file gets the folder's default ACL, which the old one may not have had.
    if (attributes.fromFile && attributes.acl.empty() && fremovexattr(fd, kAccessAcl) != 0 &&
        errno != ENODATA && errno != EOPNOTSUPP)
        return errno;
    if (fchmod(fd, attributes.mode) != 0) return errno;
    if (!attributes.acl.empty() &&
        fsetxattr(fd, kAccessAcl, attributes.acl.data(), attributes.acl.size(), 0) != 0)
        return errno;
    struct stat info {};
    if (fstat(fd, &info) != 0) return errno;
    const uid_t owner = attributes.owner.value_or(info.st_uid);
    const gid_t group = attributes.group.value_or(info.st_gid);
    if ((owner != info.st_uid || group != info.st_gid) && fchown(fd, owner, group) != 0)
        return errno;
    if (durable && fsync(fd) != 0) return errno;
    return 0;
}

std::string TemporaryPrefix(const std::string &name) {
    return "." + name + std::string(kTemporaryMark);
}

std::string TemporaryName(const std::string &name) {
    static std::atomic<unsigned> counter = 0; // the process id tells processes apart
    return TemporaryPrefix(name) + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer of a temporary file named by TemporaryName for `name`; nothing for any other.
std::optional<pid_t> TemporaryWriter(std::string_view entry, const std::string &name) {
    const std::string prefix = TemporaryPrefix(name);
    if (!entry.starts_with(prefix)) return std::nullopt;
    entry.remove_prefix(prefix.size());
    const size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash > 9 || !AllDigits(entry.substr(0, dash)) ||
        !AllDigits(entry.substr(dash + 1)))
        return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(entry.substr(0, dash))));
}

// Temporary files of `name` whose writers were killed before they could rename them. One
// whose writer still runs may be renamed any moment, so it stays.
void RemoveStaleTemporariesIn(const fs::path &folderPath, int folder, const std::string &name) {
    std::error_code error;
    for (fs::directory_iterator entry(folderPath, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string entryName = entry->path().filename().string();
        const std::optional<pid_t> writer = TemporaryWriter(entryName, name);
        if (!writer || *writer == getpid() || kill(*writer, 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (fstatat(folder, entryName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            unlinkat(folder, entryName.c_str(), 0);
    }
}

// Renames the temporary file over the target; removes it if that fails.
int RenameOver(int folder, const std::string &temporary, const std::string &name) {
    if (renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return 0;
    const int error = errno;
    unlinkat(folder, temporary.c_str(), 0);
    return error;
}

FileReplaced ReplaceThroughNamedFile(int folder, const std::string &name, std::string_view text,
                                     const Attributes &attributes, bool durable) {
    std::string temporary;
    int fd = -1;
    do {
        temporary = TemporaryName(name);
        fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) return {errno, true};
    int error = Fill(fd, text, attributes, durable);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlinkat(folder, temporary.c_str(), 0);
        return {error};
    }
    return {RenameOver(folder, temporary, name)};
}

// Gives the unnamed file `fd` a name in `folder`. Through /proc no capability is needed;
// AT_EMPTY_PATH serves where /proc is missing.
bool LinkUnnamed(int fd, int folder, const std::string &temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           (errno == ENOENT && linkat(fd, "", folder, temporary.c_str(), AT_EMPTY_PATH) == 0);
}

FileReplaced ReplaceThroughUnnamedFile(int folder, const std::string &name, std::string_view text,
                                       const Attributes &attributes, bool durable) {
    const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP (or EINVAL): a file system without.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return ReplaceThroughNamedFile(folder, name, text, attributes, durable);
        return {errno, true};
    }
    if (const int error = Fill(fd, text, attributes, durable); error != 0) {
        close(fd);
        return {error};
    }
    std::string temporary;
    bool linked = false;
    do {
        temporary = TemporaryName(name);
        linked = LinkUnnamed(fd, folder, temporary);
    } while (!linked && errno == EEXIST);
    close(fd);
    // Neither way to name it works here: the text goes the other way.
    if (!linked) return ReplaceThroughNamedFile(folder, name, text, attributes, durable);
    return {RenameOver(folder, temporary, name)};
}

fs::path FolderOf(const fs::path &file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

} // namespace

std::string ResolveLinks(const std::string &path) {
    fs::path current = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, error)); ++hops) {
        fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    fs::path resolved = fs::weakly_canonical(fs::absolute(current, error), error);
    return error ? current.string() : resolved.string();
}

void RemoveStaleTemporaries(const std::string &path) {
    const fs::path target = ResolveLinks(path);
    const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    RemoveStaleTemporariesIn(FolderOf(target), folder, target.filename().string());
    close(folder);
}

FileReplaced ReplaceFile(const std::string &path, std::string_view text,
                         const FileReplacement &how) {
    const fs::path target = how.ownRecord ? fs::path(path) : fs::path(ResolveLinks(path));
    const fs::path folderPath = FolderOf(target);
    const std::string name = target.filename().string();
    std::error_code ignored; // opening the folder reports what went wrong
    fs::create_directories(folderPath, ignored);
    const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return {errno, true};
    RemoveStaleTemporariesIn(folderPath, folder, name);

    Attributes attributes{.mode = how.newFileMode};
    FileReplaced result;
    if (!how.ownRecord)
        result.error =
            ReadAttributes(how.attributesFrom.empty() ? target.string() : how.attributesFrom,
                           how.newFileMode, attributes);
    if (result) {
        result = how.namedTemporary
                     ? ReplaceThroughNamedFile(folder, name, text, attributes, how.durable)
                     : ReplaceThroughUnnamedFile(folder, name, text, attributes, how.durable);
    }
    if (result && how.durable && fsync(folder) != 0) result.error = errno;
    close(folder);
    return result;
}
