#pragma once
// Replacing a small file whole, so that readers see the old text or the new one, never a
// part, and a writer killed at any moment leaves no temporary file behind for good.
//
// The new text goes into an unnamed file in the target's folder (O_TMPFILE), which gets a
// name only once it is complete, just before that name is renamed over the target. A writer
// killed between the two steps leaves ".NAME.settings-tmp-PID-N", a form only these writers
// use, and the next replacement of NAME removes it once process PID is gone. Where the file
// system has no unnamed files the text goes into such a named file from the start.

#include <string>
#include <string_view>

#include <sys/types.h>

// Where `path` leads: symbolic links followed, also to a target not made yet.
std::string ResolveLinks(const std::string &path);

struct FileReplacement {
    // The file whose owner, group, mode and access ACL the new file takes; empty: the file
    // replaced, when there is one.
    std::string attributesFrom = {};
    mode_t newFileMode = 0644; // when there is no such file
    // The file reaches the disk before it is renamed, and the rename after; without, the
    // caller syncs when it has written a batch.
    bool durable = true;
    // A named temporary file from the start, as where the file system has no unnamed files.
    bool namedTemporary = false;
    // A record of this program's own in a folder others may write too: whatever is at the
    // path, a symbolic link included, is replaced and never followed, and the new file is
    // this process's with newFileMode, whoever owned the old one.
    bool ownRecord = false;
};

struct FileReplaced {
    int error = 0;            // errno; 0 when the file was replaced
    bool noTemporary = false; // not even a temporary file could be made in the folder
    explicit operator bool() const { return error == 0; }
};

// Removes the temporary files that replacements of `path` left when they were killed, once
// their writers are gone; ReplaceFile does so itself before it writes.
void RemoveStaleTemporaries(const std::string &path);

// Replaces the file at `path` with `text`, creating its folder if need be. A symbolic link
// is followed and its target replaced in the target's folder; the link stays (but see
// FileReplacement::ownRecord).
FileReplaced ReplaceFile(const std::string &path, std::string_view text,
                         const FileReplacement &how = {});
