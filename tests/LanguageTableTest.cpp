/*
 * Checks the raw text tables before any lookup is involved: the keys and their order, the
 * completeness of each translation, and the details the screens rely on, such as placeholders,
 * colour tags, line counts, indentation and caption width. English is the reference, and the
 * German, Russian and Chinese columns are compared with it row by row. Small helpers break a text
 * into the pieces to compare, and their results are matched as lists where order counts and as
 * multisets where it doesn't. The remaining tests cover the filling in of build settings and the
 * list of language names.
 */
#include "localisation/LanguageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BuildSettings.h"

namespace
{
// Pairs a language with the name that failure messages print.
struct Translation
{
    eLanguage language;
    const char* name;
};

// The languages held against English. French, Portuguese and Turkish are left out because they
// have no texts of their own in the per-language table.
constexpr Translation c_translations[] = {
    {eLanguage::eGerman, "German"},
    {eLanguage::eRussian, "Russian"},
    {eLanguage::eChinese, "Chinese"},
};

struct LanguageKey
{
    eLanguage language;
    const char* key;
};

// Rows the game shows in English on purpose.
constexpr LanguageKey c_meantToBeEnglish[] = {
    {eLanguage::eGerman, "LOAD_SAVE_INFO_TITLE"},  {eLanguage::eGerman, "KILLS"},
    {eLanguage::eGerman, "AUTOSAVE_SLOT"},         {eLanguage::eGerman, "AUTOSAVE"},
    {eLanguage::eRussian, "LOAD_SAVE_INFO_TITLE"}, {eLanguage::eRussian, "AUTOSAVE"},
    {eLanguage::eChinese, "LOAD_SAVE_INFO_TITLE"}, {eLanguage::eChinese, "EMPTY_SLOT"},
    {eLanguage::eChinese, "AUTOSAVE_SLOT"},        {eLanguage::eChinese, "AUTOSAVE"},
};

// English isn't among the translations, so it is reached by falling through the loop; any other
// language missing from that list would be labelled English too.
const char* LanguageLabel(eLanguage a_language)
{
    for (const Translation& t : c_translations)
        if (t.language == a_language) return t.name;
    return "English";
}

// Takes the array by reference so that its length is deduced. Keys are compared by content, since
// equal literals need not share an address.
template <std::size_t N>
bool Contains(const LanguageKey (&a_list)[N], eLanguage a_language, const char* a_key)
{
    return std::any_of(std::begin(a_list), std::end(a_list),
                       [&](const LanguageKey& e)
                       { return e.language == a_language && std::strcmp(e.key, a_key) == 0; });
}

// Decodes UTF-8 into code points; false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& a_text, std::vector<char32_t>* a_out = nullptr)
{
    std::size_t i = 0;
    while (i < a_text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(a_text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The high bits of the first byte tell how many bytes follow, and min is the smallest code
        // point that needs that length. A stray continuation byte (10xxxxxx) or a lead of 0xF8 and
        // above fits no branch and is refused.
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, cp = lead & 0x1F, min = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, cp = lead & 0x0F, min = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, cp = lead & 0x07, min = 0x10000;
        else
            return false;
        // i + extra is the index of the sequence's last byte. For a two-byte character at 0 in a
        // text of size 1, that is 1 >= 1, so it is refused before the loop reads past the end.
        if (i + extra >= a_text.size()) return false; // sequence cut off
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(a_text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. For 区 (E5 8C BA) the value goes from 0x5 to 0x14C
            // to 0x533A.
            cp = (cp << 6) | (next & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80. Values
        // beyond Unicode's end and the surrogate range are no characters either.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // On a malformed text the list keeps the code points decoded so far, so callers have to
        // look at the result first.
        if (a_out) a_out->push_back(cp);
        i += extra + 1;
    }
    return true;
}

// Columns on screen: CJK and full-width characters take two.
int DisplayWidth(const std::string& a_text)
{
    std::vector<char32_t> cps;
    // A malformed text gets a width far above any limit, so the caption check fails instead of
    // passing on a partial count.
    if (!DecodeUtf8(a_text, &cps)) return 1000;
    int width = 0;
    for (char32_t cp : cps)
    {
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6);
        // For example, 进攻 counts 4 columns and Attack 6.
        width += wide ? 2 : 1;
    }
    return width;
}

std::vector<std::string> Matches(const std::string& a_text, const std::regex& a_pattern)
{
    // Collects the matches from left to right without overlap. They are copied out because the
    // iterator only points into a_text.
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(a_text.begin(), a_text.end(), a_pattern);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// A multiset ignores order but keeps repeats: a translation may put {1} before {0}, yet dropping
// one of two {0} shows up.
std::multiset<std::string> Placeholders(const std::string& a_text)
{
    static const std::regex c_placeholder(R"(\{[0-9]+\})");
    const std::vector<std::string> found = Matches(a_text, c_placeholder);
    return {found.begin(), found.end()};
}

// Every tag-like piece, well-formed or not, so a broken tag shows up as a difference.
std::vector<std::string> ColourTags(const std::string& a_text)
{
    // Deliberately loose: both spellings, any case and a missing closing bracket are matched, so a
    // faulty tag is found and compared rather than overlooked.
    static const std::regex c_tag(R"(</?colou?r[^>]*>?)", std::regex::icase);
    return Matches(a_text, c_tag);
}

std::vector<std::string> Lines(const std::string& a_text)
{
    // Starts with one line, so an empty text counts as one line and "a\n" as two, the second of
    // them empty.
    std::vector<std::string> lines(1);
    for (char c : a_text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

std::size_t LeadingBlanks(const std::string& a_line)
{
    const std::size_t first = a_line.find_first_not_of(' ');
    // A line of nothing but blanks counts in full, so its length is compared as well.
    return first == std::string::npos ? a_line.size() : first;
}

// The row of a key; a failure and an empty row when the key is gone.
const LanguageText& Row(const char* a_key)
{
    // Static because a reference to it is returned. Its fields are empty strings, not null, so a
    // caller can carry on after the recorded failure.
    static const LanguageText c_missing = {"", "", "", "", ""};
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        if (std::strcmp(row.key, a_key) == 0) return row;
    ADD_FAILURE() << "no language key " << a_key;
    return c_missing;
}

std::vector<std::string> AllFilledTexts()
{
    // Gathers both tables as the player would see them, with build settings filled in. Null texts
    // are skipped here; the completeness test is the one that reports them.
    std::vector<std::string> texts;
    for (const SharedText& row : LanguageTable::GetSharedTexts())
        texts.push_back(LanguageTable::FillBuildSettings(row.text));
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        for (const char* text : {row.en, row.de, row.ru, row.zh})
            if (text) texts.push_back(LanguageTable::FillBuildSettings(text));
    return texts;
}
} // namespace

TEST(LanguageTable, KeysAreTheGameKeysInTableOrder)
{
    // clang-format off
    const std::vector<std::string> sharedKeys = {
        "GAME_TITLE", "sword_metal", "spear_wood", "bow_wood", "club_wooden", "sword_short", "knife",
        "sword_pointy", "hatchet", "axe", "slingshot", "sword_long", "sword_thin", "fork", "stick_pointy",
        "pan", "spade", "shield_wood", "shield_metal", "shield_wood_small", "shield_pot", "shield_flower",
        "shield_log", "shield_metal_small", "shield_epic", "helmet_metal", "helmet_metal_studded",
        "helmet_metal_big", "helmet_straw", "helmet_pointy", "helmet_visor", "helmet_emperor",
        "helmet_crusader", "MENU_CREDITS"};
    const std::vector<std::string> languageKeys = {
        "LOAD_SAVE_INFO_TITLE", "LOAD_SAVE_INFO", "END_TITLE", "YOU_WON", "YOU_LOST", "DAMAGE_DONE",
        "DAMAGE_RECEIVED", "HEALTH_POINTS", "BATTLES", "KILLS", "EMPTY_SLOT", "AUTOSAVE_SLOT", "AUTOSAVE",
        "DAY", "NOTFINISHEDYET", "NEW_GAME", "LOAD_GAME", "SAVE_GAME", "LOAD_GAME_SUCCESS",
        "SAVE_GAME_SUCCESS", "SAVE_FAILED", "SAVE_FAILED_FULL", "SAVE_FAILED_DENIED", "SAVE_FAILED_OTHER",
        "SAVE_SLOT_X", "DATA_SET_ASIDE", "DATA_SET_ASIDE_SOME", "DATA_SET_ASIDE_ALL", "SETTINGS", "ABOUT", "LOADING", "OF", "INTRO_CAPTION", "INTRO_TEXT",
        "PRIVACY_POLICY", "ABOUT_LEGAL_PRIVACY_POLICY", "ACHIEVEMENTS", "ACHIEVEMENTS_CAPTIONS",
        "END_POPUP_CAPTIONS", "LANGUAGE", "ABOUT_CONTENT", "PRIVACY_CONTENT", "MENU", "MAIN_MENU",
        "FALLEN_SOLDIERS", "AND_X_MORE", "NEW_SOLDIERS", "LOST_SECTOR", "LOST_SECTOR_MSG", "NEW_ITEMS",
        "REST_TO_HEAL", "MOVE_ON", "ENEMIES", "RECRUIT_CHANCE", "LOOT_CHANCE", "TRAVEL", "REST", "ATTACK",
        "SECTOR_TOO_FAR", "SECTOR_IMPASSABLE", "MAP_INFO", "SOLDIERS", "SOLDIERS_DEAD", "MAP", "INVENTORY",
        "RESUME", "VOLUME", "VOLUME_MUSIC", "COMMENT_LOSE", "COMMENT_WIN_3", "COMMENT_WIN_2",
        "COMMENT_WIN_1", "COMMENT_WIN_0", "REST_GUI_BTN", "BATTLE_INFO", "INVENTORY_DESC", "BEGIN_BATTLE",
        "EXIT", "FORMATION_LINE", "FORMATION_WEDGE", "END_BOSS", "BATTLE_SPEED", "BATTLE_SKIP", "WATCH_BEST_RUN",
        // the save transfer's
        "EXPORT", "IMPORT", "HAPTICS_ON", "HAPTICS_OFF", "STORAGE_KEPT", "STORAGE_AT_RISK",
        "TRANSFER_SAVED_TO", "TRANSFER_CODE_HINT", "TRANSFER_CODE_COPIED", "TRANSFER_FROM_FILE",
        "TRANSFER_PASTE_CODE", "TRANSFER_IMPORT_HINT", "TRANSFER_DROP_HINT", "TRANSFER_HOLDS",
        "TRANSFER_ASK_FILE", "TRANSFER_ASK_CODE", "TRANSFER_SLOT", "TRANSFER_BEST_RUN",
        "TRANSFER_NO_BEST_RUN", "TRANSFER_NO_SLOTS", "TRANSFER_REPLACE", "TRANSFER_CANCEL", "TRANSFER_CLOSE",
        "TRANSFER_IMPORTED", "TRANSFER_EXPORT_FAILED", "TRANSFER_STORE_FAILED", "TRANSFER_REFUSED_FOREIGN",
        "TRANSFER_REFUSED_DAMAGED", "TRANSFER_REFUSED_NEWER", "TRANSFER_REFUSED_BAD_SLOT",
        "TRANSFER_REFUSED_BAD_RUN", "TRANSFER_REFUSED_UNREADABLE", "INSTALL_APP",
        "VERIFIED_MARK"};
    // clang-format on

    std::vector<std::string> actualShared;
    for (const SharedText& row : LanguageTable::GetSharedTexts())
        actualShared.push_back(row.key);
    std::vector<std::string> actualLanguage;
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        actualLanguage.push_back(row.key);
    // Vector equality covers order and count too, so a key that is added, removed or moved has to
    // be changed here as well.
    EXPECT_EQ(actualShared, sharedKeys);
    EXPECT_EQ(actualLanguage, languageKeys);

    // One table holds both groups, so no key may appear twice across them.
    std::set<std::string> unique(actualShared.begin(), actualShared.end());
    unique.insert(actualLanguage.begin(), actualLanguage.end());
    // The set is smaller than the two counts together as soon as one key repeats, within a group
    // or across both.
    EXPECT_EQ(unique.size(), actualShared.size() + actualLanguage.size());
}

TEST(LanguageTable, EveryTranslatedLanguageHasATextForEveryKey)
{
    for (const SharedText& row : LanguageTable::GetSharedTexts())
    {
        ASSERT_NE(row.text, nullptr) << row.key;
        EXPECT_STRNE(row.text, "") << row.key;
    }
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
    {
        ASSERT_NE(row.en, nullptr) << row.key;
        EXPECT_STRNE(row.en, "") << row.key;
        for (const Translation& t : c_translations)
        {
            const char* text = row.In(t.language);
            // An assertion, because the strlen below must not be given null.
            ASSERT_NE(text, nullptr) << t.name << " " << row.key;
            // An impassable sector shows an empty information line in German.
            const bool meantEmpty =
                t.language == eLanguage::eGerman && std::strcmp(row.key, "SECTOR_IMPASSABLE") == 0;
            // Works both ways: the one German line must be empty, and no other translation may be.
            EXPECT_EQ(std::strlen(text) == 0, meantEmpty) << t.name << " " << row.key;
        }
        // These languages must answer null rather than an empty text, which is what makes a lookup
        // report the key as not found.
        for (eLanguage sharedOnly : {eLanguage::eFrench, eLanguage::ePortuguese, eLanguage::eTurkish})
            EXPECT_EQ(row.In(sharedOnly), nullptr) << row.key;
    }
}

TEST(LanguageTable, AllTextsAreValidUtf8)
{
    for (const std::string& text : AllFilledTexts())
        EXPECT_TRUE(DecodeUtf8(text)) << text;
}

TEST(LanguageTable, TranslationsKeepThePlaceholders)
{
    // The rule must bite where the screens fill in numbers.
    EXPECT_EQ(Placeholders(Row("AND_X_MORE").en), (std::multiset<std::string>{"{0}"}));
    // Two known rows show that the pattern really finds something; if it matched nothing, the
    // comparison below would pass on empty sets.
    EXPECT_EQ(Placeholders(Row("REST_GUI_BTN").en), (std::multiset<std::string>{"{0}", "{1}"}));

    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        for (const Translation& t : c_translations)
            EXPECT_EQ(Placeholders(row.In(t.language)), Placeholders(row.en)) << t.name << " " << row.key;
}

TEST(LanguageTable, TranslationsKeepTheColourTagSequence)
{
    // Compared as ordered lists, unlike the placeholders: a translation has to use the same
    // colours in the same order as the English text.
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        for (const Translation& t : c_translations)
            EXPECT_EQ(ColourTags(row.In(t.language)), ColourTags(row.en)) << t.name << " " << row.key;
}

TEST(LanguageTable, ColourTagsAreWellFormedAndClosed)
{
    // Accepts 3, 6 or 8 hexadecimal digits and lower-case tag names only. The looser search that
    // feeds this loop ignores case, so a tag such as <Color=#fff> arrives here and is reported.
    static const std::regex c_open(R"(<color=#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})>)");
    for (const std::string& text : AllFilledTexts())
    {
        int depth = 0;
        for (const std::string& tag : ColourTags(text))
        {
            if (tag == "</color>")
                --depth;
            else if (std::regex_match(tag, c_open))
                ++depth;
            else
                ADD_FAILURE() << "malformed tag " << tag << " in: " << text;
            // Checked after each tag, not just at the end: a closing tag placed before its opening
            // one would still finish at 0, but dips to -1 on the way.
            EXPECT_GE(depth, 0) << text;
        }
        EXPECT_EQ(depth, 0) << text;
    }
}

TEST(LanguageTable, TranslationsKeepTheLineStructure)
{
    struct Expected
    {
        const char* key;
        std::size_t lines;
    };
    // The statistics and end screens print their values line by line beside these captions.
    for (const Expected& e : {Expected{"ACHIEVEMENTS_CAPTIONS", 10}, Expected{"END_POPUP_CAPTIONS", 5},
                              Expected{"REST_GUI_BTN", 3}})
        EXPECT_EQ(Lines(Row(e.key).en).size(), e.lines) << e.key;

    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
    {
        const std::vector<std::string> english = Lines(row.en);
        for (const Translation& t : c_translations)
        {
            const std::vector<std::string> lines = Lines(row.In(t.language));
            // Has to stop the test on a mismatch, because the loop below uses one index for both
            // lists.
            ASSERT_EQ(lines.size(), english.size()) << t.name << " " << row.key;
            // Leading blanks must agree line by line, so that the indentation of the English
            // layout survives translation.
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(LeadingBlanks(lines[i]), LeadingBlanks(english[i]))
                    << t.name << " " << row.key << " line " << i;
        }
    }
}

TEST(LanguageTable, OnlyTheFixedRowsEqualEnglish)
{
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        for (const Translation& t : c_translations)
        {
            const bool same = std::strcmp(row.In(t.language), row.en) == 0;
            // Fails in both directions: a text left in English by accident, and a listed row that
            // has since been translated.
            EXPECT_EQ(same, Contains(c_meantToBeEnglish, t.language, row.key))
                << t.name << " " << row.key << (same ? " is left in English" : " must stay English");
        }
}

TEST(LanguageTable, TranslationsKeepTheTokensTheScreensDependOn)
{
    struct Case
    {
        const char* key;
        const char* token;
        const char* why;
    };
    // These pieces must appear unchanged in English and in the three translations, whatever words
    // surround them.
    const Case cases[] = {
        {"INVENTORY_DESC", "DPS", "item rows print the abbreviation"},
        {"INVENTORY_DESC", "RNG", "item rows print the abbreviation"},
        {"INVENTORY_DESC", "ARM", "item rows print the abbreviation"},
        {"REST_GUI_BTN", "{0}%</color>", "the chance is a percentage"},
        {"REST_GUI_BTN", "{1}%</color>", "the chance is a percentage"},
        {"ABOUT_LEGAL_PRIVACY_POLICY", "     ", "the gap separates the two link buttons"},
    };
    for (const Case& c : cases)
        for (eLanguage language :
             {eLanguage::eEnglish, eLanguage::eGerman, eLanguage::eRussian, eLanguage::eChinese})
        {
            const std::string text = Row(c.key).In(language);
            EXPECT_NE(text.find(c.token), std::string::npos)
                << LanguageLabel(language) << " " << c.key << ": " << c.why;
        }
}

TEST(LanguageTable, ButtonCaptionsFitTheirButtons)
{
    constexpr int c_maxButtonColumns = 18; // the widest caption a menu button holds
    const char* buttons[] = {
        "TRAVEL",    "REST",           "ATTACK",       "BEGIN_BATTLE",   "EXIT",           "MENU",
        "RESUME",    "NEW_GAME",       "LOAD_GAME",    "SAVE_GAME",      "SETTINGS",       "ABOUT",
        "MAIN_MENU", "PRIVACY_POLICY", "ACHIEVEMENTS", "FORMATION_LINE", "FORMATION_WEDGE"};
    // Width is counted in columns, not bytes or characters, so a purely Chinese caption may hold
    // at most 18 / 2 = 9 characters.
    for (const char* key : buttons)
        for (eLanguage language :
             {eLanguage::eEnglish, eLanguage::eGerman, eLanguage::eRussian, eLanguage::eChinese})
            EXPECT_LE(DisplayWidth(Row(key).In(language)), c_maxButtonColumns)
                << LanguageLabel(language) << " " << key;
}

TEST(LanguageTable, ChineseTextsAreSimplified)
{
    // Traditional forms of characters the game's Chinese texts use.
    const std::vector<std::string> traditional = {"戰", "鬥", "遊", "戲", "區", "敵", "傷", "擊", "設", "語",
                                                  "載", "讀", "勝", "陣", "擇", "選", "這", "們", "國", "軍",
                                                  "續", "單", "體", "資", "務", "點", "權", "歡", "開", "復"};
    // A plain byte search is enough: in valid UTF-8 the bytes of one character can't match across
    // the border between two others.
    for (const LanguageText& row : LanguageTable::GetLanguageTexts())
        for (const std::string& character : traditional)
            EXPECT_EQ(std::string(row.zh).find(character), std::string::npos)
                << row.key << " uses " << character;
}

// The given (non-empty) values, one a line.
std::string JoinGiven(std::initializer_list<const char*> a_values)
{
    // The line break goes in front of each value except the first one kept, so skipped values
    // leave no blank line: "A", "" and "B" give "A\nB".
    std::string out;
    for (const char* v : a_values)
        if (v[0] != '\0') out += (out.empty() ? "" : "\n") + std::string(v);
    return out;
}

TEST(LanguageTable, FillBuildSettingsReplacesEveryPlaceholder)
{
    using namespace BuildSettings;
    struct Case
    {
        std::string input;
        std::string expected;
    };
    // The rows after the settings list cover the edges: two placeholders side by side, a literal
    // percent sign directly before one, a percent sign after a number, an unknown name, and a name
    // without its closing sign. The last three stay as they are. The long input is two adjacent
    // literals, which join into %ENGINE_PRIVACY_URL%.
    const Case cases[] = {
        {"Game By: %MAKER_NAME%", std::string("Game By: ") + c_makerName},
        // One setting a line: a line whose setting the build leaves empty goes.
        {"%MAKER_COMPANY%\n%MAKER_ADDRESS%\n%MAKER_PHONE%\n%MAKER_EMAIL%\n%MAKER_VAT%\n%MAKER_WEBSITE%\n%"
         "ENGINE_PRIVACY_URL%",
         JoinGiven({c_makerCompany, c_makerAddress, c_makerPhone, c_makerEmail, c_makerVat, c_makerWebsite,
                    c_enginePrivacyUrl})},
        {"%MAKER_NAME%%MAKER_NAME%", std::string(c_makerName) + c_makerName},
        {"%%MAKER_NAME%", std::string("%") + c_makerName},
        {"{0}% Loot", "{0}% Loot"},
        {"%NOT_A_SETTING% and %MAKER_NAME", "%NOT_A_SETTING% and %MAKER_NAME"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageTable::FillBuildSettings(c.input), c.expected) << c.input;
}

TEST(LanguageTable, NoPlaceholderSurvivesInTheFilledTexts)
{
    static const std::regex c_placeholder(R"(%[A-Z_]+%)");
    for (const std::string& text : AllFilledTexts())
        EXPECT_FALSE(std::regex_search(text, c_placeholder)) << text;
}

TEST(LanguageTable, ImprintAndPrivacyNoticeNameTheMaker)
{
    using namespace BuildSettings;
    const LanguageText& about = Row("ABOUT_CONTENT");
    const LanguageText& privacy = Row("PRIVACY_CONTENT");
    for (eLanguage language :
         {eLanguage::eEnglish, eLanguage::eGerman, eLanguage::eRussian, eLanguage::eChinese})
    {
        SCOPED_TRACE(LanguageLabel(language));
        const std::string imprint = LanguageTable::FillBuildSettings(about.In(language));
        // Counts the settings that have a value, to work out the expected number of lines further
        // down.
        size_t given = 0;
        for (const char* value : {c_makerCompany, c_makerName, c_makerAddress, c_makerPhone, c_makerEmail,
                                  c_makerVat, c_makerWebsite})
        {
            // An empty value is found in any text, so this check only bites for settings the build
            // gives; the count below covers lines that should have gone.
            EXPECT_NE(imprint.find(value), std::string::npos) << value;
            given += value[0] != '\0';
        }
        // A line for every setting the build gives, and the blank line before the web site.
        EXPECT_EQ(Lines(imprint).size(), given + 1);
        for (const std::string& line : Lines(imprint))
        {
            EXPECT_EQ(line.find('['), std::string::npos) << "a placeholder left in: " << line;
            // The size test comes first because size() - 2 would wrap around on a shorter line.
            // Ending in a colon and a blank means a caption whose value is missing.
            EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, ": ") == 0)
                << "an empty value: " << line;
        }

        const std::string notice = LanguageTable::FillBuildSettings(privacy.In(language));
        const std::vector<std::string> lines = Lines(notice);
        std::vector<std::string> sections;
        // A section heading is a digit from 1 to 9 followed directly by a dot, and only those two
        // characters are kept. The comparison below then requires exactly three sections, in
        // order.
        for (const std::string& line : lines)
            if (line.size() > 2 && line[0] >= '1' && line[0] <= '9' && line[1] == '.')
                sections.push_back(line.substr(0, 2));
        EXPECT_EQ(sections, (std::vector<std::string>{"1.", "2.", "3."}));
        // The address must fill the end of a coloured stretch: it follows a closing bracket and is
        // itself followed by the end tag.
        EXPECT_NE(notice.find(std::string(">") + c_enginePrivacyUrl + "</color>"), std::string::npos)
            << "the engine maker's page is a highlighted link";
        ASSERT_FALSE(lines.empty());
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(lines.back().rfind("<color=#", 0), 0u) << "the last line is highlighted";
        // Two tags, the opening and the closing one, mean a single highlighted stretch in that
        // line.
        EXPECT_EQ(ColourTags(lines.back()).size(), 2u);
    }
    EXPECT_EQ(Lines(privacy.en).back(), "<color=#cc8800>Read More</color>");
}

TEST(LanguageTable, ALineWhoseSettingIsEmptyIsLeftOut)
{
    // The default build leaves the telephone line empty (a deployment fills it in).
    if (BuildSettings::c_makerPhone[0] != '\0') GTEST_SKIP() << "this build names a telephone number";
    // The emptied line has to vanish along with its caption and one line break, whether it stands
    // in the middle, at the end or at the start; no blank line may stay behind.
    EXPECT_EQ(LanguageTable::FillBuildSettings("a\nPhone: %MAKER_PHONE%\nb"), "a\nb");
    EXPECT_EQ(LanguageTable::FillBuildSettings("a\nPhone: %MAKER_PHONE%"), "a");
    EXPECT_EQ(LanguageTable::FillBuildSettings("Phone: %MAKER_PHONE%\nb"), "b");
    EXPECT_EQ(LanguageTable::FillBuildSettings("%MAKER_NAME%\n\nc"),
              std::string(BuildSettings::c_makerName) + "\n\nc")
        << "blank lines of the text itself stay";
}

TEST(LanguageTable, LanguageNamesAreLowerCaseAndUnique)
{
    // Lookups lower-case the setting first, so an entry with a capital could never match.
    std::set<std::string> seen;
    for (const LanguageName& entry : LanguageTable::GetLanguageNames())
    {
        const std::string name = entry.name;
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << name;
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
        // Expects the address of the table's own entry, which is why the loop binds by reference;
        // a copied entry would have a different address.
        EXPECT_EQ(LanguageTable::FindLanguageName(name), &entry);
    }
    // Unknown and empty names give null, leaving the choice of a fallback to the caller.
    EXPECT_EQ(LanguageTable::FindLanguageName("klingon"), nullptr);
    EXPECT_EQ(LanguageTable::FindLanguageName(""), nullptr);
}
