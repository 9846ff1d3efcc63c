#pragma once

// The static captions of the screens, looked up by key in the current interface language. The
// table is one row per key with its text in every shipped language (Captions.cpp), so a new
// caption is one row and a key cannot lack a language.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace game
{

// The shipped languages, in chooser order; index 0 is the default. These are the names the
// localisation service is given.
inline constexpr std::array<std::string_view, 6> kLanguages = {"English", "Spanish", "French",
                                                               "German",  "Russian", "Greek"};
inline constexpr size_t kLanguageCount = kLanguages.size();

struct CaptionRow
{
    std::string_view key;
    std::array<std::string_view, kLanguageCount> text; // in the order of kLanguages
};

std::span<const CaptionRow> CaptionTable();

// The language's own name, as the chooser shows it ("Español", "Русский", ...).
std::string_view NativeLanguageName(size_t language);
// Index of a language name in kLanguages; -1 when it is not shipped.
int LanguageIndex(std::string_view language);

// The caption of `key` in the current language (English when the language is not shipped);
// the key itself, logged once per key, when the table has no such row.
std::string Caption(std::string_view key);
std::string Caption(std::string_view key, size_t language);

} // namespace game
