// The service's floor for a won campaign against the game's own new map.
#include <gtest/gtest.h>

#include "CampaignLimits.h"
#include "campaign/GUIMap.h"

TEST(CampaignLimitsTest, FloorMatchesTheNewMap)
{
    const std::shared_ptr<MapTable> map = GUIMap::CreateNewMapTable();
    ASSERT_EQ(static_cast<int>(map->size()), GUIMap::c_sectorCount);
    int enemySectors = 0;
    int enemyForce = 0;
    for (const MapSquareRef& sector : *map)
    {
        if (sector->m_enemyForce > 0) ++enemySectors;
        enemyForce += sector->m_enemyForce;
    }
    // Each enemy sector takes at least the day of its attack; each fighter on the map must fall.
    EXPECT_EQ(CampaignLimits::c_minDays, enemySectors);
    EXPECT_EQ(CampaignLimits::c_minKills, enemyForce);
}
