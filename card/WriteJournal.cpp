/*
 * Keeps a journal file for each control base while registers are written to the card, so that a
 * later run can notice a write that did not finish. It also keeps copies of the configuration
 * written and of the one before it. The calls go in order: Begin records the intended values and
 * opens the file for appending, Written follows each register, Stopped notes a failure, and Finish
 * deletes the file. A journal still present is read back by FindInterruptedWrite and explained by
 * DescribeInterruptedWrite. Every file name comes from CardRecords::Path and carries the control
 * base, so cards at different bases keep separate records.
 */
#include "card/WriteJournal.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "base/Wording.h"
#include "card/PortConfiguration.h"

#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string JournalPath(const CardRecords &records, uint16_t controlBase) {
    return records.Path("write-journal-" + ToHex(controlBase, 3) + ".txt");
}

std::string WrittenPath(const CardRecords &records, uint16_t controlBase) {
    return records.Path("written-" + ToHex(controlBase, 3) + ".conf");
}

} // namespace

std::string DefaultStateFolder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    // XDG_STATE_HOME is used only when it is an absolute path. Otherwise the folder is under HOME,
    // and "./.local/state/settings" is used when HOME is unset or empty.
    if (state && *state == '/') return std::string(state) + "/settings";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/state/settings";
}

// "/var/lib/s/card-" gives folder "/var/lib/s" and prefix "card-". "card-" gives folder "." and
// the same prefix. "/card-" gives folder "/".
CardRecords CardRecords::FromPrefix(const std::string &prefix) {
    const size_t slash = prefix.rfind('/');
    if (slash == std::string::npos) return {".", prefix};
    return {slash == 0 ? "/" : prefix.substr(0, slash), prefix.substr(slash + 1)};
}

std::string CardRecords::Path(const std::string &name) const {
    return folder + (folder.ends_with('/') ? "" : "/") + prefix + name;
}

std::optional<InterruptedWrite> FindInterruptedWrite(const CardRecords &records,
                                                     uint16_t controlBase) {
    InterruptedWrite found;
    found.controlBase = controlBase;
    found.path = JournalPath(records, controlBase);
    // Only existence is tested, so even an empty or unreadable journal reports a write that did
    // not finish.
    if (access(found.path.c_str(), F_OK) != 0) return std::nullopt;

    // Whatever its state, a journal that is there tells of a write that did not finish.
    std::string text, error;
    if (!ReadSmallFile(found.path, text, error)) return found;
    for (const std::string &line : SplitLines(text)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "intended") {
            ConfigRegisterValues values{};
            int count = 0;
            std::string word;
            // intended is set only when all kConfigRegisterCount words read back as bytes. A bad
            // word or a short list leaves it unset, and extra words are ignored.
            while (count < kConfigRegisterCount && words >> word) {
                const std::optional<uint32_t> value = ParseHex(word);
                if (!value || *value > 0xFF) break;
                values[count++] = static_cast<uint8_t>(*value);
            }
            if (count == kConfigRegisterCount) found.intended = values;
        } else if (key == "stopped") {
            const size_t start = line.find_first_not_of(' ', key.size());
            if (start != std::string::npos) found.reason = Printable(line.substr(start));
        } else if (key == "written") {
            // Keeps the highest register number seen that is above the one already held and not
            // above kConfigRegisterCount. Lines out of order still give the last register written.
            int number = 0;
            if (words >> number && number > found.lastWritten && number <= kConfigRegisterCount)
                found.lastWritten = number;
        }
    }
    return found;
}

