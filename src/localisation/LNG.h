// The texts the player reads, looked up by key in the current language.
#pragma once

#include <string>
#include <unordered_map>

class LNG
{
public:
    // Preference-store key of the player's language, and its value when nothing is stored.
    static constexpr const char* c_prefKey = "LNG";
    static constexpr const char* c_defaultLanguage = "en";

    // The key's text in the current language (possibly empty), or "!!Key = " + key + " not found!!".
    // The first lookup builds the table for the stored language.
    static std::string Get(const std::string& a_key);

    // Rebuilds the table for a_lng at once. Storing the choice is the caller's job.
    static void Init(const std::string& a_lng);

    // Fills the empty table with the shared texts and the texts a_language selects (English for an
    // unknown name); the current language becomes a_language lower-cased.
    static void CreateLanguageHashtables(const std::string& a_language);

    // Lower-cased name of the current language; "en" until a table is built. Labels compare it with
    // the language they were made in to notice a change. Only LNG writes it.
    static std::string m_language;

    static const std::string& GetLanguage() { return m_language; }

    // Back to the start of a run: empty table, "en". The next lookup reads the store again.
    static void Reset();

private:
    static std::unordered_map<std::string, std::string> m_languageText;
};
