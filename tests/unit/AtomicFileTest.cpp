// Replacing a file whole: what a writer killed at any moment leaves, what the new file
// keeps of the old one, and where a symbolic link's target is replaced.

#include "base/AtomicFile.h"
#include "CardTestFiles.h"
#include "KilledWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace card_test;
using namespace std::chrono_literals;

// Texts of different lengths, so that a part of either shows.
std::string Lines(const std::string &word, int count) {
    std::string text;
    for (int line = 0; line < count; ++line)
        text += word + " line " + std::to_string(line) + "\n";
    return text;
}

class KilledWriter : public testing::TestWithParam<bool> {};

TEST_P(KilledWriter, LeavesTheOldOrTheNewTextAndNoTemporaryFileForGood) {
    const bool named = GetParam();
    TempFolder folder;
    const fs::path target = folder / "serial.conf";
    const std::string old = Lines("old", 3000), fresh = Lines("new", 1500);
    WriteText(target, old);
    int leftAtTheKill = 0;
    KillWriterRepeatedly(
        200, 3ms,
        [&](int i) {
            if (!ReplaceFile(target, i % 2 ? old : fresh, {.namedTemporary = named})) _exit(2);
        },
        [&](int round) {
            const std::string text = ReadText(target);
            EXPECT_TRUE(text == old || text == fresh)
                << "round " << round << ": " << text.size() << " bytes";
            // Killed between naming its file and renaming it: the name says whose it is.
            for (const std::string &name : FilesIn(folder.Path())) {
                if (name == "serial.conf") continue;
                EXPECT_TRUE(BeginsWith(name, ".serial.conf.settings-tmp-")) << round;
                ++leftAtTheKill;
            }
            // The next writer removes what the killed one left.
            EXPECT_TRUE(ReplaceFile(target, old, {.durable = false}));
            EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"serial.conf"}) << round;
        });
    RecordProperty("temporary_files_right_after_a_kill", leftAtTheKill);
    std::printf("%d of 200 kills left a temporary file until the next write\n", leftAtTheKill);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledWriter, testing::Values(false, true),
                         [](const auto &info) {
                             return std::string(info.param ? "Named" : "Unnamed");
                         });

// Only the temporary files of the file being replaced whose writers are gone are removed.
TEST(AtomicFile, RemovesOnlyTemporaryFilesWhoseWritersAreGone) {
    TempFolder folder;
    // No process has a number this high (pid_max is at most 2^22).
    const std::string gone = "99999999";
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> stale = {".card.txt.settings-tmp-" + gone + "-0",
                                            ".card.txt.settings-tmp-" + gone + "-17"};
    const std::vector<std::string> kept = {
        ".card.txt.settings-tmp-" + alive + "-0", // its writer may rename it any moment
        ".other.txt.settings-tmp-" + gone + "-0", // another file's
        ".card.txt.settings-tmp-" + gone,         // not a name this program makes
        ".card.txt.settings-tmp-" + gone + "-x",  ".card.txt.settings-tmp--0", "card.txt.Ab12Cd",
        "card.txt.settings-tmp-" + gone + "-0",
    };
    for (const std::string &name : stale)
        WriteText(folder / name, "x\n");
    for (const std::string &name : kept)
        WriteText(folder / name, "x\n");
    fs::create_directory(folder / (".card.txt.settings-tmp-" + gone + "-1")); // a folder

    ASSERT_TRUE(ReplaceFile((folder / "card.txt").string(), "new\n"));
    std::vector<std::string> expected = kept;
    expected.push_back("card.txt");
    expected.push_back(".card.txt.settings-tmp-" + gone + "-1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder.Path()), expected);
}

TEST(AtomicFile, KeepsTheOwnerModeAndAclOfTheFileItReplaces) {
    TempFolder folder;
    const fs::path file = folder / "serial.conf";
    WriteText(file, "old\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    GiveReadAccess(file, 4321);
    const std::string acl = AccessAcl(file); // empty where the file system has none
    // Only root can give the file another owner; others check that theirs is kept.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    ASSERT_TRUE(ReplaceFile(file.string(), "new\n"));
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(ReadText(file), "new\n");
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    ExpectAttributesKept(file, before, acl);
}

// The replacement is made new in the folder, and new files get the folder's default ACL.
TEST(AtomicFile, AFileWithoutAnAclGetsNoneFromItsFolder) {
    TempFolder folder;
    const fs::path file = folder / "serial.conf";
    WriteText(file, "old\n");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    if (!GiveReadAccess(folder.Path(), 4321, true)) GTEST_SKIP() << "no ACLs here";
    ASSERT_TRUE(ReplaceFile(file.string(), "new\n"));
    EXPECT_EQ(AccessAcl(file), "");
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0600u);

    // A file made new takes the folder's, as any other program's would.
    ASSERT_TRUE(ReplaceFile((folder / "new.conf").string(), "new\n"));
    EXPECT_NE(AccessAcl(folder / "new.conf"), "");
}

TEST(AtomicFile, ALinksTargetIsReplacedInItsOwnFolderAndTheLinkStays) {
    TempFolder folder;
    WriteText(folder / "real/card.txt", "old\n");
    fs::create_directories(folder / "links");
    fs::create_symlink("../real/card.txt", folder / "links/card.txt");

    ASSERT_TRUE(ReplaceFile((folder / "links/card.txt").string(), "new\n"));
    EXPECT_TRUE(fs::is_symlink(folder / "links/card.txt"));
    EXPECT_EQ(ReadText(folder / "real/card.txt"), "new\n");
    EXPECT_EQ(FilesIn(folder / "links"), std::vector<std::string>{"card.txt"});
    EXPECT_EQ(FilesIn(folder / "real"), std::vector<std::string>{"card.txt"});
}

} // namespace
