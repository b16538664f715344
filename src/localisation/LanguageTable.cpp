#include "localisation/LanguageTable.h"

#include "BuildSettings.h"

namespace
{
// clang-format off

// Imprint and privacy notice. The maker's details are build settings; the "%NAME%" placeholders
// are filled in when a table is built. Russian and Chinese show the English versions.
constexpr const char* c_aboutEn =
    "%MAKER_COMPANY%\n"
    "%MAKER_NAME%\n"
    "%MAKER_ADDRESS%\n"
    "Phone: %MAKER_PHONE%\n"
    "Support: %MAKER_EMAIL%\n"
    "VAT ID: %MAKER_VAT%\n"
    "\n"
    "More about us: <color=#cc8800>%MAKER_WEBSITE%</color>";

constexpr const char* c_aboutDe =
    "%MAKER_COMPANY%\n"
    "%MAKER_NAME%\n"
    "%MAKER_ADDRESS%\n"
    "Telefon: %MAKER_PHONE%\n"
    "Support: %MAKER_EMAIL%\n"
    "USt-IdNr.: %MAKER_VAT%\n"
    "\n"
    "Mehr über uns: <color=#cc8800>%MAKER_WEBSITE%</color>";

constexpr const char* c_privacyEn =
    "1. Who is responsible\n"
    "The maker of this game is responsible for the processing of your data. You find the contact "
    "details in the About/Legal menu.\n"
    "\n"
    "2. Which data is collected\n"
    "The game keeps your save games and settings on your device only. The game engine collects "
    "anonymous hardware statistics (device model, operating system, graphics hardware) to improve "
    "its software; its maker explains this on its data-protection page: "
    "<color=#cc8800>%ENGINE_PRIVACY_URL%</color>\n"
    "Adverts are shown by an advertising service that is set up not to collect personal data. "
    "When you win a campaign, its result (days, kills, deaths) is sent to our highscore server for "
    "the world ranking, without your name or any account.\n"
    "\n"
    "3. Your rights\n"
    "You have the right to have your personal data corrected, deleted or restricted in its "
    "processing. Write to us at %MAKER_EMAIL%.\n"
    "\n"
    "<color=#cc8800>Read More</color>";

constexpr const char* c_privacyDe =
    "1. Verantwortlicher\n"
    "Verantwortlich für die Verarbeitung Ihrer Daten ist der Hersteller dieses Spiels. Die "
    "Kontaktdaten finden Sie im Menü Über/Impressum.\n"
    "\n"
    "2. Welche Daten erhoben werden\n"
    "Spielstände und Einstellungen speichert das Spiel nur auf Ihrem Gerät. Die Spiel-Engine "
    "erfasst anonyme Hardware-Statistiken (Gerätemodell, Betriebssystem, Grafikhardware), um ihre "
    "Software zu verbessern; ihr Hersteller erläutert dies auf seiner Datenschutzseite: "
    "<color=#cc8800>%ENGINE_PRIVACY_URL%</color>\n"
    "Die Werbung im Spiel stammt von einem Werbedienst, der so eingerichtet ist, dass er keine "
    "personenbezogenen Daten erhebt. Wenn Sie einen Feldzug gewinnen, wird sein Ergebnis (Tage, "
    "Kills, Verluste) für die Weltrangliste an unseren Highscore-Server gesendet, ohne Ihren Namen "
    "und ohne Konto.\n"
    "\n"
    "3. Ihre Rechte\n"
    "Sie haben das Recht, Ihre personenbezogenen Daten berichtigen, löschen oder ihre Verarbeitung "
    "einschränken zu lassen. Schreiben Sie uns an %MAKER_EMAIL%.\n"
    "\n"
    "<color=#cc8800>Mehr erfahren</color>";

constexpr std::array<SharedText, LanguageTable::c_sharedKeyCount> c_sharedTexts = {{
    {"GAME_TITLE",           "Skirmora"},
    {"sword_metal",          "Sword"},
    {"spear_wood",           "Spear"},
    {"bow_wood",             "Bow"},
    {"club_wooden",          "Club"},
    {"sword_short",          "Short Sword"},
    {"knife",                "Knife"},
    {"sword_pointy",         "Pointy Sword"},
    {"hatchet",              "Hatchet"},
    {"axe",                  "Axe"},
    {"slingshot",            "Slingshot"},
    {"sword_long",           "Long Sword"},
    {"sword_thin",           "Blade"},
    {"fork",                 "Fork"},
    {"stick_pointy",         "Pointy Stick"},
    {"pan",                  "Pan"},
    {"spade",                "Spade"},
    {"shield_wood",          "Studded Shield"},
    {"shield_metal",         "Heavy Shield"},
    {"shield_wood_small",    "Light Shield"},
    {"shield_pot",           "Pot"},
    {"shield_flower",        "A Flower"},
    {"shield_log",           "Log"},
    {"shield_metal_small",   "Metal Shield"},
    {"shield_epic",          "Epic Shield"},
    {"helmet_metal",         "Light Helmet"},
    {"helmet_metal_studded", "Studded Helmet"},
    {"helmet_metal_big",     "Heavy Helmet"},
    {"helmet_straw",         "Straw Hat"},
    {"helmet_pointy",        "Pointy Helmet"},
    {"helmet_visor",         "Guard Helmet"},
    {"helmet_emperor",       "Emperor"},
    {"helmet_crusader",      "Gladiator"},
    {"MENU_CREDITS",         "Game By: %MAKER_NAME%"},
}};

// Columns: key, English, German, Russian, Chinese (Simplified). Captions that the screens fill in
// line by line keep the English line structure; "{n}" and the colour tags stay as they are.
constexpr std::array<LanguageText, LanguageTable::c_languageKeyCount> c_languageTexts = {{
    {"LOAD_SAVE_INFO_TITLE",
        "Info",
        "Info",
        "Info",
        "Info"},
    {"LOAD_SAVE_INFO",
        "You can retry any battle by loading the last save game in the menu.",
        "Du kannst jeden Kampf wiederholen, indem du im Menü den letzten Spielstand lädst.",
        "You can retry any battle by loading the last save game in the menu.",
        "You can retry any battle by loading the last save game in the menu."},
    {"END_TITLE",
        "You Liberated Varosta!",
        "Du hast Varosta befreit!",
        "Вы освободили Варосту!",
        "你解放了瓦罗斯塔！"},
    {"YOU_WON",
        "You Won!",
        "Sieg!",
        "Победа!",
        "胜利！"},
    {"YOU_LOST",
        "You Lost!",
        "Niederlage!",
        "Поражение!",
        "失败！"},
    {"DAMAGE_DONE",
        "Damage Inflicted",
        "Verursachter Schaden",
        "Нанесённый урон",
        "造成伤害"},
    {"DAMAGE_RECEIVED",
        "Damage Received",
        "Erlittener Schaden",
        "Полученный урон",
        "受到伤害"},
    {"HEALTH_POINTS",
        "Health Points",
        "Lebenspunkte",
        "Здоровье",
        "生命值"},
    {"BATTLES",
        "Battles",
        "Kämpfe",
        "Бои",
        "战斗次数"},
    {"KILLS",
        "Kills",
        "Kills",
        "Убийства",
        "击杀"},
    {"EMPTY_SLOT",
        "empty slot",
        "leerer Slot",
        "пустой слот",
        "empty slot"},
    {"AUTOSAVE_SLOT",
        "auto save slot",
        "auto save slot",
        "слот автосохранения",
        "auto save slot"},
    {"AUTOSAVE",
        "AUTO SAVE",
        "AUTO SAVE",
        "AUTO SAVE",
        "AUTO SAVE"},
    {"DAY",
        "Day",
        "Tag",
        "День",
        "天数"},
    {"NOTFINISHEDYET",
        "Not Finished Yet",
        "Noch nicht geschafft",
        "Ещё не пройдено",
        "尚未完成"},
    {"NEW_GAME",
        "New Game",
        "Neues Spiel",
        "Новая игра",
        "新游戏"},
    {"LOAD_GAME",
        "Load Game",
        "Spiel laden",
        "Загрузить игру",
        "读取游戏"},
    {"SAVE_GAME",
        "Save Game",
        "Spiel speichern",
        "Сохранить игру",
        "保存游戏"},
    {"LOAD_GAME_SUCCESS",
        "Game Loaded!",
        "Spiel geladen!",
        "Игра загружена!",
        "游戏已读取！"},
    {"SAVE_GAME_SUCCESS",
        "Game Saved!",
        "Spiel gespeichert!",
        "Игра сохранена!",
        "游戏已保存！"},
    {"SAVE_FAILED",
        "Not Saved",
        "Nicht gespeichert",
        "Не сохранено",
        "未保存"},
    {"SAVE_FAILED_FULL",
        "The game could not be saved: there is no room left to store it.\nFree some space; the game tries again at the next save.",
        "Das Spiel konnte nicht gespeichert werden: Es ist kein Platz mehr frei.\nSchaffe etwas Platz; beim nächsten Speichern versucht es das Spiel erneut.",
        "Не удалось сохранить игру: не осталось свободного места.\nОсвободите место; игра попробует снова при следующем сохранении.",
        "无法保存游戏：空间已满。\n请腾出空间；下次保存时会再试。"},
    {"SAVE_FAILED_DENIED",
        "The game could not be saved: it is not allowed to write its data.\nAllow it to write; the game tries again at the next save.",
        "Das Spiel konnte nicht gespeichert werden: Es darf seine Daten nicht schreiben.\nErlaube es ihm; beim nächsten Speichern versucht es das Spiel erneut.",
        "Не удалось сохранить игру: нет разрешения на запись данных.\nРазрешите запись; игра попробует снова при следующем сохранении.",
        "无法保存游戏：没有写入权限。\n请允许写入；下次保存时会再试。"},
    {"SAVE_FAILED_OTHER",
        "The game could not be saved: its data could not be written.\nThe game tries again at the next save.",
        "Das Spiel konnte nicht gespeichert werden: Seine Daten ließen sich nicht schreiben.\nBeim nächsten Speichern versucht es das Spiel erneut.",
        "Не удалось сохранить игру: данные не записались.\nИгра попробует снова при следующем сохранении.",
        "无法保存游戏：数据写入失败。\n下次保存时会再试。"},
    {"SAVE_SLOT_X",
        "Save slot {0}",
        "Spielstand {0}",
        "Слот {0}",
        "存档 {0}"},
    {"DATA_SET_ASIDE",
        "Damaged Data",
        "Beschädigte Daten",
        "Сбой данных",
        "数据损坏"},
    {"DATA_SET_ASIDE_SOME",
        "Some saved data could not be read and was set aside:\n{0}\nEverything else was kept. The old file is kept as:\n{1}",
        "Einige gespeicherte Daten waren nicht lesbar und wurden beiseitegelegt:\n{0}\nAlles andere blieb erhalten. Die alte Datei liegt unter:\n{1}",
        "Часть сохранённых данных не читается и отложена:\n{0}\nВсё остальное сохранено. Старый файл лежит здесь:\n{1}",
        "部分存档无法读取，已移到一旁：\n{0}\n其余数据均已保留。旧文件保存在：\n{1}"},
    {"DATA_SET_ASIDE_ALL",
        "The saved data could not be read and was set aside; the game starts afresh. The old file is kept as:\n{0}",
        "Die gespeicherten Daten waren nicht lesbar und wurden beiseitegelegt; das Spiel beginnt neu. Die alte Datei liegt unter:\n{0}",
        "Сохранённые данные не читаются и отложены; игра начинается заново. Старый файл лежит здесь:\n{0}",
        "存档无法读取，已移到一旁；游戏将重新开始。旧文件保存在：\n{0}"},
    {"SETTINGS",
        "Settings",
        "Einstellungen",
        "Настройки",
        "设置"},
    {"ABOUT",
        "About/Legal",
        "Über/Impressum",
        "Об игре",
        "关于/法律声明"},
    {"LOADING",
        "Loading...",
        "Lädt...",
        "Загрузка...",
        "加载中..."},
    {"OF",
        "of",
        "von",
        "из",
        "/"},
    {"INTRO_CAPTION",
        "Your Mission",
        "Deine Mission",
        "Ваша миссия",
        "你的任务"},
    {"INTRO_TEXT",
        "Liberate Varosta from its corrupt government. Build your forces and gain control over the country. The faster the better!",
        "Befreie Varosta von seiner korrupten Regierung. Stelle deine Truppen auf und bring das Land unter deine Kontrolle. Je schneller, desto besser!",
        "Освободите Варосту от продажного правительства. Соберите войска и возьмите страну под свой контроль. Чем быстрее, тем лучше!",
        "从腐败的政府手中解放瓦罗斯塔。壮大你的部队，掌控整个国家。越快越好！"},
    {"PRIVACY_POLICY",
        "Privacy Policy",
        "Datenschutz",
        "Конфиденциальность",
        "隐私政策"},
    {"ABOUT_LEGAL_PRIVACY_POLICY",
        "About/Legal     Privacy Policy",
        "Über/Impressum     Datenschutz",
        "Об игре     Конфиденциальность",
        "关于/法律声明     隐私政策"},
    {"ACHIEVEMENTS",
        "Statistics",
        "Statistik",
        "Статистика",
        "统计"},
    {"ACHIEVEMENTS_CAPTIONS",
        "<color=#ccc>All Games</color>\n    Days:\n    Kills:\n    Deaths:\n<color=#ccc>Best Game</color>\n    Days:\n    Kills:\n    Deaths:\n    K/D Dif:\n    World Rank:",
        "<color=#ccc>Alle Spiele</color>\n    Tage:\n    Kills:\n    Verluste:\n<color=#ccc>Bestes Spiel</color>\n    Tage:\n    Kills:\n    Verluste:\n    K/D-Diff.:\n    Weltrang:",
        "<color=#ccc>Все игры</color>\n    Дней:\n    Убийств:\n    Потерь:\n<color=#ccc>Лучшая игра</color>\n    Дней:\n    Убийств:\n    Потерь:\n    Разница K/D:\n    Место в мире:",
        "<color=#ccc>全部战役</color>\n    天数:\n    击杀:\n    阵亡:\n<color=#ccc>最佳战役</color>\n    天数:\n    击杀:\n    阵亡:\n    净击杀:\n    世界排名:"},
    {"END_POPUP_CAPTIONS",
        "Days:\nKills:\nDeaths:\nK/D Dif:\nWorld Rank:",
        "Tage:\nKills:\nVerluste:\nK/D-Diff.:\nWeltrang:",
        "Дней:\nУбийств:\nПотерь:\nРазница K/D:\nМесто в мире:",
        "天数:\n击杀:\n阵亡:\n净击杀:\n世界排名:"},
    {"LANGUAGE",
        "Language",
        "Sprache",
        "Язык",
        "语言"},
    {"ABOUT_CONTENT",
        c_aboutEn,
        c_aboutDe,
        c_aboutEn,
        c_aboutEn},
    {"PRIVACY_CONTENT",
        c_privacyEn,
        c_privacyDe,
        c_privacyEn,
        c_privacyEn},
    {"MENU",
        "Menu",
        "Menü",
        "Меню",
        "菜单"},
    {"MAIN_MENU",
        "Main Menu",
        "Hauptmenü",
        "Главное меню",
        "主菜单"},
    {"FALLEN_SOLDIERS",
        "Fallen Soldiers",
        "Gefallene Soldaten",
        "Павшие солдаты",
        "阵亡士兵"},
    {"AND_X_MORE",
        "And {0} more ...",
        "Und {0} weitere ...",
        "И ещё {0} ...",
        "还有 {0} 人……"},
    {"NEW_SOLDIERS",
        "New Recruits",
        "Neue Rekruten",
        "Новобранцы",
        "新兵加入"},
    {"LOST_SECTOR",
        "Lost Sector",
        "Sektor verloren",
        "Сектор потерян",
        "区域失守"},
    {"LOST_SECTOR_MSG",
        "The enemy reclaimed one sector!",
        "Der Feind hat einen Sektor zurückerobert!",
        "Враг отвоевал один сектор!",
        "敌人夺回了一个区域！"},
    {"NEW_ITEMS",
        "New Items",
        "Neue Gegenstände",
        "Новые предметы",
        "新物品"},
    {"REST_TO_HEAL",
        "Rest one day to heal up.",
        "Raste einen Tag, um deine Truppe zu heilen.",
        "Отдохните день, чтобы подлечиться.",
        "休整一天，恢复伤势。"},
    {"MOVE_ON",
        "Move on or rest to scavenge.",
        "Zieh weiter oder raste, um nach Beute zu suchen.",
        "Двигайтесь дальше или отдохните, чтобы поискать добычу.",
        "继续前进，或休整并搜寻物资。"},
    {"ENEMIES",
        "Enemies",
        "Feinde",
        "Враги",
        "敌人"},
    {"RECRUIT_CHANCE",
        "Recruit Chance",
        "Rekrutierungschance",
        "Шанс вербовки",
        "招募几率"},
    {"LOOT_CHANCE",
        "Loot Chance",
        "Beutechance",
        "Шанс добычи",
        "战利品几率"},
    {"TRAVEL",
        "Travel",
        "Marschieren",
        "В путь",
        "行军"},
    {"REST",
        "Rest",
        "Rasten",
        "Отдых",
        "休整"},
    {"ATTACK",
        "Attack",
        "Angreifen",
        "Атаковать",
        "进攻"},
    {"SECTOR_TOO_FAR",
        "Sector is too far away.",
        "Der Sektor ist zu weit entfernt.",
        "Сектор слишком далеко.",
        "该区域太远了。"},
    {"SECTOR_IMPASSABLE",
        "Sector is impassable.",
        "",
        "Сектор непроходим.",
        "该区域无法通行。"},
    {"MAP_INFO",
        "Select a highlighted sector to proceed.",
        "Wähle einen markierten Sektor, um fortzufahren.",
        "Выберите подсвеченный сектор, чтобы продолжить.",
        "选择一个高亮区域以继续。"},
    {"SOLDIERS",
        "Soldiers",
        "Soldaten",
        "Солдаты",
        "士兵"},
    {"SOLDIERS_DEAD",
        "Soldiers (Dead)",
        "Soldaten (gefallen)",
        "Солдаты (павшие)",
        "阵亡士兵"},
    {"MAP",
        "Tactical Map",
        "Taktische Karte",
        "Тактическая карта",
        "战术地图"},
    {"INVENTORY",
        "Inventory",
        "Inventar",
        "Инвентарь",
        "物品栏"},
    {"RESUME",
        "Resume >>>",
        "Weiter >>>",
        "Продолжить >>>",
        "继续 >>>"},
    {"VOLUME",
        "Volume",
        "Lautstärke",
        "Громкость",
        "音量"},
    {"VOLUME_MUSIC",
        "Music Volume",
        "Musiklautstärke",
        "Громкость музыки",
        "音乐音量"},
    {"COMMENT_LOSE",
        "Better luck next time!",
        "Mehr Glück beim nächsten Mal!",
        "В следующий раз повезёт!",
        "下次好运！"},
    {"COMMENT_WIN_3",
        "Flawless victory!",
        "Makelloser Sieg!",
        "Безупречная победа!",
        "完美胜利！"},
    {"COMMENT_WIN_2",
        "Great victory!",
        "Großartiger Sieg!",
        "Отличная победа!",
        "辉煌胜利！"},
    {"COMMENT_WIN_1",
        "Good fight!",
        "Guter Kampf!",
        "Хороший бой!",
        "打得不错！"},
    {"COMMENT_WIN_0",
        "Well, at least you won.",
        "Na ja, immerhin hast du gewonnen.",
        "Что ж, по крайней мере, вы победили.",
        "好吧，至少你赢了。"},
    {"REST_GUI_BTN",
        "SCAVENGE\n<color=#00aa00>{0}%</color> <color=#00000044>Recruit</color>\n<color=#00aa00>{1}%</color> <color=#00000044>Loot</color>",
        "DURCHSUCHEN\n<color=#00aa00>{0}%</color> <color=#00000044>Rekrut</color>\n<color=#00aa00>{1}%</color> <color=#00000044>Beute</color>",
        "ПОИСК\n<color=#00aa00>{0}%</color> <color=#00000044>Рекрут</color>\n<color=#00aa00>{1}%</color> <color=#00000044>Добыча</color>",
        "搜寻\n<color=#00aa00>{0}%</color> <color=#00000044>招募</color>\n<color=#00aa00>{1}%</color> <color=#00000044>战利品</color>"},
    {"BATTLE_INFO",
        "Drag and drop your soldiers to change your battle formation.",
        "Ziehe deine Soldaten an ihre Plätze, um die Kampfformation zu ändern.",
        "Перетаскивайте солдат, чтобы изменить боевое построение.",
        "拖动你的士兵来调整战斗阵型。"},
    {"INVENTORY_DESC",
        "<color=#cc8800>DPS: Damage Per Second, RNG: Range, ARM: Armor</color>",
        "<color=#cc8800>DPS: Schaden pro Sekunde, RNG: Reichweite, ARM: Rüstung</color>",
        "<color=#cc8800>DPS: урон в секунду, RNG: дальность, ARM: броня</color>",
        "<color=#cc8800>DPS：每秒伤害，RNG：射程，ARM：护甲</color>"},
    {"BEGIN_BATTLE",
        "Begin Battle",
        "Kampf beginnen",
        "Начать бой",
        "开始战斗"},
    {"EXIT",
        "Exit",
        "Beenden",
        "Выход",
        "退出"},
    {"FORMATION_LINE",
        "Line",
        "Linie",
        "Линия",
        "横队"},
    {"FORMATION_WEDGE",
        "Wedge",
        "Keil",
        "Клин",
        "楔形阵"},
    {"END_BOSS",
        "Warlord",
        "Kriegsherr",
        "Вождь",
        "军阀"},
}};

// Names are compared after lower-casing; "en" is the stored default.
constexpr std::array<LanguageName, LanguageTable::c_languageNameCount> c_languageNames = {{
    {"en",                eLanguage::eEnglish},
    {"english",           eLanguage::eEnglish},
    {"german",            eLanguage::eGerman},
    {"de",                eLanguage::eGerman},
    {"russian",           eLanguage::eRussian},
    {"ru",                eLanguage::eRussian},
    {"chinese",           eLanguage::eChinese},
    {"zh",                eLanguage::eChinese},
    {"french",            eLanguage::eFrench},
    {"fr",                eLanguage::eFrench},
    {"portuguese",        eLanguage::ePortuguese},
    {"portuguese-brazil", eLanguage::ePortuguese},
    {"pt",                eLanguage::ePortuguese},
    {"turkish",           eLanguage::eTurkish},
    {"tr",                eLanguage::eTurkish},
}};

struct BuildSettingPlaceholder
{
    std::string_view placeholder;
    const char* value;
};

constexpr BuildSettingPlaceholder c_buildSettingPlaceholders[] = {
    {"%MAKER_NAME%",         BuildSettings::c_makerName},
    {"%MAKER_COMPANY%",      BuildSettings::c_makerCompany},
    {"%MAKER_ADDRESS%",      BuildSettings::c_makerAddress},
    {"%MAKER_PHONE%",        BuildSettings::c_makerPhone},
    {"%MAKER_EMAIL%",        BuildSettings::c_makerEmail},
    {"%MAKER_VAT%",          BuildSettings::c_makerVat},
    {"%MAKER_WEBSITE%",      BuildSettings::c_makerWebsite},
    {"%ENGINE_PRIVACY_URL%", BuildSettings::c_enginePrivacyUrl},
};

// clang-format on

// A table shorter than its declared size would be padded with empty rows: refuse to compile.
template <typename Row, std::size_t N>
constexpr bool IsFilled(const std::array<Row, N>& a_rows, const char* Row::*a_field)
{
    for (const Row& row : a_rows)
        if (row.*a_field == nullptr) return false;
    return true;
}
static_assert(IsFilled(c_sharedTexts, &SharedText::key),
              "LanguageTable: shared table has fewer rows than c_sharedKeyCount");
static_assert(IsFilled(c_languageTexts, &LanguageText::key),
              "LanguageTable: language table has fewer rows than c_languageKeyCount");
static_assert(IsFilled(c_languageNames, &LanguageName::name),
              "LanguageTable: name table has fewer rows than c_languageNameCount");
} // namespace

