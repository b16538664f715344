/*
 * Runs one rest from opening to closing, driven by two stored engine times. Show keeps the sector
 * and has ActivatePlaces draw a place kind for each view, and LateUpdate turns a click on a named
 * button into BtnClick. The pick sets m_displayTime; when Update sees it due, DisplayNewThings
 * lets GameLoop roll the findings, puts copies of them into the scene and sets m_hideTime, after
 * which Hide clears up. m_btnPressedIndex ties these steps together: -1 means a pick is still
 * open, and any other value locks the buttons until places are activated or closed again.
 */
#include "campaign/GUIRest.h"

#include <algorithm>
#include <string>

#include "battle/CharAnim.h"
#include "battle/CharacterControl.h"
#include "campaign/GameLoop.h"
#include "localisation/LNG.h"
#include "localisation/LNGText.h"
#include "platform/Log.h"
#include "platform/MeshText.h"
#include "platform/NumberFormat.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "platform/Utf8.h"
#include "presentation/AnimBox.h"
#include "presentation/AudioBox.h"
#include "presentation/GUI3dMaster.h"
#include "presentation/SteamStuff.h"

namespace
{
// All of these count in seconds of engine time. For a pick at 10.0 the place shakes until 11.5,
// the findings appear at 12.0, and the screen closes at 15.0 if something was found or at 14.0 if
// not.
constexpr float c_shakeDuration = 1.5f;
constexpr double c_findingsDelay = 2.0;
constexpr double c_closeDelayFound = 3.0;
constexpr double c_closeDelayNothing = 2.0;
// Findings start one unit below the place and hop out of it: recruits to the right, items to the left.
const Vec3 c_findingsOffset{0, 1, 0};
const Vec3 c_recruitHop{1, 0, 0};
const Vec3 c_itemHop{-1, 0, 0};
const Vec3 c_hopUp{0, -1, 0}; // the hop adds h0 - h1 along this axis, so this points up the screen
constexpr float c_hopSpeed = 3;
constexpr float c_hopHeight = 1;
constexpr float c_itemScale = 0.08f;
constexpr const char* c_recruitName = "rest_recruit";
// A place list with a picture left to show ends its draw almost surely; this only stops a runaway.
constexpr int c_maxDrawsPerView = 10000;

// The caption and the later roll both go through this function and LootChance, so the number shown
// and the number rolled against come from one formula. Without a sector the chance is 0.
int RecruitChance(const LootPlace& a_place, const MapSquare* a_sector)
{
    return a_sector ? GUIRest::GetChance(a_place.recruitMultip, a_sector->m_recruitChance) : 0;
}

int LootChance(const LootPlace& a_place, const MapSquare* a_sector)
{
    return a_sector ? GUIRest::GetChance(a_place.lootMultip, a_sector->m_lootChance) : 0;
}

// Collects the components first and removes them afterwards, so the tree is not changed while it
// is being searched.
template <class T> void RemoveAllInTree(SceneObject& a_root)
{
    std::vector<T*> found;
    a_root.GetComponentsInChildren<T>(found, true);
    for (T* c : found)
        c->GetObject().RemoveComponent(c);
}
} // namespace

int GUIRest::GetChance(float a_multip, int32_t a_sectorChance)
{
    // Step by step in float: 0.7 * 15 is 10.5 in float and rounds up to 11 (a double gives 10).
    const float scaled = a_multip * static_cast<float>(a_sectorChance);
    const float rounded = scaled + 0.5f;
    // The test is negated because every comparison with NaN is false, so NaN lands here too and
    // gives 100. A factor of 2 on a chance of 60 makes 120.5 and also returns here, while 1.5 on
    // 30 makes 45.5 and is cut to 45 below.
    if (!(rounded < 101.0f)) return 100; // also keeps NaN and huge values away from the int conversion
    if (!(rounded > -1e9f)) return -1000000000;
    return std::min(100, static_cast<int>(rounded));
}

