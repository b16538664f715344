// The interface art drawn at build time (tools/make_gui): every gui_ and rest_ picture the game
// scene asks for exists in the generated Gui folder as a readable PNG, so none falls back to a
// flat rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "battle/CharacterControl.h"
#include "campaign/GUIRest.h"
#include "campaign/GameLoop.h"
#include "campaign/LootPlace.h"
#include "localisation/LNG.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "scene/GameScene.h"

namespace
{
const std::string c_guiFolder = std::string(SKIRMORA_GENERATED_ASSETS) + "/Gui/";

bool IsInterfaceArt(const std::string& a_sprite)
{
    return a_sprite.rfind("gui_", 0) == 0 || a_sprite.rfind("rest_", 0) == 0;
}

// Every interface sprite name the scene holds: on its sprite views (templates included) and in
// the lists that components swap in later (health icons, stars, health bars, place pictures).
std::set<std::string> SceneArtNames()
{
    Prefs::Use(std::make_shared<MemoryPrefStore>());
    LNG::Init("en");
    Random::InitState(1);
    Scene scene;
    GameScene::Build(scene);
    std::set<std::string> names;
    auto add = [&](const std::string& a_sprite)
    {
        if (IsInterfaceArt(a_sprite)) names.insert(a_sprite);
    };
    scene.Walk(
        [&](SceneObject& a_object)
        {
            if (const SpriteView* view = a_object.GetComponent<SpriteView>()) add(view->m_sprite);
            if (const CharacterControl* fighter = a_object.GetComponent<CharacterControl>())
                for (const std::string& s : fighter->m_hpBarSprites)
                    add(s);
            if (const GUIRest* rest = a_object.GetComponent<GUIRest>())
                for (const LootPlace& place : rest->m_places)
                    add(place.look);
            if (const GameLoop* loop = a_object.GetComponent<GameLoop>())
            {
                for (const std::string& s : loop->m_hpSprites)
                    add(s);
                for (const std::string& s : loop->m_starSprites)
                    add(s);
            }
            return true;
        });
    return names;
}

struct PngSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size from the PNG header; 0 x 0 when the file is missing or is no PNG.
PngSize ReadPngSize(const std::string& a_path)
{
    std::ifstream in(a_path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[i] != signature[i]) return {};
    if (std::string(reinterpret_cast<const char*>(head + 12), 4) != "IHDR") return {};
    auto word = [&](int a_at)
    {
        return static_cast<uint32_t>(head[a_at]) << 24 | static_cast<uint32_t>(head[a_at + 1]) << 16 |
               static_cast<uint32_t>(head[a_at + 2]) << 8 | static_cast<uint32_t>(head[a_at + 3]);
    };
    return {word(16), word(20)};
}
} // namespace

TEST(GuiArt, EveryInterfaceSpriteOfTheSceneIsDrawn)
{
    const std::set<std::string> names = SceneArtNames();
    // Each place the names come from was reached: sprite views, health bars, rest pictures, lists.
    for (const char* expected :
         {"gui_map", "gui_panel", "gui_hpbar_3", "rest_place_5", "gui_hp_dead", "gui_stars_5"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    for (const std::string& name : names)
    {
        const PngSize size = ReadPngSize(c_guiFolder + name + ".png");
        EXPECT_GT(size.width, 0u) << name << " is missing from " << c_guiFolder;
        EXPECT_GT(size.height, 0u) << name;
    }
}

TEST(GuiArt, TheSectorMapIsSquareSoItsCellsMeetTheGrid)
{
    // The map's grid is laid over the picture 8 x 8; a picture out of square would shift the cells.
    const PngSize map = ReadPngSize(c_guiFolder + "gui_map.png");
    ASSERT_GT(map.width, 0u);
    EXPECT_EQ(map.width, map.height);
    EXPECT_EQ(map.width % 8, 0u);
}
