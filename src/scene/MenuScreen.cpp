#include "scene/MenuScreen.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "BuildSettings.h"
#include "campaign/GUIMainMenu.h"
#include "localisation/LNG.h"
#include "localisation/LNGText.h"
#include "platform/BoxCollider.h"
#include "platform/ClickHandler.h"
#include "platform/MeshText.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "presentation/GUI3dButton.h"
#include "presentation/WatchBestRun.h"
#include "presentation/GUI3dText.h"
#include "presentation/Weblink.h"
#include "scene/CameraViews.h"
#include "scene/LinkLineFit.h"
#include "scene/MenuCardFit.h"
#include "scene/SceneLayers.h"
#include "scene/SceneParts.h"
#include "scene/SettingsPage.h"
#include "scene/TransferPanel.h"

namespace
{
// Layout in world units relative to the menu view's centre; the screen is 56.25 x 100.
constexpr float c_titleY = 41;
constexpr float c_titleSize = 8;
constexpr float c_captionY = 31;
constexpr float c_cardY = -4;
const Vec2 c_cardSize{50, 60};

// A fixed label of the menu: object name, language key, position, size, colour, alignment.
struct MenuLabel
{
    const char* name;
    const char* key;
    Vec3 pos;
    float fontSize;
    Vec2 box;
    Color color;
    TextAlign align;
};

constexpr MenuLabel c_labels[] = {
    {"menu_credits", "GAME_BY", {0, -44, 0}, 2.3f, {50, 2.8f}, MenuScreen::c_dim, TextAlign::eCenter},
};

// A main page button bound to a menu handler: object name (= handler name), caption key, place,
// whether it needs a running campaign (the group m_btnsIngame), and its face.
struct MenuButton
{
    const char* name;
    const char* key;
    void (GUIMainMenu::*handler)();
    float y;
    bool ingame;
    bool primary;
};

constexpr MenuButton c_mainButtons[] = {
    {"BtnResume", "RESUME", &GUIMainMenu::BtnResume, 19, true, true},
    {"BtnSaveGame", "SAVE_GAME", &GUIMainMenu::BtnSaveGame, 11, true, false},
    {"BtnNewGame", "NEW_GAME", &GUIMainMenu::BtnNewGame, 3, false, false},
    {"BtnLoadGame", "LOAD_GAME", &GUIMainMenu::BtnLoadGame, -5, false, false},
    {"BtnSettings", "SETTINGS", &GUIMainMenu::BtnSettings, -13, false, false},
    {"BtnAchievements", "ACHIEVEMENTS", &GUIMainMenu::BtnAchievements, -21, false, false},
    {"BtnExit", "EXIT", &GUIMainMenu::BtnExit, -29, false, false},
};
const Vec2 c_mainButtonSize{36, 6};
constexpr float c_ingameBlock = 16; // Resume and Save: two buttons 8 apart
constexpr float c_mainButtonFont = 2.8f;

// A slot's caption takes two lines (date, then day, soldiers and sectors) clear of its frame.
constexpr float c_slotTopY = 19;
constexpr float c_slotStep = 7.6f;
const Vec2 c_slotSize{44, 7};
constexpr float c_slotFont = 2.3f;
constexpr Color c_autosaveFace{0.20f, 0.24f, 0.28f, 1};

// Statistics: ten caption lines; the nine values start at the captions' second line. Both labels
// span the card (captions from its left, values to its right), so that no line wraps; at this size
// the longest caption and value of every language keep a gap between them.
constexpr float c_statsFont = 2.3f;
constexpr float c_statsY = -4;
const Vec2 c_statsBox{45, 10 * c_statsFont};
constexpr float c_watchY = c_statsY - 5 * c_statsFont - 7; // the best run's replay button, under the values

// The link line under the main page: the left half opens the about page, the right the privacy one.
constexpr float c_linksY = -38.5f;
constexpr float c_linksFont = 2.3f;
const Vec2 c_linkSize{22, 6};
constexpr Color c_link{0.80f, 0.53f, 0.0f, 1};

const Vec3 c_closePos{23.5f, 45, 0};
const Vec2 c_closeSize{6.5f, 6.5f};

constexpr float c_footerY = -47.6f;

constexpr float c_aboutTop = 19; // the imprint hangs from here; the link and the button follow it
constexpr float c_aboutFont = 2.5f;
// The longest privacy text (German) fills the room from under the caption down to its link.
// The footer gives way to it.
constexpr float c_privacyRoom = 61;
constexpr float c_privacyTextY = 28.0f - c_privacyRoom / 2; // from under the caption
constexpr float c_privacyFont = 2.2f;
constexpr float c_privacyLinkY = -36.3f;
constexpr float c_privacyAboutY = -43;
const Vec2 c_webLinkSize{44, 6};
constexpr float c_webLinkFont = 2.2f;

TextLabel* AddLabel(Scene& a_scene, const MenuLabel& a_label, SceneObject* a_parent)
{
    TextLabel* label =
        SceneParts::Label(a_scene, a_label.name, a_parent, "", a_label.pos, a_label.fontSize, a_label.box);
    label->m_color = a_label.color;
    label->m_alignment = a_label.align;
    label->GetObject().AddComponent<LNGText>()->m_lngKey = a_label.key;
    return label;
}

void BuildMainPage(Scene& a_scene, SceneObject* a_page, GUIMainMenu* a_menu)
{
    SceneObject* ingame = a_scene.CreateObject("menu_ingame_buttons", a_page);
    for (const MenuButton& b : c_mainButtons)
    {
        SceneObject* parent = b.ingame ? ingame : a_page;
        SceneObject* button = MenuScreen::TextButton(
            a_scene, b.name, parent, b.key, {0, b.y, 0}, c_mainButtonSize,
            b.primary ? MenuScreen::c_buttonPrimary : MenuScreen::c_buttonFace, c_mainButtonFont);
        if (a_menu) MenuScreen::Bind(*button, *a_menu, b.handler);
    }
    if (a_menu) a_menu->m_btnsIngame = ingame->GetHandle();

    // The links are reported by the 3D button layer and dispatched by the menu's late update.
    TextLabel* links = SceneParts::Label(a_scene, "menu_links", a_page, "", {0, c_linksY, 0}, c_linksFont,
                                         {50, c_linksFont * 1.5f});
    links->m_color = c_link;
    links->GetObject().AddComponent<LNGText>()->m_lngKey = "ABOUT_LEGAL_PRIVACY_POLICY";
    SceneObject* areas[2] = {};
    int n = 0;
    for (const auto& [name, x] : {std::pair<const char*, float>{"_btn_legal", -c_linkSize.x / 2},
                                  std::pair<const char*, float>{"_btn_privacy", c_linkSize.x / 2}})
    {
        SceneObject* link = a_scene.CreateObject(name, a_page);
        link->SetLocalPosition({x, c_linksY, 0});
        link->SetLayer(SceneLayers::c_ui);
        link->AddComponent<BoxCollider>()->m_size = {c_linkSize.x, c_linkSize.y, 0.2f};
        areas[n++] = link;
    }
    // The halves of the line differ in length by language: the tap areas follow the words.
    auto* fit = links->GetObject().AddComponent<LinkLineFit>();
    fit->m_line = links->GetObject().GetComponentHandle<TextLabel>();
    fit->m_left = areas[0]->GetHandle();
    fit->m_right = areas[1]->GetHandle();
    fit->m_height = c_linkSize.y;
}

void BuildSlotPage(Scene& a_scene, SceneObject* a_page, GUIMainMenu* a_menu)
{
    // Each slot is one label; its place among the page's labels is its slot number.
    for (int slot = 0; slot < MenuScreen::c_slotCount; ++slot)
    {
        const std::string name = "BtnLoadSaveGame_" + std::to_string(slot);
        SceneObject* button = MenuScreen::TextButton(
            a_scene, name, a_page, "", {0, c_slotTopY - c_slotStep * static_cast<float>(slot), 0}, c_slotSize,
            slot == 0 ? c_autosaveFace : MenuScreen::c_buttonFace, c_slotFont);
        TextLabel* label = button->AddComponent<TextLabel>();
        label->m_fontSize = c_slotFont;
        label->m_boxSize = MenuScreen::CaptionBox(c_slotSize);
        label->m_alignment = TextAlign::eCenter;
        label->m_color = slot == 0 ? MenuScreen::c_gold : MenuScreen::c_text;
        label->m_sortingOrder = 2;
        if (!a_menu) continue;
        Handle<GUIMainMenu> menu = a_menu->GetObject().GetComponentHandle<GUIMainMenu>();
        button->GetComponent<ClickHandler>()->m_onClick = [menu, slot]
        {
            if (GUIMainMenu* m = menu.Get()) m->BtnLoadSaveGame(slot);
        };
    }
}

TextLabel* BuildStatsPage(Scene& a_scene, SceneObject* a_page)
{
    TextLabel* captions =
        SceneParts::Label(a_scene, "stats_captions", a_page, "", {0, c_statsY, 0}, c_statsFont, c_statsBox);
    captions->m_alignment = TextAlign::eLeft;
    captions->m_color = MenuScreen::c_dim;
    captions->GetObject().AddComponent<LNGText>()->m_lngKey = "ACHIEVEMENTS_CAPTIONS";
    // Nine value lines against ten caption lines: centred half a line lower, they start one line down.
    TextLabel* values = SceneParts::Label(a_scene, "stats_values", a_page, "",
                                          {0, c_statsY - c_statsFont / 2, 0}, c_statsFont, c_statsBox);
    values->m_alignment = TextAlign::eRight;
    values->m_color = MenuScreen::c_text;
    return values;
}

void BuildTextPage(Scene& a_scene, SceneObject* a_page, const char* a_name, const char* a_key, float a_y,
                   float a_fontSize, TextAlign a_align, float a_room)
{
    TextLabel* text = SceneParts::Label(a_scene, a_name, a_page, "", {0, a_y, 0}, a_fontSize, {51, a_room});
    text->m_alignment = a_align;
    text->m_color = MenuScreen::c_text;
    text->GetObject().AddComponent<LNGText>()->m_lngKey = a_key;
}

// Half the imprint's height: a deployment's settings give it more or fewer lines (the same in every
// language), and the card fits around them.
float ImprintHalfHeight()
{
    const std::string imprint = LNG::Get("ABOUT_CONTENT");
    const float lines = 1.0f + static_cast<float>(std::count(imprint.begin(), imprint.end(), '\n'));
    return lines * c_aboutFont / 2;
}

// A button that opens one of the maker's pages in the browser; its caption is the address itself.
void BuildWebLink(Scene& a_scene, SceneObject* a_page, const char* a_name, const char* a_url, float a_y)
{
    SceneObject* button = MenuScreen::TextButton(a_scene, a_name, a_page, "", {0, a_y, 0}, c_webLinkSize,
                                                 MenuScreen::c_card, 1);
    TextLabel* caption =
        SceneParts::Label(a_scene, std::string(a_name) + "_text", button, a_url, {0, 0, -0.1f}, c_webLinkFont,
                          MenuScreen::CaptionBox(c_webLinkSize));
    caption->m_color = c_link;
    caption->m_underline = true;
    caption->m_sortingOrder = 2;
    button->AddComponent<Weblink>()->m_url = a_url;
}

// The game's name, the same in every language: a 3D label with a drop shadow, its key looked up once.
void BuildTitle(Scene& a_scene, SceneObject* a_root)
{
    SceneObject* title = a_scene.CreateObject("menu_title", a_root);
    title->SetLocalPosition({0, c_titleY, 0});
    MeshText* text = title->AddComponent<MeshText>();
    text->m_characterSize = c_titleSize;
    text->m_sortingOrder = 3;
    auto* label = title->AddComponent<GUI3dText>();
    label->m_LNGkey = "GAME_TITLE";
    label->m_color = MenuScreen::c_gold;
    label->m_dropShadow = true;
    label->m_shadowColor = {0, 0, 0, 0.7f};
    label->m_shadowOffset = {0.35f, -0.45f, 0.05f};
    label->m_changePosOnRatioChange = false; // as every button: the layout is made for the screen
}

SceneObject* BuildCloseButton(Scene& a_scene, SceneObject* a_root, GUIMainMenu* a_menu)
{
    SceneObject* close = MenuScreen::TextButton(a_scene, "BtnCloseLoadSaveSettingsAbout", a_root, "",
                                                c_closePos, c_closeSize, MenuScreen::c_buttonDanger, 1);
    // A cross of two bars: the button closes a page, or the game from the main page.
    for (float angle : {45.0f, -45.0f})
    {
        SceneObject* bar = SceneParts::Sprite(a_scene, "close_bar", close, "gui_bar", {0, 0, -0.05f},
                                              {c_closeSize.x * 0.7f, 0.7f}, "UI", 2);
        bar->SetLocalEulerAngles({0, 0, angle});
        bar->GetComponent<SpriteView>()->m_color = MenuScreen::c_text;
    }
    if (a_menu) MenuScreen::Bind(*close, *a_menu, &GUIMainMenu::BtnCloseLoadSaveSettingsAbout);
    return close;
}

void BuildMenu(Scene& a_scene, GUIMainMenu* a_menu, bool a_showLog)
{
    const Vec3 centre{CameraViews::c_menu.x, CameraViews::c_menu.y, 0};
    SceneObject* root = a_scene.CreateObject("MenuScreen");
    root->SetPosition(centre);

    SceneParts::Panel(a_scene, "menu_background", root, {0, 0, 2},
                      SceneParts::FullBleed(CameraViews::c_orthoSize), MenuScreen::c_background)
        ->GetComponent<SpriteView>()
        ->m_sortingOrder = 0;
    SceneObject* card =
        SceneParts::Panel(a_scene, "menu_card", root, {0, c_cardY, 1}, c_cardSize, MenuScreen::c_card);
    for (const MenuLabel& l : c_labels)
        AddLabel(a_scene, l, root);
    BuildTitle(a_scene, root);

    TextLabel* caption = SceneParts::Label(a_scene, "menu_caption", root, "", {0, c_captionY, 0}, 4.2f,
                                           {50, 4.6f}); // no room to grow into the page
    caption->m_color = MenuScreen::c_text;
    caption->GetObject().AddComponent<LNGText>()->m_lngKey = "MAIN_MENU";
    SceneParts::Panel(a_scene, "menu_caption_rule", root, {0, c_captionY - 3.3f, 0.5f}, {30, 0.25f},
                      MenuScreen::c_gold)
        ->GetComponent<SpriteView>()
        ->m_sortingOrder = 2;

    // The pages lie on the card; their contents are placed relative to the view's centre too.
    auto page = [&](const char* a_name) { return a_scene.CreateObject(a_name, root); };
    SceneObject* mainPage = page("main_page");
    BuildMainPage(a_scene, mainPage, a_menu);
    SceneObject* slotPage = page("load_save_page");
    BuildSlotPage(a_scene, slotPage, a_menu);
    SceneObject* settingsPage = page("settings_page");
    SettingsPage::Build(a_scene, settingsPage);
    SceneObject* statsPage = page("achievements_page");
    TextLabel* stats = BuildStatsPage(a_scene, statsPage);
    MenuScreen::WatchBestRunButton(a_scene, statsPage, {0, c_watchY, 0}, nullptr);
    SceneObject* aboutPage = page("about_page");
    const float imprintHalf = ImprintHalfHeight();
    const float aboutLinkY = c_aboutTop - 2 * imprintHalf - 4;
    const float aboutButtonY = aboutLinkY - 7;
    // The imprint's box is its own height: a larger text size cannot grow it into the link.
    BuildTextPage(a_scene, aboutPage, "about_text", "ABOUT_CONTENT", c_aboutTop - imprintHalf, c_aboutFont,
                  TextAlign::eCenter, 2 * imprintHalf);
    SceneObject* toPrivacy =
        MenuScreen::TextButton(a_scene, "BtnPrivacyPolicy", aboutPage, "PRIVACY_POLICY", {0, aboutButtonY, 0},
                               {30, 6}, MenuScreen::c_buttonFace, 2.6f);
    BuildWebLink(a_scene, aboutPage, "link_website", BuildSettings::c_makerWebsite, aboutLinkY);
    SceneObject* privacyPage = page("privacy_page");
    BuildTextPage(a_scene, privacyPage, "privacy_text", "PRIVACY_CONTENT", c_privacyTextY, c_privacyFont,
                  TextAlign::eLeft, c_privacyRoom);
    BuildWebLink(a_scene, privacyPage, "link_privacy", BuildSettings::c_privacyUrl, c_privacyLinkY);
    SceneObject* toAbout =
        MenuScreen::TextButton(a_scene, "BtnAbout", privacyPage, "ABOUT", {0, c_privacyAboutY, 0}, {30, 6},
                               MenuScreen::c_buttonFace, 2.6f);

    SceneObject* close = BuildCloseButton(a_scene, root, a_menu);

    auto* fit = root->AddComponent<MenuCardFit>();
    fit->m_card = card->GetHandle();
    fit->m_mainPage = mainPage->GetHandle();
    if (SceneObject* ingame = mainPage->FindChild("menu_ingame_buttons"))
        fit->m_ingameButtons = ingame->GetHandle();
    fit->m_ingameHeight = c_ingameBlock;
    for (const auto& [pageRoot, top, bottom] :
         {std::tuple<SceneObject*, float, float>{mainPage, c_cardY + c_cardSize.y / 2,
                                                 c_cardY - c_cardSize.y / 2},
          {slotPage, 24, -32},
          {settingsPage, 25, TransferPanel::c_rowsBottom},
          {statsPage, c_statsY + c_statsBox.y / 2 + 4, c_watchY - 7},
          {aboutPage, c_aboutTop + 4.5f, aboutButtonY - 5},
          {privacyPage, c_cardY + c_cardSize.y / 2, c_privacyAboutY - 4}})
        fit->m_pages.push_back({pageRoot->GetHandle(), top, bottom});

    TextLabel* version =
        SceneParts::Label(a_scene, "menu_version", root, "", {14, c_footerY, 0}, 2.3f, {26, 2.8f});
    version->m_alignment = TextAlign::eRight;
    version->m_color = MenuScreen::c_dim;
    fit->m_fullHeightPage = privacyPage->GetHandle();
    fit->m_footer.push_back(version->GetObject().GetHandle());
    if (SceneObject* credits = root->FindChild("menu_credits")) fit->m_footer.push_back(credits->GetHandle());
    // The log display for developers: small and faint in the corner; the newest line is on top.
    TextLabel* debug = nullptr;
    if (a_showLog)
    {
        debug = SceneParts::Label(a_scene, "menu_debug_text", root, "", {-13, c_footerY, 0}, 1.0f, {28, 2});
        debug->m_alignment = TextAlign::eLeft;
        debug->m_color = {0.5f, 0.52f, 0.58f, 0.6f};
    }

    if (!a_menu) return;
    MenuScreen::Bind(*toPrivacy, *a_menu, &GUIMainMenu::BtnPrivacyPolicy);
    MenuScreen::Bind(*toAbout, *a_menu, &GUIMainMenu::BtnAbout);
    a_menu->m_stdMenuCaption = caption->GetObject().GetComponentHandle<TextLabel>();
    a_menu->m_mainMenuButtons = mainPage->GetHandle();
    a_menu->m_loadSaveButtons = slotPage->GetHandle();
    a_menu->m_settingsParent = settingsPage->GetHandle();
    a_menu->m_achievementsParent = statsPage->GetHandle();
    a_menu->m_aboutParent = aboutPage->GetHandle();
    a_menu->m_privacyParent = privacyPage->GetHandle();
    a_menu->m_achievementsStatsTxt = stats->GetObject().GetComponentHandle<TextLabel>();
    a_menu->m_closeBtn = close->GetHandle();
    a_menu->m_versionTxt = version->GetObject().GetComponentHandle<TextLabel>();
    if (debug) a_menu->m_debugText = debug->GetObject().GetComponentHandle<TextLabel>();
}
} // namespace