void GUIRest::Start()
{
    Scene& scene = GetScene();
    m_gameLoop = scene.FindComponentHandle<GameLoop>();
    SceneObject* canvas = GetObject().FindDescendant(c_uiCanvasName);
    m_uiCanvas = canvas ? canvas->GetHandle() : Handle<SceneObject>();
    if (!canvas) Log::Warning(std::string("GUIRest: no interface layer named ") + c_uiCanvasName);
    m_audioBox = scene.FindComponentHandle<AudioBox>();
    m_steam = scene.FindComponentHandle<SteamStuff>();
    m_guiMaster = scene.FindComponentHandle<GUI3dMaster>();

    if (m_places.empty())
        Log::Warning("GUIRest: no place kinds; the places open without pictures");
    else
    {
        std::vector<std::string> looks;
        for (const LootPlace& p : m_places)
            if (std::find(looks.begin(), looks.end(), p.look) == looks.end()) looks.push_back(p.look);
        // DrawPlace compares pictures, not kinds, so two kinds with the same look count once here.
        if (looks.size() < m_placeRenderers.size())
            Log::Warning("GUIRest: " + std::to_string(looks.size()) + " place pictures for " +
                         std::to_string(m_placeRenderers.size()) + " place views; some will repeat");
    }
    if (m_btnAnims.empty()) Log::Warning("GUIRest: no place buttons; no place can be picked");
    // Has to come after the handles are looked up, since Hide reaches the interface layer through
    // m_uiCanvas.
    Hide();
}

void GUIRest::Update()
{
    const double now = GetScene().GetTime().time;
    // The small tolerance lets a time that rounding left a hair short of the target still count as
    // due. The stored time is cleared before the call so that the findings are rolled once per
    // pick.
    if (m_displayTime != 0 && now + 1e-9 >= m_displayTime)
    {
        m_displayTime = 0;
        DisplayNewThings();
    }
    // DisplayNewThings may just have set this time, but it lies at least two seconds ahead, so the
    // findings and the closing do not fall into the same frame.
    if (m_hideTime != 0 && now + 1e-9 >= m_hideTime)
    {
        m_hideTime = 0;
        Hide();
    }
}

void GUIRest::LateUpdate()
{
    // BtnClick does not look at m_isActive itself, so this test is what keeps a button of the
    // closed screen from starting a pick.
    if (!m_isActive) return;
    const GUI3dMaster* master = m_guiMaster.Get();
    const SceneObject* clicked = master ? master->GetClickedButton() : nullptr;
    if (!clicked) return;
    for (int i = 0; i < c_placeCount; ++i)
        if (clicked->GetName() == c_btnPrefix + std::to_string(i))
        {
            BtnClick(i);
            return;
        }
}

void GUIRest::Show(MapSquareRef a_sector)
{
    if (!a_sector) Log::Warning("GUIRest: opened without a sector; every chance is 0");
    // The sector must be stored before ActivatePlaces runs, because the captions are worked out
    // from it there.
    m_playerSector = std::move(a_sector);
    // A new rest drops whatever an earlier pick still had pending.
    m_displayTime = 0;
    // A closing time left from an earlier pick would otherwise shut the newly opened screen.
    m_hideTime = 0;
    if (AudioBox* box = m_audioBox.Get()) box->Play("arrow_0", 1.0f);
    ActivatePlaces(true);
    SetUiLayer("Overlay");
}

void GUIRest::Hide()
{
    m_displayTime = 0;
    m_hideTime = 0;
    ActivatePlaces(false);
    SetUiLayer("Default");
}

// Draws again until the picture differs from those on views 0 to a_view - 1, so the views must be
// filled in rising order and m_places must not be empty. With looks A, A, B and C and A on view 0,
// view 1 repeats its draw until it hits B or C. Kinds sharing a look each keep their own share of
// the draws.
int GUIRest::DrawPlace(size_t a_view) const
{
    auto shownBefore = [&](const std::string& a_look)
    {
        for (size_t k = 0; k < a_view; ++k)
            if (const SpriteView* v = m_placeRenderers[k].Get(); v && v->m_sprite == a_look) return true;
        return false;
    };
    // With every picture already on an earlier view no draw can succeed: the first one is taken.
    const bool pictureLeft = std::any_of(m_places.begin(), m_places.end(),
                                         [&](const LootPlace& p) { return !shownBefore(p.look); });
    const int count = static_cast<int>(m_places.size());
    int r = 0;
    for (int draw = 0; draw < c_maxDrawsPerView; ++draw)
    {
        // The upper bound is exclusive, so r is a valid index. These draws come from the same
        // Random that GameLoop seeds and rolls findings with, so changing how many are made here
        // shifts the later rolls.
        r = Random::Range(0, count);
        if (!pictureLeft || !shownBefore(m_places[static_cast<size_t>(r)].look)) return r;
    }
    Log::Warning("GUIRest: gave up drawing a new picture for place view " + std::to_string(a_view));
    return r;
}

