// The command table against what is written apart from it: the bash completion offers each
// command with exactly the options the table gives it, the manual's synopsis names them, and
// the manual lists exactly the codes of --json's errors and warnings.

#include "cli/CommandTable.h"
#include "cli/Reporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> Words(const std::string &text) {
    std::istringstream words(text);
    std::set<std::string> set;
    for (std::string word; words >> word;)
        set.insert(word);
    return set;
}

// What the completion offers after `typed`, as bash runs it.
std::string Offered(const std::string &typed) {
    const std::string command =
        "bash -c 'source \"$0\"; COMP_WORDS=(settings-card $1 \"\"); "
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _settings_card 2>/dev/null; "
        "echo \"${COMPREPLY[*]}\"' " SETTINGS_COMPLETION " " +
        typed;
    FILE *bash = popen(command.c_str(), "r");
    std::string out;
    if (!bash) return out;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, bash))
        out.append(buffer, got);
    pclose(bash);
    return out;
}

// "--config" of "--config FILE".
std::string Flag(std::string_view option) {
    return std::string(option.substr(0, option.find(' ')));
}

TEST(CommandTable, CompletionOffersEachCommandWithItsOptions) {
    std::string names;
    for (const CommandEntry &command : CommandTable())
        names += std::string(command.name) + " ";
    EXPECT_EQ(Words(Offered("")), Words(names + "--help --version -V --report-caps"));

    for (const CommandEntry &command : CommandTable()) {
        SCOPED_TRACE(std::string(command.name));
        std::string expected =
            command.takesJson ? "--sim --sim= --root= --json --help" : "--sim --sim=";
        for (std::string_view option : command.options)
            expected += " " + Flag(option);
        if (command.takesPorts) expected += " A= B= C= D= E= F= G= H= EFGH=";
        EXPECT_EQ(Words(Offered(std::string(command.name))), Words(expected));
    }
}

// The manual writes "--base" as "\-\-base".
std::string Roff(const std::string &text) {
    std::string escaped;
    for (char c : text)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

TEST(CommandTable, ManualSynopsisNamesEachCommandWithItsOptions) {
    std::ifstream manual(SETTINGS_MANUAL);
    ASSERT_TRUE(manual) << SETTINGS_MANUAL;
    // The synopsis, one entry per command: its first line and the indented ones after it.
    std::string line, current;
    std::map<std::string, std::string> synopsis;
    bool inSynopsis = false;
    while (std::getline(manual, line)) {
        if (line == ".SH SYNOPSIS")
            inSynopsis = true;
        else if (inSynopsis && line == ".fi")
            break;
        if (!inSynopsis) continue;
        if (line.starts_with("\\fBsettings-card ")) {
            const std::string rest = line.substr(17);
            current = rest.substr(0, rest.find_first_of(" \\"));
            synopsis[current] += line;
        } else if (line.starts_with(" ") && !current.empty()) {
            synopsis[current] += line;
        }
    }

    std::set<std::string> allFlags;
    for (const CommandEntry &command : CommandTable())
        for (std::string_view option : command.options)
            allFlags.insert(Flag(option));
    for (const CommandEntry &command : CommandTable()) {
        SCOPED_TRACE(std::string(command.name));
        ASSERT_TRUE(synopsis.count(std::string(command.name)));
        const std::string &entry = synopsis[std::string(command.name)];
        for (const std::string &flag : allFlags)
            EXPECT_EQ(entry.find(Roff(flag) + "\\fR") != std::string::npos, command.Takes(flag))
                << flag << " in " << entry;
        EXPECT_EQ(entry.find("\\fIPORT\\fB=") != std::string::npos, command.takesPorts) << entry;
        EXPECT_EQ(entry.find("\\fB\\-\\-json\\fR") != std::string::npos, command.takesJson)
            << entry;
    }
}

// The codes a script matches are the manual's to promise: each one the tool can give is
// listed under "Codes", and none that it cannot.
TEST(CommandTable, ManualListsEveryJsonCode) {
    std::ifstream manual(SETTINGS_MANUAL);
    ASSERT_TRUE(manual) << SETTINGS_MANUAL;
    std::set<std::string> listed;
    std::string line, previous;
    bool inCodes = false;
    while (std::getline(manual, line)) {
        if (line.starts_with(".S")) inCodes = line == ".SS Codes";
        if (inCodes && previous == ".TP" && line.starts_with(".B ")) listed.insert(line.substr(3));
        previous = line;
    }
    std::set<std::string> codes;
    for (std::string_view code : ExitStatusCodes())
        codes.emplace(code);
    for (std::string_view code : NoticeCodes())
        EXPECT_TRUE(codes.emplace(code).second) << code << " is an exit status's code too";
    EXPECT_EQ(listed, codes);
}

} // namespace
