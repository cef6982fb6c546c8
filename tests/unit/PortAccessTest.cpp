// Why raw port access failed, told from errno and the kernel's state: each case must point
// the user at what actually stands in the way, never at a fix they already have.

#include "drivers/PortAccessProblem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each case feeds PortAccessProblem a fact set built in field order (the errno, three flags, the
// text of the kernel's lockdown file, then the tool path) and checks the message for one phrase
// that must appear and one that must not.
TEST(PortAccessProblem, NamesWhatStandsInTheWay) {
    struct Case {
        const char *name;
        PortAccessFacts facts;
        const char *says;
        // Checked with find returning npos, so even a partial match of this phrase anywhere in the
        // message fails the case.
        const char *never; // a fix that would not help here
    };
    // The first case expects this exact path inside its setcap command, so the message must carry
    // the tool path verbatim.
    const std::string tool = "/usr/sbin/settings-card";
    const Case cases[] = {
        {"no capability",
         {EPERM, true, false, false, "[none] integrity", tool},
         "sudo setcap cap_sys_rawio+p /usr/sbin/settings-card",
         "lockdown"},
        {"no capability, group named",
         {EPERM, true, false, false, "", tool},
         "settings-card",
         "lockdown"},
        {"capability but integrity lockdown",
         {EPERM, true, false, true, "none [integrity] confidentiality", tool},
         "Kernel lockdown",
         "setcap"},
        {"root under confidentiality lockdown",
         {EPERM, true, true, false, "none integrity [confidentiality]", tool},
         "Secure Boot",
         "setcap"},
        {"capability, no lockdown: a container",
         {EPERM, true, false, true, "[none]", tool},
         "container",
         "setcap"},
        {"no ioperm in this kernel",
         {ENOSYS, true, false, false, "", tool},
         "no raw port access",
         "setcap"},
        {"not x86", {0, false, false, false, "", tool}, "no ISA I/O ports", "setcap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = PortAccessProblem(c.facts);
        // Streaming the whole message after each expectation shows the full text on failure, not
        // only the missing phrase.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_EQ(problem.find(c.never), std::string::npos) << problem;
    }
}

// Builds a throwaway root holding only a lockdown file and checks that CurrentPortAccessFacts
// reads it relative to that root; the file ends with a newline that the expected value lacks, so
// the reader must drop it.
TEST(PortAccessProblem, ReadsLockdownUnderTheRootItIsGiven) {
    namespace fs = std::filesystem;
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to live in a writable
    // string, and data() hands it a non-const buffer.
    std::string pattern = (fs::temp_directory_path() / "lockdown-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    fs::create_directories(root / "sys/kernel/security");
    std::ofstream(root / "sys/kernel/security/lockdown") << "none [integrity] confidentiality\n";
    const PortAccessFacts facts = CurrentPortAccessFacts(EPERM, root.string());
    EXPECT_EQ(facts.error, EPERM);
    EXPECT_EQ(facts.lockdown, "none [integrity] confidentiality");
    EXPECT_FALSE(facts.tool.empty());
    // Only EXPECT checks precede this, so the folder is removed even when one of them fails.
    fs::remove_all(root);
}

} // namespace
