#pragma once
// The program's texts, and Qt's own (its dialogs' buttons), in the user's language.

// Installs the translation for the first of the user's languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) that the program has one for, and Qt's own for the same language; the
// core then words its sentences (base/Wording.h) in that language too.
// English, the texts' own language, and the C locale load nothing; neither does a language
// the program has no translation for, so that Qt's buttons never speak another language than
// the rest. Returns whether a translation was installed.
bool InstallTranslations();
