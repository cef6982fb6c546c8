#pragma once
// Messages quote text from configuration files, the kernel's tables and the command line.
// Shown raw, an escape sequence in such text would reach the user's terminal, where it can
// retitle the window, move the cursor or hide what the message says.

#include <string>
#include <string_view>

// `text` as a message may show it: control characters (C0, DEL and the C1 range), the
// characters that reorder text (bidirectional overrides, line and paragraph separators) and
// bytes that are not UTF-8 become \xNN, byte by byte; printable UTF-8 is kept.
std::string Printable(std::string_view text);

// Printable(text) in double quotes, as messages quote a word or a line.
std::string Quoted(std::string_view text);

// A word as a shell reads it back: in single quotes when it holds anything but letters,
// digits and / . _ - + : , = @ %, and Printable.
std::string ShellWord(const std::string &word);

// `text` for a record that must read back exactly as it was: a backslash becomes \\ and a
// double quote \", then as Printable, so that neither a quote nor a literal "\x0A" in the
// text can pass for the record's own.
std::string Escaped(std::string_view text);