const std::array<SharedText, LanguageTable::c_sharedKeyCount>& LanguageTable::GetSharedTexts()
{
    return c_sharedTexts;
}

const std::array<LanguageText, LanguageTable::c_languageKeyCount>& LanguageTable::GetLanguageTexts()
{
    return c_languageTexts;
}

const std::array<LanguageName, LanguageTable::c_languageNameCount>& LanguageTable::GetLanguageNames()
{
    return c_languageNames;
}

const LanguageName* LanguageTable::FindLanguageName(std::string_view a_lowerName)
{
    for (const LanguageName& entry : c_languageNames)
        if (a_lowerName == entry.name) return &entry;
    return nullptr;
}

std::string LanguageTable::FillBuildSettings(std::string_view a_text)
{
    std::string result;
    result.reserve(a_text.size());
    std::size_t pos = 0;
    while (pos < a_text.size())
    {
        const BuildSettingPlaceholder* match = nullptr;
        if (a_text[pos] == '%')
            for (const BuildSettingPlaceholder& entry : c_buildSettingPlaceholders)
                if (a_text.substr(pos, entry.placeholder.size()) == entry.placeholder)
                {
                    match = &entry;
                    break;
                }
        if (match)
        {
            result += match->value;
            pos += match->placeholder.size();
        }
        else
            result += a_text[pos++];
    }
    return result;
}
