/*
 * Keeps one process-wide translation function in an atomic pointer. Worded loads it once per call,
 * falls back to the phrase's English, and fills the gaps %1 to %9 in one left-to-right scan.
 */
#include "base/Wording.h"

#include <atomic>

namespace {
std::atomic<PhraseTranslation> installed{nullptr};
} // namespace

void InstallPhraseTranslation(PhraseTranslation translation) {
    installed.store(translation);
}

std::string Worded(const Phrase &phrase, std::initializer_list<std::string_view> details) {
    const PhraseTranslation translation = installed.load();
    const std::string text = translation ? translation(phrase) : std::string(phrase.english);
    std::string worded;
    worded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A gap with no detail, such as %3 with two details or %0, is copied as written.
        const size_t number = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '0') : 0;
        if (text[i] == '%' && number >= 1 && number <= 9 && number <= details.size()) {
            worded += details.begin()[number - 1];
            ++i;
        } else {
            worded += text[i];
        }
    }
    return worded;
}
