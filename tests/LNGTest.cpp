/*
 * Checks how the game picks its language and answers text lookups. The first lookup on an empty
 * table reads the stored language name, lowers its ASCII letters and builds the table; after that
 * the store is ignored until Init switches the language or Reset empties the table. A key without
 * a text in the current language yields a visible not-found line, and an unknown language name
 * falls back to English texts with one warning. Table, current language and preference store are
 * shared by the whole process, so each test starts by replacing the store and resetting the table.
 */
#include "localisation/LNG.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "localisation/LanguageTable.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "support/FreshGame.h"

namespace
{
// Builds the line a lookup returns for an absent key; an empty key leaves two blanks after the
// equals sign.
std::string NotFound(const std::string& a_key)
{
    return "!!Key = " + a_key + " not found!!";
}

// Every run starts as the game does: an empty store, an empty table, "en".
class LNGTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    void SetUp() override { Fresh(); }
    static void Fresh()
    {
        // Also called between the rows of the stored-language test: a table that is already filled
        // would keep the previous row's language and never read the new setting.
        Prefs::Use(std::make_shared<MemoryPrefStore>());
        LNG::Reset();
    }
};

// Collects the warnings written while it lives.
class WarningProbe
{
public:
    // The callback holds a pointer to this object, so a probe has to stay where it was
    // constructed.
    WarningProbe()
        : m_id(Log::Subscribe(
              [this](LogLevel a_level, const std::string& a_line)
              {
                  if (a_level == LogLevel::eWarning) m_lines.push_back(a_line);
              }))
    {
    }
    // Ends the subscription before the lines it writes to are destroyed.
    ~WarningProbe() { Log::Unsubscribe(m_id); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    // Declared before the id on purpose: members are built in this order, so the list exists by
    // the time the subscription can deliver a line.
    std::vector<std::string> m_lines;
    int m_id;
};
} // namespace

TEST_F(LNGTest, FirstLookupWithoutStoredLanguageIsEnglish)
{
    EXPECT_EQ(LNG::GetLanguage(), "en");
    EXPECT_EQ(LNG::Get("TRAVEL"), "Travel");
    EXPECT_EQ(LNG::GetLanguage(), "en");
    EXPECT_FALSE(Prefs::HasKey("LNG")) << "looking up must not write the setting";
}

TEST_F(LNGTest, StoredLanguageSelectsTheTableOnFirstLookup)
{
    struct Case
    {
        const char* stored;
        const char* language; // what GetLanguage reads afterwards
        const char* key;
        std::string text;
    };
    // The expected language is the stored name in lower case, even for an unknown one such as
    // klingon, which shows English texts. French, Portuguese and Turkish have the shared texts,
    // such as item names, but no others, hence their not-found rows.
    const Case cases[] = {
        {"de", "de", "TRAVEL", "Marschieren"},
        {"GERMAN", "german", "SECTOR_IMPASSABLE", ""},
        {"German", "german", "KILLS", "Kills"},
        {"Russian", "russian", "ATTACK", "Атаковать"},
        {"ru", "ru", "AUTOSAVE", "AUTO SAVE"},
        {"zh", "zh", "ATTACK", "进攻"},
        {"CHINESE", "chinese", "EMPTY_SLOT", "empty slot"},
        {"fr", "fr", "sword_metal", "Sword"},
        {"fr", "fr", "NEW_GAME", NotFound("NEW_GAME")},
        {"French", "french", "GAME_TITLE", "Skirmora"},
        {"portuguese-brazil", "portuguese-brazil", "TRAVEL", NotFound("TRAVEL")},
        {"PT", "pt", "helmet_straw", "Straw Hat"},
        {"Portuguese", "portuguese", "EXIT", NotFound("EXIT")},
        {"turkish", "turkish", "MENU", NotFound("MENU")},
        {"TR", "tr", "axe", "Axe"},
        {"EN", "en", "TRAVEL", "Travel"},
        {"english", "english", "EXIT", "Exit"},
        {"klingon", "klingon", "ATTACK", "Attack"},
        {"", "", "REST", "Rest"},
        // Only ASCII letters are lowered: other bytes pass through untouched.
        {"Русский", "Русский", "TRAVEL", "Travel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\", key " + c.key);
        Fresh();
        Prefs::SetString("LNG", c.stored);
        // The lookup has to come first: it is what reads the store. Before it, GetLanguage would
        // still answer "en".
        EXPECT_EQ(LNG::Get(c.key), c.text);
        EXPECT_EQ(LNG::GetLanguage(), c.language);
    }
}

TEST_F(LNGTest, PresentKeysGiveTheirTextAbsentKeysTheNotFoundText)
{
    struct Case
    {
        const char* language;
        std::string key;
        std::string text;
    };
    // The first row separates an empty text from an absent key: the German text exists and is
    // empty, so it comes back as it is.
    const Case cases[] = {
        {"de", "SECTOR_IMPASSABLE", ""},
        {"de", "", "!!Key =  not found!!"},
        {"en", "", "!!Key =  not found!!"},
        {"en", "travel", NotFound("travel")}, // keys are case-sensitive
        {"en", "TRAVEL ", NotFound("TRAVEL ")},
        {"en", "Sword", NotFound("Sword")}, // a text is not a key
        {"zh", "sword_metal", "Sword"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + " \"" + c.key + "\"");
        LNG::Init(c.language);
        EXPECT_EQ(LNG::Get(c.key), c.text);
    }
}

