/*
 * Keeps one table from key to text for the current language and answers lookups from it. Get
 * builds it on demand from the stored preference, Init clears it first and rebuilds it; both go
 * through CreateLanguageHashtables, which expects an empty table because emplace keeps the first
 * text of a key.
 */
#include "localisation/LNG.h"

#include <cassert>

#include "localisation/LanguageTable.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

std::string LNG::m_language = LNG::c_defaultLanguage;
std::unordered_map<std::string, std::string> LNG::m_languageText;

namespace
{
// ASCII only: the stored name must select the same table whatever the device's locale is.
std::string ToLowerAscii(const std::string& a_text)
{
    std::string lower = a_text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
} // namespace

std::string LNG::Get(const std::string& a_key)
{
    if (m_languageText.empty()) CreateLanguageHashtables(Prefs::GetString(c_prefKey, c_defaultLanguage));

    const auto found = m_languageText.find(a_key);
    if (found != m_languageText.end()) return found->second;
    return "!!Key = " + a_key + " not found!!";
}

void LNG::Init(const std::string& a_lng)
{
    m_languageText.clear();
    CreateLanguageHashtables(a_lng);
}

void LNG::CreateLanguageHashtables(const std::string& a_language)
{
    m_language = ToLowerAscii(a_language);

    const auto add = [](const char* a_key, const char* a_text)
    {
        // The insert stands outside the assert, since builds with NDEBUG drop the assert's whole
        // expression.
        const bool added = m_languageText.emplace(a_key, LanguageTable::FillBuildSettings(a_text)).second;
        assert(added && "LNG: key added twice; empty the table first (use Init to switch languages)");
        (void)added;
    };

    for (const SharedText& row : LanguageTable::GetSharedTexts())
        add(row.key, row.text);

    eLanguage language = eLanguage::eEnglish;
    if (const LanguageName* entry = LanguageTable::FindLanguageName(m_language))
        language = entry->language;
    else
        Log::Warning("LNG: unknown language '" + m_language + "', showing English");

    // A null text leaves the key out, so Get answers with its "!!Key" message; the game texts
    // below fall back to English instead.
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        if (const char* text = row.In(language)) add(row.key, text);
    for (const LanguageText& row : LanguageTable::GetGameTexts())
    {
        const char* text = row.In(language);
        add(row.key, text ? text : row.en);
    }
}

void LNG::Reset()
{
    m_languageText.clear();
    m_language = c_defaultLanguage;
}
