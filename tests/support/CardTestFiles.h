#pragma once
// For the tests of the card core, the simulated card and settings-card: a private folder
// per test, whole-file reads and writes, access ACLs, checks on the texts given to users,
// and no core files from programs the tests end by signals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace card_test {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with everything in it. Folders a
// test made read-only are opened up again first, or nothing in them could be removed.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "card-core-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(path_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const fs::path &Path() const { return path_; }
    fs::path operator/(const std::string &relative) const { return path_ / relative; }

private:
    fs::path path_;
};

// EXPECT_TRUE(Contains(message, "port A")) shows the whole message when it fails.
inline testing::AssertionResult Contains(const std::string &text, const std::string &piece) {
    if (text.find(piece) != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text << "\" lacks \"" << piece << "\"";
}

inline testing::AssertionResult BeginsWith(const std::string &text, const std::string &start) {
    if (text.rfind(start, 0) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "\"" << text << "\" does not begin with \"" << start << "\"";
}

// Messages may span lines; any other control character would reach the user's terminal.
inline testing::AssertionResult NoRawControls(const std::string &text) {
    const auto raw = std::find_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7F';
    });
    if (raw == text.end()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "byte " << static_cast<int>(*raw) << " at "
                                       << (raw - text.begin()) << " in \"" << text << "\"";
}

inline void WriteText(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives `path` an access ACL that lets `user` read it besides the owner (mode 0640 with a
// mask of r--), as setfacl -m u:USER:r would; with `forNewFiles` a folder's default ACL
// that gives its new files that. False where the file system has no ACLs.
inline bool GiveReadAccess(const fs::path &path, uint32_t user, bool forNewFiles = false) {
    // The kernel's form: a version, then (tag, permissions, id) entries in tag order.
    std::string acl;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    };
    constexpr uint32_t kNoId = 0xFFFFFFFF;
    put(2, 4);
    entry(0x01, 6, kNoId); // the owner: rw-
    entry(0x02, 4, user);  // `user`: r--
    entry(0x04, 4, kNoId); // the group: r--
    entry(0x10, 4, kNoId); // the mask: r--
    entry(0x20, 0, kNoId); // others: ---
    const char *name = forNewFiles ? "system.posix_acl_default" : "system.posix_acl_access";
    if (setxattr(path.c_str(), name, acl.data(), acl.size(), 0) == 0) return true;
    EXPECT_EQ(errno, EOPNOTSUPP) << std::strerror(errno);
    return false;
}

// The access ACL as the kernel stores it; empty without one.
inline std::string AccessAcl(const fs::path &path) {
    char acl[256];
    const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
    return size > 0 ? std::string(acl, static_cast<size_t>(size)) : std::string();
}

// `path` has the mode, owner, group and access ACL of `original` (a stat and AccessAcl
// taken before it was replaced).
inline void ExpectAttributesKept(const fs::path &path, const struct stat &original,
                                 const std::string &acl) {
    SCOPED_TRACE(path.filename());
    struct stat now {};
    ASSERT_EQ(stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode, original.st_mode);
    EXPECT_EQ(now.st_uid, original.st_uid);
    EXPECT_EQ(now.st_gid, original.st_gid);
    EXPECT_EQ(AccessAcl(path), acl);
}

// In name order: a folder lists its files in no order of its own.
inline std::vector<std::string> FilesIn(const fs::path &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// SIGQUIT and a few others dump core by default; a test that sends them wants only how the
// program ended, not a core file in its working folder. Holds for this process and every
// process it starts afterwards.
inline void NoCoreFiles() {
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) != 0) return;
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &limit);
}

} // namespace card_test
