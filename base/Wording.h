#pragma once
// The sentences the core words for people. Each is written in English with numbered gaps
// (%1 to %9) for its details and marked with Phrase(context, text), which
// scripts/translations finds in the sources as it finds the GUI's own texts. The desktop
// program installs a translation; settings-card installs none, so its text, its JSON and
// every record stay exactly as written here. Commands, paths and records are never Phrases.

#include <initializer_list>
#include <string>
#include <string_view>

struct Phrase {
    constexpr Phrase(const char *context, const char *english)
        : context(context)
        , english(english) {}
    const char *context;
    const char *english;
};

// A phrase in the reader's language, or its English when there is no translation for it.
using PhraseTranslation = std::string (*)(const Phrase &phrase);
// Set once, before any other thread words a phrase; nullptr goes back to English.
void InstallPhraseTranslation(PhraseTranslation translation);

// The phrase, translated if a translation is installed, with each %N replaced by the N-th
// detail in one pass: a detail that itself holds "%2" stays as it is.
std::string Worded(const Phrase &phrase, std::initializer_list<std::string_view> details = {});