void GUIRest::ActivatePlaces(bool a_active)
{
    if (m_placeRenderers.empty()) return;
    // Set after the empty check above: with no place views the screen does not become active at
    // all.
    m_isActive = a_active;
    m_btnPressedIndex = -1;
    // Cleared on opening only, so GetPickedPlace still answers for the last rest once the screen
    // has closed.
    if (a_active) m_pickedPlaces.fill(std::nullopt);

    for (size_t i = 0; i < m_placeRenderers.size(); ++i)
    {
        SpriteView* view = m_placeRenderers[i].Get();
        if (view) view->GetObject().SetActive(a_active);
        if (i < m_btnAnims.size())
            if (AnimBox* anim = m_btnAnims[i].Get()) anim->ChangePos(a_active ? "show" : "hide");

        if (!a_active)
        {
            // The first pass of the loop destroys everything shown and empties the list; later
            // passes find nothing left. The handles are resolved first because an object may
            // already be gone.
            for (const Handle<SceneObject>& h : m_trash)
                if (SceneObject* o = h.Get()) GetScene().Destroy(o);
            m_trash.clear();
            continue;
        }
        if (m_places.empty()) continue;

        const int r = DrawPlace(i);
        const LootPlace& place = m_places[static_cast<size_t>(r)];
        // Must be set before the next pass, as DrawPlace reads the pictures of earlier views from
        // here.
        if (view) view->m_sprite = place.look;
        if (i < m_btnCaptions.size())
            if (TextLabel* caption = m_btnCaptions[i].Get())
            {
                const std::string recruit = NumberFormat::Int(RecruitChance(place, m_playerSector.get()));
                const std::string loot = NumberFormat::Int(LootChance(place, m_playerSector.get()));
                // {0} takes the recruit chance and {1} the loot chance, the reverse of the
                // argument order of LootAndRecruit.
                const std::string withRecruit = Utf8::ReplaceAll(LNG::Get("REST_GUI_BTN"), "{0}", recruit);
                caption->m_text = Utf8::ReplaceAll(withRecruit, "{1}", loot);
            }
        // Keeps a copy of the drawn kind, from which DisplayNewThings works out the chances again.
        // A view beyond c_placeCount gets a picture and perhaps a caption, but has no entry here
        // and cannot be picked.
        if (i < m_pickedPlaces.size()) m_pickedPlaces[i] = place;
    }
}

void GUIRest::BtnClick(int a_index)
{
    // The first pick locks out further ones by leaving m_btnPressedIndex at something other than
    // -1. An index out of range is turned away before that, so a proper pick can still follow.
    if (m_btnAnims.empty() || m_btnPressedIndex != -1) return;
    if (a_index < 0 || a_index >= c_placeCount)
    {
        Log::Warning("GUIRest: no place button " + std::to_string(a_index));
        return;
    }
    m_btnPressedIndex = a_index;
    if (AudioBox* box = m_audioBox.Get())
    {
        box->Play("arrow_1", 1.0f);
        box->Play("dice", 1.0f);
    }
    for (const Handle<AnimBox>& h : m_btnAnims)
        if (AnimBox* anim = h.Get()) anim->ChangePos("hide");

    const double now = GetScene().GetTime().time;
    const size_t index = static_cast<size_t>(a_index);
    // The shake is optional: a missing view or a view without an AnimBox skips it, and the
    // findings still come at their time.
    if (index < m_placeRenderers.size())
        if (SpriteView* view = m_placeRenderers[index].Get())
            if (AnimBox* shaker = view->GetObject().GetComponent<AnimBox>())
                shaker->m_shakeEndTime = static_cast<float>(now) + c_shakeDuration;
    m_displayTime = now + c_findingsDelay;
}