TEST_F(LNGTest, InitSwitchesAtOnceAndDropsTheOldTexts)
{
    LNG::Init("de");
    EXPECT_EQ(LNG::GetLanguage(), "de");
    EXPECT_EQ(LNG::Get("TRAVEL"), "Marschieren");

    LNG::Init("fr");
    EXPECT_EQ(LNG::GetLanguage(), "fr");
    EXPECT_EQ(LNG::Get("TRAVEL"), NotFound("TRAVEL")) << "German texts must not linger";
    EXPECT_EQ(LNG::Get("axe"), "Axe");

    LNG::Init("RU");
    EXPECT_EQ(LNG::GetLanguage(), "ru");
    EXPECT_EQ(LNG::Get("TRAVEL"), "В путь");

    EXPECT_FALSE(Prefs::HasKey("LNG")) << "storing the choice is the settings screen's job";
}

TEST_F(LNGTest, StoreIsReadOnlyWhileTheTableIsEmpty)
{
    Prefs::SetString("LNG", "de");
    EXPECT_EQ(LNG::Get("REST"), "Rasten");

    Prefs::SetString("LNG", "ru");
    EXPECT_EQ(LNG::Get("REST"), "Rasten") << "a built table is not rebuilt per lookup";

    LNG::Init("en");
    EXPECT_EQ(LNG::Get("REST"), "Rest") << "the language set by Init wins over the store";

    LNG::Reset();
    // Reset leaves "ru" in the store, but the language reads "en" until the next lookup loads it.
    EXPECT_EQ(LNG::GetLanguage(), "en");
    EXPECT_EQ(LNG::Get("REST"), "Отдых");
    EXPECT_EQ(LNG::GetLanguage(), "ru");
}

TEST_F(LNGTest, EveryLanguageHoldsTheSharedKeysAndItsOwnTexts)
{
    std::vector<LanguageName> names(LanguageTable::GetLanguageNames().begin(),
                                    LanguageTable::GetLanguageNames().end());
    // An unknown name joins the list, paired with English, to hold the fallback to the same full
    // check.
    names.push_back({"klingon", eLanguage::eEnglish});
    for (const LanguageName& name : names)
    {
        SCOPED_TRACE(name.name);
        LNG::Init(name.name);
        for (const SharedText& row : LanguageTable::GetSharedTexts())
            EXPECT_EQ(LNG::Get(row.key), LanguageTable::FillBuildSettings(row.text)) << row.key;
        for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        {
            // Null means the language has no text for the key; an empty string is a text and must
            // be returned.
            const char* text = row.In(name.language);
            EXPECT_EQ(LNG::Get(row.key), text ? LanguageTable::FillBuildSettings(text) : NotFound(row.key))
                << row.key;
        }
    }
}

TEST_F(LNGTest, BuiltTextsCarryTheBuildSettings)
{
    // Needs capitals or underscores between two percent signs, so an ordinary percentage such as
    // "{0}%" doesn't match.
    static const std::regex c_placeholder(R"(%[A-Z_]+%)");
    for (const char* language : {"en", "de", "ru", "zh", "fr"})
    {
        SCOPED_TRACE(language);
        LNG::Init(language);
        EXPECT_EQ(LNG::Get("MENU_CREDITS"), std::string("Game By: ") + BuildSettings::c_makerName);
        for (const LanguageText& row : LanguageTable::GetLanguageTexts())
            EXPECT_FALSE(std::regex_search(LNG::Get(row.key), c_placeholder)) << row.key;
    }
    LNG::Init("de");
    EXPECT_NE(LNG::Get("ABOUT_CONTENT").find(BuildSettings::c_makerVat), std::string::npos);
    EXPECT_NE(LNG::Get("PRIVACY_CONTENT").find(BuildSettings::c_enginePrivacyUrl), std::string::npos);
}

TEST_F(LNGTest, UnknownLanguageNameLogsOnceAndShowsEnglish)
{
    {
        WarningProbe probe;
        LNG::Init("Klingon");
        // The lookup sits inside the probe's life to show that only the switch warns, not the
        // reading of texts as well.
        EXPECT_EQ(LNG::Get("ATTACK"), "Attack");
        ASSERT_EQ(probe.Lines().size(), 1u);
        EXPECT_NE(probe.Lines()[0].find("klingon"), std::string::npos) << probe.Lines()[0];
    }
    for (const LanguageName& name : LanguageTable::GetLanguageNames())
    {
        WarningProbe probe;
        LNG::Init(name.name);
        EXPECT_TRUE(probe.Lines().empty()) << name.name;
    }
}

TEST_F(LNGTest, BuildingOverAFilledTableIsAProgrammerError)
{
    LNG::Init("en");
    // A debug build runs the call in a child process and expects it to die with this message; with
    // NDEBUG the macro merely runs the statement.
    EXPECT_DEBUG_DEATH(LNG::CreateLanguageHashtables("de"), "key added twice");
}