void MenuScreen::Build(Scene& a_scene, GUIMainMenu& a_menu, bool a_showLog)
{
    BuildMenu(a_scene, &a_menu, a_showLog);
}

void MenuScreen::Bind(SceneObject& a_button, GUIMainMenu& a_menu, void (GUIMainMenu::*a_handler)())
{
    ClickHandler* click = a_button.GetComponent<ClickHandler>();
    if (!click) click = a_button.AddComponent<ClickHandler>();
    click->m_handlerName = a_button.GetName();
    Handle<GUIMainMenu> menu = a_menu.GetObject().GetComponentHandle<GUIMainMenu>();
    click->m_onClick = [menu, a_handler]
    {
        if (GUIMainMenu* m = menu.Get()) (m->*a_handler)();
    };
}

void MenuScreen::WatchBestRunButton(Scene& a_scene, SceneObject* a_parent, const Vec3& a_pos,
                                    SceneObject* a_showWith)
{
    SceneObject* button = TextButton(a_scene, "BtnWatchBestRun", a_parent, "WATCH_BEST_RUN", a_pos, {30, 6},
                                     c_buttonFace, 2.6f);
    button->SetActive(false);
    auto* watch = a_parent->AddComponent<WatchBestRun>();
    watch->m_button = button->GetHandle();
    if (a_showWith)
    {
        watch->m_showWith = a_showWith->GetHandle();
        watch->m_withOther = true;
    }
    Handle<WatchBestRun> handle = a_parent->GetComponentHandle<WatchBestRun>();
    button->GetComponent<ClickHandler>()->m_onClick = [handle]
    {
        if (WatchBestRun* w = handle.Get()) w->BtnWatchBestRun();
    };
}

