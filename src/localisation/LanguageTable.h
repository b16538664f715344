// The game's texts as fixed data: the keys every language shares, the keys with one text per
// language, and the language names the player's setting may hold.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The languages a table can be built for. French, Portuguese and Turkish have no texts of their
// own yet: their tables hold the shared keys only.
enum class eLanguage
{
    eEnglish,
    eGerman,
    eRussian,
    eChinese,
    eFrench,
    ePortuguese,
    eTurkish
};

// A key with the same text in every language (title, item names, credits).
struct SharedText
{
    const char* key;
    const char* text;
};

// A key with one text per translated language.
struct LanguageText
{
    const char* key;
    const char* en;
    const char* de;
    const char* ru;
    const char* zh;

    // The text in a_language; nullptr for a language without texts of its own.
    constexpr const char* In(eLanguage a_language) const
    {
        switch (a_language)
        {
        case eLanguage::eEnglish:
            return en;
        case eLanguage::eGerman:
            return de;
        case eLanguage::eRussian:
            return ru;
        case eLanguage::eChinese:
            return zh;
        default:
            return nullptr;
        }
    }
};

// One accepted spelling of a language setting, already lower-cased.
struct LanguageName
{
    const char* name;
    eLanguage language;
};

class LanguageTable
{
public:
    static constexpr std::size_t c_sharedKeyCount = 34;
    static constexpr std::size_t c_languageKeyCount =
        84 + 33 + 1; // the game's 84, the save transfer's, the verified rank's
    static constexpr std::size_t c_languageNameCount = 15;
    static constexpr std::size_t c_gameKeyCount = 13;

    // In table order; texts may hold build-setting placeholders (see FillBuildSettings).
    static const std::array<SharedText, c_sharedKeyCount>& GetSharedTexts();
    static const std::array<LanguageText, c_languageKeyCount>& GetLanguageTexts();
    // The game's own texts beyond that table; English stands in for a language without them.
    static const std::array<LanguageText, c_gameKeyCount>& GetGameTexts();
    static const std::array<LanguageName, c_languageNameCount>& GetLanguageNames();

    // The entry for a lower-cased language name; nullptr for a name the game does not know.
    static const LanguageName* FindLanguageName(std::string_view a_lowerName);

    // a_text with every "%NAME%" placeholder of the maker's imprint replaced by its build setting.
    // A line with a setting left empty is left out. Unknown placeholders stay as they are; replaced
    // values are not scanned again.
    static std::string FillBuildSettings(std::string_view a_text);
};