// Past the first guard a closing time is set on every path, including those that only log a
// warning, so the screen cannot stay open with its buttons locked.
void GUIRest::DisplayNewThings()
{
    if (m_btnPressedIndex < 0 || m_btnPressedIndex >= c_placeCount)
    {
        Log::Warning("GUIRest: findings asked for without a picked place");
        return;
    }
    const size_t index = static_cast<size_t>(m_btnPressedIndex);
    const std::optional<LootPlace>& picked = m_pickedPlaces[index];
    GameLoop* loop = m_gameLoop.Get();
    int found = 0;
    if (!picked)
        Log::Warning("GUIRest: place " + std::to_string(index) + " shows no place kind; nothing to find");
    else if (!loop)
        Log::Warning("GUIRest: no campaign state to roll the findings");
    else
    {
        // Both chances must be read before LootAndRecruit, which ends by consuming the squad's
        // sector on the map.
        const int loot = LootChance(*picked, m_playerSector.get());
        const int recruit = RecruitChance(*picked, m_playerSector.get());
        loop->LootAndRecruit(loot, recruit);

        // Without a view for the picked place the findings start from this object's own position.
        const SpriteView* view = index < m_placeRenderers.size() ? m_placeRenderers[index].Get() : nullptr;
        const Vec3 at =
            (view ? view->GetObject().GetPosition() : GetObject().GetPosition()) - c_findingsOffset;
        if (loop->GetNewRecruit())
        {
            ShowRecruit(at);
            found = 1;
        }
        if (loop->GetNewItem())
        {
            ShowItem(at);
            found += 1;
            // Reaches 2 only when the recruit above was counted as well. Counting follows what
            // GameLoop reports, so a find still counts when its figure or row could not be made.
            if (found == 2)
                if (SteamStuff* steam = m_steam.Get()) steam->UnlockAchievement("HAPPY_BUNNY");
        }
    }
    if (AudioBox* box = m_audioBox.Get()) box->Play(found >= 1 ? "boing" : "boing2", 0.5f);
    m_hideTime = GetScene().GetTime().time + (found >= 1 ? c_closeDelayFound : c_closeDelayNothing);
}

void GUIRest::ShowRecruit(const Vec3& a_at)
{
    const SceneObject* soldierTemplate = m_soldierTemplate.Get();
    const GameLoop* loop = m_gameLoop.Get();
    if (!soldierTemplate || !loop)
    {
        Log::Warning("GUIRest: no soldier template to show the new recruit");
        return;
    }
    SceneObject* copy = GetScene().Instantiate(*soldierTemplate, nullptr, c_recruitName);
    // Shows the copy even if the template is kept inactive in the scene.
    copy->SetActive(true);
    copy->SetPosition(a_at);
    if (CharAnim* anim = copy->GetComponent<CharAnim>()) anim->SetLookAndItems(loop->GetNewRecruit());
    // Only a figure here: without its fighter it never joins a battle or acts.
    if (CharacterControl* fighter = copy->GetComponent<CharacterControl>()) copy->RemoveComponent(fighter);
    copy->AddComponent<AnimBox>()->Bounce(c_recruitHop, c_hopUp, c_hopSpeed, c_hopHeight);
    // Hands the copy over to the screen: ActivatePlaces destroys whatever is in m_trash on
    // closing, and a finding left out of it would stay in the scene.
    m_trash.push_back(copy->GetHandle());
}

void GUIRest::ShowItem(const Vec3& a_at)
{
    GameLoop* loop = m_gameLoop.Get();
    // A missing GameLoop and a failed spawn both end as a null row; the item is in the stock by
    // then, and only its picture is missing.
    SceneObject* row = loop ? loop->SpawnItem(loop->GetNewItem()) : nullptr;
    if (!row)
    {
        Log::Warning("GUIRest: no item row to show the found item");
        return;
    }
    row->SetPosition(a_at);
    row->SetLocalScale({c_itemScale, c_itemScale, c_itemScale});
    // The picture alone: the row's name and stats would be unreadable at this size.
    RemoveAllInTree<LNGText>(*row);
    RemoveAllInTree<TextLabel>(*row);
    RemoveAllInTree<MeshText>(*row);
    row->AddComponent<AnimBox>()->Bounce(c_itemHop, c_hopUp, c_hopSpeed, c_hopHeight);
    m_trash.push_back(row->GetHandle());
}

// Writes the layer into each sprite and label found under the canvas at this moment. One added
// while the screen is open keeps its own layer until the next Show or Hide.
void GUIRest::SetUiLayer(const std::string& a_sortingLayer)
{
    SceneObject* canvas = m_uiCanvas.Get();
    if (!canvas) return;
    std::vector<SpriteView*> views;
    canvas->GetComponentsInChildren<SpriteView>(views, true);
    for (SpriteView* v : views)
        v->m_sortingLayer = a_sortingLayer;
    std::vector<TextLabel*> labels;
    canvas->GetComponentsInChildren<TextLabel>(labels, true);
    for (TextLabel* l : labels)
        l->m_sortingLayer = a_sortingLayer;
}

// The pointer leads into m_pickedPlaces, so it must not be kept past the next opening, which
// refills the array. Null means an index out of range or a view that was given no kind.
const LootPlace* GUIRest::GetPickedPlace(int a_index) const
{
    if (a_index < 0 || a_index >= c_placeCount) return nullptr;
    const std::optional<LootPlace>& p = m_pickedPlaces[static_cast<size_t>(a_index)];
    return p ? &*p : nullptr;
}