SceneObject* MenuScreen::TextButton(Scene& a_scene, const std::string& a_name, SceneObject* a_parent,
                                    const std::string& a_lngKey, const Vec3& a_localPos, const Vec2& a_size,
                                    const Color& a_face, float a_fontSize)
{
    SceneObject* button =
        SceneParts::Button(a_scene, a_name, a_parent, "gui_button", a_localPos, a_size, SceneLayers::c_ui);
    SpriteView* face = button->GetComponent<SpriteView>();
    face->m_color = a_face;
    face->m_sortingOrder = 1;
    SceneObject* edge = SceneParts::Sprite(a_scene, a_name + "_edge", button, "gui_button_edge",
                                           {0, 0, 0.05f}, {a_size.x + 0.6f, a_size.y + 0.6f}, "UI", 0);
    edge->GetComponent<SpriteView>()->m_color = c_buttonEdge;
    // A short pop when pressed; the layout is made for 9:16 and stays put on other screens.
    GUI3dButton* pop = button->AddComponent<GUI3dButton>();
    pop->m_clickAnimSize = 1.06f;
    pop->m_changePosOnRatioChange = false;
    if (a_lngKey.empty()) return button;
    TextLabel* caption = SceneParts::Label(a_scene, a_name + "_text", button, "", {0, 0, -0.1f}, a_fontSize,
                                           CaptionBox(a_size));
    caption->m_color = c_text;
    caption->m_sortingOrder = 2;
    caption->GetObject().AddComponent<LNGText>()->m_lngKey = a_lngKey;
    return button;
}