std::string DescribeInterruptedWrite(const InterruptedWrite &interrupted) {
    // A lastWritten of 0 reads "before its first register", and a lastWritten of 5 reads "after
    // register 5 of" the register count. The reason (%3) appears only in the second phrase.
    const std::string progress = interrupted.lastWritten == 0
                                     ? Worded(Phrase("WriteJournal", "before its first register"))
                                     : Worded(Phrase("WriteJournal", "after register %1 of %2"),
                                              {std::to_string(interrupted.lastWritten),
                                               std::to_string(kConfigRegisterCount)});
    return Worded(
        interrupted.reason.empty()
            ? Phrase("WriteJournal",
                     "The last write to the card at %1 stopped %2, so the card may hold "
                     "a mix of old and new values. Write the port resources again "
                     "before using the ports (record: %4).")
            : Phrase("WriteJournal",
                     "The last write to the card at %1 stopped %2 (%3), so the card may "
                     "hold a mix of old and new values. Write the port resources again "
                     "before using the ports (record: %4)."),
        {ToHex(interrupted.controlBase, 3), progress, interrupted.reason, interrupted.path});
}

WriteJournal::~WriteJournal() {
    // The destructor closes the file but does not delete it. A journal whose object goes away
    // without Finish stays on disk, which is what FindInterruptedWrite later reports.
    if (fd_ >= 0) close(fd_);
}

bool WriteJournal::Begin(const CardRecords &records, uint16_t controlBase,
                         const ConfigRegisterValues &values, std::string &error) {
    path_ = JournalPath(records, controlBase);
    std::string text = "# A register write to the card in progress; removed when it ends.\n"
                       "base " +
                       ToHex(controlBase, 3) + "\nintended";
    for (uint8_t value : values)
        text += " " + ToHex(value, 2);
    text += "\n";
    if (!WriteRecordAtomically(path_, text, error)) {
        error = "The write cannot be recorded in the state folder (" + error +
                "), so an interruption could go unnoticed. Nothing has been written to the card.";
        return false;
    }
    // Never through a link put in its place since: a root run would append to a file of
    // someone else's choosing.
    fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
                     info.st_uid != geteuid())) {
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        error = "The write cannot be recorded in " + path_ +
                ", which is not the record just made. Nothing has been written to the card.";
        return false;
    }
    return true;
}

void WriteJournal::Written(int registerNumber) {
    // Before Begin succeeds, fd_ is -1 and nothing is appended.
    if (fd_ >= 0) AppendLine(fd_, "written " + std::to_string(registerNumber));
}

void WriteJournal::Stopped(const std::string &reason) {
    // One line, whatever the reason holds.
    std::string line = "stopped " + reason;
    // Turning line breaks into spaces keeps the whole reason on the one "stopped" line that
    // FindInterruptedWrite reads back.
    for (char &c : line)
        if (c == '\n' || c == '\r') c = ' ';
    if (fd_ >= 0) AppendLine(fd_, line);
}

void WriteJournal::Finish() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    // Deleting the journal is what marks the write as finished. Clearing path_ makes a second
    // Finish do nothing.
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
}

bool SaveWrittenConfiguration(const CardRecords &records, uint16_t controlBase,
                              const ConfigRegisterValues &values, std::string &error) {
    return WriteRecordAtomically(WrittenPath(records, controlBase),
                                 FormatConfiguration(controlBase, values), error);
}

std::string PreviousConfigurationPath(const CardRecords &records, uint16_t controlBase) {
    return records.Path("previous-" + ToHex(controlBase, 3) + ".conf");
}

bool SavePreviousConfiguration(const CardRecords &records, uint16_t controlBase,
                               const ConfigRegisterValues &values, std::string &error) {
    return WriteRecordAtomically(PreviousConfigurationPath(records, controlBase),
                                 FormatConfiguration(controlBase, values), error);
}

std::optional<PortConfiguration> LoadWrittenConfiguration(const CardRecords &records,
                                                          uint16_t controlBase) {
    const std::string path = WrittenPath(records, controlBase);
    std::string text, error;
    if (!ReadSmallFile(path, text, error)) return std::nullopt;
    // A value FormatConfiguration wrote as a comment leaves its port out, so the parse is
    // incomplete and nothing is returned. Any parse error is dropped.
    return ParseConfiguration({path, SplitLines(text), true}).configuration;
}
