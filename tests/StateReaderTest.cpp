// The bot's reading of the game's reports: the rest places' chances in every language, and the
// living soldiers with their places in the roster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/StateReader.h"
#include "localisation/LNG.h"
#include "platform/Utf8.h"
#include "support/FreshGame.h"

using nlohmann::json;

// The bot picks a rest place by its caption: recruit chance first, loot second, in every language
// the game speaks (a translation that wrote "37 %" or put the loot first would mislead it).
TEST(StateReader, ReadsTheRestCaptionsChancesInEveryLanguage)
{
    FreshGame fresh;
    for (const char* language : {"en", "de", "ru", "zh"})
    {
        SCOPED_TRACE(language);
        LNG::Init(language);
        for (const auto& [recruit, loot] : {std::pair{37, 58}, std::pair{0, 100}, std::pair{100, 5}})
        {
            const std::string caption =
                Utf8::ReplaceAll(Utf8::ReplaceAll(LNG::Get("REST_GUI_BTN"), "{0}", std::to_string(recruit)),
                                 "{1}", std::to_string(loot));
            EXPECT_EQ(StateReader::Percentages(caption), (std::vector<int>{recruit, loot})) << caption;
        }
    }
    LNG::Init("en");
    EXPECT_TRUE(StateReader::Percentages("").empty());
    EXPECT_TRUE(StateReader::Percentages("% and 5 %").empty()) << "a sign without a number before it";
}

// The fallen are left out, and each living soldier keeps its row of the roster list, which the bot
// taps to change its items.
TEST(StateReader, LivingSoldiersKeepTheirRosterRows)
{
    const json state = json::parse(R"({"soldiers": [
        {"name": "Ada", "hp": 40, "weapon": 3, "shield": -1, "helmet": 2},
        {"name": "Bo", "hp": 0, "weapon": 1, "shield": 1, "helmet": 1},
        {"name": "Cy", "hp": 1, "weapon": 0, "shield": 4, "helmet": -1}]})");
    const std::vector<StateReader::Soldier> alive = StateReader::AliveSoldiers(state);
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(alive[0].name, "Ada");
    EXPECT_EQ(alive[0].index, 0);
    EXPECT_EQ(alive[0].item[eWeapon], 3);
    EXPECT_EQ(alive[0].item[eHelmet], 2);
    EXPECT_EQ(alive[1].name, "Cy");
    EXPECT_EQ(alive[1].index, 2);
    EXPECT_EQ(alive[1].item[eShield], 4);
    EXPECT_TRUE(StateReader::AliveSoldiers(json::object()).empty()) << "no roster in the report";
}
