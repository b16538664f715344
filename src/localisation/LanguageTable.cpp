/*
 * Holds the game's texts as compile-time tables and makes them ready to show. Three tables feed
 * LNG: shared texts that read the same in every language, texts by language, and the game's own
 * texts by language. LNG finds the language with FindLanguageName, walks the tables and passes
 * each chosen text through FillBuildSettings, which puts in the maker's details. All three end up
 * in one map there, so a key may stand only once across them.
 */
#include "localisation/LanguageTable.h"

#include "BuildSettings.h"

namespace
{
// clang-format off

// Imprint and privacy notice. The maker's details are build settings; the "%NAME%" placeholders
// are filled in when a table is built, and a line whose setting is empty is left out.
constexpr const char* c_aboutEn =
    "%MAKER_COMPANY%\n"
    "%MAKER_NAME%\n"
    "%MAKER_ADDRESS%\n"
    "Phone: %MAKER_PHONE%\n"
    "Support: %MAKER_EMAIL%\n"
    "VAT ID: %MAKER_VAT%\n"
    "\n"
    "More about us: <color=#cc8800>%MAKER_WEBSITE%</color>";

// A line left out takes its label along: with phone and VAT number empty, both labelled lines
// vanish and six of the eight lines stay, the blank one among them.
constexpr const char* c_aboutDe =
    "%MAKER_COMPANY%\n"
    "%MAKER_NAME%\n"
    "%MAKER_ADDRESS%\n"
    "Telefon: %MAKER_PHONE%\n"
    "Support: %MAKER_EMAIL%\n"
    "USt-IdNr.: %MAKER_VAT%\n"
    "\n"
    "Mehr über uns: <color=#cc8800>%MAKER_WEBSITE%</color>";

// A line here is what lies between two "\n", however many source strings it is written in. The
// compiler joins the strings without adding anything, so a piece that ends inside a sentence needs
// its trailing space. A line goes as a whole when its setting is empty: the sentence about save
// games stands in the same line as the %ENGINE_PRIVACY_URL% link and goes with it.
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
    "processing. Write to us at %MAKER_CONTACT%.\n"
    "\n"
    "<color=#cc8800>Read More</color>";

// Placeholders must be spelled as in c_buildSettingPlaceholders, capitals included; a misspelt one
// matches no row and is shown to the player as it stands. They may stand in mid-sentence with
// punctuation right behind them, as the search goes by character and not by word.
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
    "einschränken zu lassen. Schreiben Sie uns über %MAKER_CONTACT%.\n"
    "\n"
    "<color=#cc8800>Mehr erfahren</color>";

// Translate the labels and leave what stands between percent signs. A label may be longer or
// shorter than the English one, since a dropped line is cut back to its start and not by a fixed
// length.
constexpr const char* c_aboutRu =
    "%MAKER_COMPANY%\n"
    "%MAKER_NAME%\n"
    "%MAKER_ADDRESS%\n"
    "Телефон: %MAKER_PHONE%\n"
    "Поддержка: %MAKER_EMAIL%\n"
    "ИНН плательщика НДС: %MAKER_VAT%\n"
    "\n"
    "Подробнее о нас: <color=#cc8800>%MAKER_WEBSITE%</color>";

// The labels end in a full-width colon without a space, and none is added when the setting is
// filled in: the value follows the colon directly.
constexpr const char* c_aboutZh =
    "%MAKER_COMPANY%\n"
    "%MAKER_NAME%\n"
    "%MAKER_ADDRESS%\n"
    "电话：%MAKER_PHONE%\n"
    "支持：%MAKER_EMAIL%\n"
    "增值税号：%MAKER_VAT%\n"
    "\n"
    "了解更多：<color=#cc8800>%MAKER_WEBSITE%</color>";

// The link's colour tags sit on the same line as its placeholder. They are copied like other
// characters, and when the URL is empty the cut removes them with the line, so no empty pair of
// tags stays behind.
constexpr const char* c_privacyRu =
    "1. Кто отвечает\n"
    "За обработку ваших данных отвечает создатель этой игры. Контактные данные указаны в меню "
    "«Об игре».\n"
    "\n"
    "2. Какие данные собираются\n"
    "Сохранения и настройки игра хранит только на вашем устройстве. Игровой движок собирает "
    "анонимную статистику оборудования (модель устройства, операционная система, графика), чтобы "
    "улучшать своё программное обеспечение; его создатель объясняет это на своей странице о защите "
    "данных: <color=#cc8800>%ENGINE_PRIVACY_URL%</color>\n"
    "Рекламу показывает рекламный сервис, настроенный так, чтобы не собирать персональные данные. "
    "Когда вы выигрываете кампанию, её результат (дни, убийства, потери) отправляется на наш сервер "
    "рекордов для мирового рейтинга, без вашего имени и без учётной записи.\n"
    "\n"
    "3. Ваши права\n"
    "Вы вправе потребовать исправления, удаления или ограничения обработки ваших персональных "
    "данных. Напишите нам: %MAKER_CONTACT%.\n"
    "\n"
    "<color=#cc8800>Подробнее</color>";

// The pieces of a sentence are joined here without spaces, as Chinese needs none between words.
// The spaces around %MAKER_CONTACT% are part of the text and stay when it is filled in.
constexpr const char* c_privacyZh =
    "1. 责任方\n"
    "本游戏的制作者负责处理你的数据。联系方式见“关于/法律声明”菜单。\n"
    "\n"
    "2. 收集哪些数据\n"
    "游戏只在你的设备上保存存档和设置。游戏引擎会收集匿名的硬件统计信息（设备型号、操作系统、图形硬件），"
    "用于改进其软件；其制作者在数据保护页面上对此有说明："
    "<color=#cc8800>%ENGINE_PRIVACY_URL%</color>\n"
    "广告由一个设置为不收集个人数据的广告服务显示。当你赢得一场战役时，其结果（天数、击杀、阵亡）会发送到"
    "我们的排行榜服务器用于世界排名，不包含你的名字，也不需要账户。\n"
    "\n"
    "3. 你的权利\n"
    "你有权要求更正、删除或限制处理你的个人数据。请通过 %MAKER_CONTACT% 联系我们。\n"
    "\n"
    "<color=#cc8800>了解更多</color>";

// LNG adds these rows first and without asking for the language. It finds a text by its exact key,
// so a text may be reworded freely, but after a key is renamed, requests for the old one return
// the "!!Key" message. A new row needs c_sharedKeyCount raised with it: one row too many does not
// compile, and one too few is caught by IsFilled. MENU_CREDITS holds a placeholder, so shared
// texts need filling as well.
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
        "Любой бой можно переиграть: загрузите в меню последнее сохранение.",
        "在菜单中读取最近的存档，即可重新进行任何一场战斗。"},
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
        c_aboutRu,
        c_aboutZh},
    {"PRIVACY_CONTENT",
        c_privacyEn,
        c_privacyDe,
        c_privacyRu,
        c_privacyZh},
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
    {"BATTLE_SPEED",
        "Speed",
        "Tempo",
        "Темп",
        "速度"},
    {"BATTLE_SKIP",
        "Skip",
        "Zum Ende",
        "К концу",
        "跳过"},
    {"WATCH_BEST_RUN",
        "Watch Best Run",
        "Besten Lauf ansehen",
        "Смотреть рекорд",
        "观看最佳战役"},
    // Saves that travel: export, import, campaign codes; storage and the phone app.
    {"EXPORT",
        "Export",
        "Exportieren",
        "Экспорт",
        "导出"},
    {"IMPORT",
        "Import",
        "Importieren",
        "Импорт",
        "导入"},
    {"HAPTICS_ON",
        "Vibration: On",
        "Vibration: An",
        "Вибрация: вкл.",
        "振动：开"},
    {"HAPTICS_OFF",
        "Vibration: Off",
        "Vibration: Aus",
        "Вибрация: выкл.",
        "振动：关"},
    {"STORAGE_KEPT",
        "The browser keeps your saves.",
        "Der Browser behält deine Spielstände.",
        "Браузер хранит ваши сохранения.",
        "浏览器会保留你的存档。"},
    {"STORAGE_AT_RISK",
        "<color=#ffb050>The browser may clear your saves: export them.</color>",
        "<color=#ffb050>Der Browser darf deine Spielstände löschen: exportiere sie.</color>",
        "<color=#ffb050>Браузер может удалить сохранения: сделайте экспорт.</color>",
        "<color=#ffb050>浏览器可能清除你的存档：请导出。</color>"},
    {"TRANSFER_SAVED_TO",
        "Your saves, statistics and best run were saved to:",
        "Deine Spielstände, Statistik und Bestleistung stehen jetzt in:",
        "Сохранения, статистика и лучший поход записаны в:",
        "你的存档、统计和最佳战绩已保存到："},
    {"TRANSFER_CODE_HINT",
        "Or carry one campaign as a code:",
        "Oder nimm einen Feldzug als Code mit:",
        "Или перенесите одну кампанию кодом:",
        "或者用代码带走一个战役："},
    {"TRANSFER_CODE_COPIED",
        "Code copied. On the other device choose Import, then Paste a code.",
        "Code kopiert. Wähle auf dem anderen Gerät Importieren, dann Code einfügen.",
        "Код скопирован. На другом устройстве выберите «Импорт», затем «Вставить код».",
        "代码已复制。在另一台设备上选择导入，然后粘贴代码。"},
    {"TRANSFER_FROM_FILE",
        "From a file",
        "Aus Datei",
        "Из файла",
        "从文件"},
    {"TRANSFER_PASTE_CODE",
        "Paste a code",
        "Code einfügen",
        "Вставить код",
        "粘贴代码"},
    {"TRANSFER_IMPORT_HINT",
        "Bring saves from an export file or a campaign code. Nothing is replaced before you confirm.",
        "Hole Spielstände aus einer Exportdatei oder einem Feldzug-Code. Nichts wird ersetzt, bevor du zustimmst.",
        "Перенесите сохранения из файла экспорта или кода кампании. Ничего не заменится без вашего согласия.",
        "从导出文件或战役代码导入存档。确认之前不会替换任何内容。"},
    {"TRANSFER_DROP_HINT",
        "You can also drop an export file on the window.",
        "Du kannst eine Exportdatei auch auf das Fenster ziehen.",
        "Файл экспорта можно также перетащить на окно.",
        "也可以把导出文件拖到窗口上。"},
    {"TRANSFER_HOLDS",
        "This file holds:",
        "Diese Datei enthält:",
        "В этом файле:",
        "此文件包含："},
    {"TRANSFER_ASK_FILE",
        "Replace your saves in these slots, your statistics and best run?",
        "Deine Spielstände in diesen Plätzen, deine Statistik und Bestleistung ersetzen?",
        "Заменить сохранения в этих ячейках, статистику и лучший поход?",
        "替换这些栏位中的存档、统计和最佳战绩吗？"},
    {"TRANSFER_ASK_CODE",
        "Replace what slot {0} holds with this campaign?",
        "Den Inhalt von Platz {0} durch diesen Feldzug ersetzen?",
        "Заменить содержимое ячейки {0} этой кампанией?",
        "用这个战役替换栏位 {0} 的内容吗？"},
    {"TRANSFER_SLOT",
        "Slot {0}",
        "Platz {0}",
        "Ячейка {0}",
        "栏位 {0}"},
    {"TRANSFER_BEST_RUN",
        "Best run: {0} days, {1} kills, {2} deaths",
        "Bestleistung: {0} Tage, {1} Kills, {2} Verluste",
        "Лучший поход: {0} дн., {1} убийств, {2} потерь",
        "最佳战绩：{0} 天，{1} 击杀，{2} 阵亡"},
    {"TRANSFER_NO_BEST_RUN",
        "Best run: none finished yet",
        "Bestleistung: noch keine",
        "Лучший поход: пока нет",
        "最佳战绩：尚无"},
    {"TRANSFER_NO_SLOTS",
        "No saved campaigns",
        "Keine gespeicherten Feldzüge",
        "Нет сохранённых кампаний",
        "没有保存的战役"},
    {"TRANSFER_REPLACE",
        "Replace",
        "Ersetzen",
        "Заменить",
        "替换"},
    {"TRANSFER_CANCEL",
        "Cancel",
        "Abbrechen",
        "Отмена",
        "取消"},
    {"TRANSFER_CLOSE",
        "Close",
        "Schließen",
        "Закрыть",
        "关闭"},
    {"TRANSFER_IMPORTED",
        "Saves imported!",
        "Spielstände importiert!",
        "Сохранения импортированы!",
        "存档已导入！"},
    {"TRANSFER_EXPORT_FAILED",
        "The export could not be written:",
        "Der Export konnte nicht geschrieben werden:",
        "Не удалось записать экспорт:",
        "无法写入导出文件："},
    {"TRANSFER_STORE_FAILED",
        "Some saves could not be stored. Check the free space and try again.",
        "Einige Spielstände konnten nicht gespeichert werden. Prüfe den freien Platz und versuche es erneut.",
        "Часть сохранений не удалось записать. Проверьте свободное место и повторите.",
        "部分存档无法保存。请检查剩余空间后重试。"},
    {"TRANSFER_REFUSED_FOREIGN",
        "This is not a Skirmora export. Nothing was changed.",
        "Das ist kein Skirmora-Export. Nichts wurde geändert.",
        "Это не экспорт Skirmora. Ничего не изменено.",
        "这不是 Skirmora 的导出。未做任何更改。"},
    {"TRANSFER_REFUSED_DAMAGED",
        "This export is damaged or incomplete. Nothing was changed.",
        "Dieser Export ist beschädigt oder unvollständig. Nichts wurde geändert.",
        "Этот экспорт повреждён или неполон. Ничего не изменено.",
        "此导出已损坏或不完整。未做任何更改。"},
    {"TRANSFER_REFUSED_NEWER",
        "This export comes from a newer version of Skirmora. Update the game first. Nothing was changed.",
        "Dieser Export stammt von einer neueren Skirmora-Version. Aktualisiere zuerst das Spiel. Nichts wurde geändert.",
        "Этот экспорт из более новой версии Skirmora. Сначала обновите игру. Ничего не изменено.",
        "此导出来自更新版本的 Skirmora。请先更新游戏。未做任何更改。"},
    {"TRANSFER_REFUSED_BAD_SLOT",
        "A save in this export fails its check. Nothing was changed.",
        "Ein Spielstand in diesem Export besteht die Prüfung nicht. Nichts wurde geändert.",
        "Сохранение в этом экспорте не прошло проверку. Ничего не изменено.",
        "此导出中的一个存档未通过校验。未做任何更改。"},
    {"TRANSFER_REFUSED_BAD_RUN",
        "A run record in this export is damaged. Nothing was changed.",
        "Eine Aufzeichnung in diesem Export ist beschädigt. Nichts wurde geändert.",
        "Запись похода в этом экспорте повреждена. Ничего не изменено.",
        "此导出中的一份战役录像已损坏。未做任何更改。"},
    {"TRANSFER_REFUSED_UNREADABLE",
        "No export could be read. Nothing was changed.",
        "Es konnte kein Export gelesen werden. Nichts wurde geändert.",
        "Не удалось прочитать экспорт. Ничего не изменено.",
        "无法读取导出。未做任何更改。"},
    {"INSTALL_APP",
        "Install as app",
        "Als App installieren",
        "Установить как приложение",
        "安装为应用"},
    // Beside a world rank the highscore service checked by replaying the run.
    {"VERIFIED_MARK",
        "✓ verified",
        "✓ geprüft",
        "✓ проверено",
        "✓ 已验证"},
}};

// The game's own texts beyond the key table above: the questions before a tap that would lose a
// campaign, the map's help, the buttons' OK and Cancel, the credits line. Every language shows them;
// one without texts of its own shows the English ones.
constexpr std::array<LanguageText, LanguageTable::c_gameKeyCount> c_gameTexts = {{
    {"POPUP_OK",
        "OK",
        "OK",
        "ОК",
        "确定"},
    {"QUESTION_CANCEL",
        "Cancel",
        "Abbrechen",
        "Отмена",
        "取消"},
    {"QUESTION_NEW_GAME",
        "Start a New Game?",
        "Neues Spiel beginnen?",
        "Начать новую игру?",
        "开始新游戏？"},
    {"QUESTION_NEW_GAME_TEXT",
        "The running campaign ends. Games in your own save slots are kept.",
        "Der laufende Feldzug endet. Spielstände in deinen eigenen Plätzen bleiben erhalten.",
        "Текущая кампания закончится. Игры в ваших ячейках сохранения останутся.",
        "当前战役将会结束。你自己存档位中的游戏会保留。"},
    {"QUESTION_QUIT",
        "Quit Skirmora?",
        "Skirmora beenden?",
        "Выйти из Skirmora?",
        "退出 Skirmora？"},
    {"QUESTION_UNSAVED",
        "Progress since your last save will be lost.",
        "Was seit dem letzten Speichern geschah, geht verloren.",
        "Всё, что произошло после последнего сохранения, будет потеряно.",
        "自上次存档以来的进度将会丢失。"},
    {"QUESTION_SAVED",
        "Your campaign is saved: load it to play on.",
        "Dein Feldzug ist gespeichert: Lade ihn, um weiterzuspielen.",
        "Кампания сохранена: загрузите её, чтобы продолжить.",
        "你的战役已保存：读取存档即可继续。"},
    {"QUESTION_LOAD",
        "Load This Game?",
        "Diesen Spielstand laden?",
        "Загрузить эту игру?",
        "读取此存档？"},
    {"QUESTION_OVERWRITE",
        "Overwrite This Save?",
        "Spielstand überschreiben?",
        "Перезаписать сохранение?",
        "覆盖此存档？"},
    {"QUESTION_OVERWRITE_TEXT",
        "It will be replaced by the running campaign.",
        "Er wird durch den laufenden Feldzug ersetzt.",
        "Оно будет заменено текущей кампанией.",
        "它将被当前战役替换。"},
    {"HELP_CAPTION",
        "Reading the Map",
        "Die Karte lesen",
        "Как читать карту",
        "地图说明"},
    {"HELP_TEXT",
        "Tap a sector next to your squad's marker to travel there, attack it or rest on your own.\n"
        "Fog covers what lies beyond your reach.\n"
        "The heart beside a soldier shows health: the fuller, the better.\n"
        "<color=#AAAAFF>+N</color> after the health points: armour from shield and helmet.\n"
        "The number on the weapon, shield and helmet buttons: spare items in stock.\n"
        "Recruit and loot chance: the odds of finding a soldier or an item when you rest there.",
        "Tippe ein Feld neben deinem Trupp an, um dorthin zu ziehen, es anzugreifen oder auf dem eigenen zu rasten.\n"
        "Nebel verdeckt, was außer Reichweite liegt.\n"
        "Das Herz neben einem Soldaten zeigt seine Gesundheit: je voller, desto besser.\n"
        "<color=#AAAAFF>+N</color> hinter den Lebenspunkten: Rüstung durch Schild und Helm.\n"
        "Die Zahl auf den Knöpfen für Waffe, Schild und Helm: Ersatzteile im Vorrat.\n"
        "Rekruten- und Beutechance: wie wahrscheinlich eine Rast dort einen Soldaten oder einen Gegenstand bringt.",
        "Коснитесь сектора рядом с отрядом, чтобы перейти туда, атаковать или отдохнуть на своём.\n"
        "Туман скрывает то, что вам пока недоступно.\n"
        "Сердце рядом с солдатом показывает здоровье: чем полнее, тем лучше.\n"
        "<color=#AAAAFF>+N</color> после очков здоровья: броня от щита и шлема.\n"
        "Число на кнопках оружия, щита и шлема: запасные предметы.\n"
        "Шанс рекрута и добычи: вероятность найти солдата или предмет при отдыхе там.",
        "点击你小队旁边的区域即可前往、进攻，或在自己的区域休息。\n"
        "迷雾遮住了你尚未到达的地方。\n"
        "士兵旁的心形表示生命值：越满越好。\n"
        "生命值后的 <color=#AAAAFF>+N</color>：盾牌和头盔提供的护甲。\n"
        "武器、盾牌、头盔按钮上的数字：库存中的备用物品。\n"
        "招募和战利品几率：在该处休息时找到士兵或物品的可能性。"},
    {"GAME_BY",
        "Game By: %MAKER_NAME%",
        "Ein Spiel von: %MAKER_NAME%",
        "Автор игры: %MAKER_NAME%",
        "游戏制作：%MAKER_NAME%"},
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

// One placeholder and the text that takes its place. Both members refer to constant data, so the
// table needs no allocation and no set-up at run time.
struct BuildSettingPlaceholder
{
    // Includes both percent signs. As each placeholder starts and ends with one and has none
    // between, no placeholder can be the beginning of another, and the order of the rows does not
    // change which one matches.
    std::string_view placeholder;
    // Ends in a zero byte and must not be null: FillBuildSettings reads its first character to
    // tell an empty setting from a filled one.
    const char* value;
};

// The names that FillBuildSettings knows; a new setting needs a row here before a text can use it.
// The table is constexpr, so the BuildSettings values must be compile-time constants, and the
// choice behind %MAKER_CONTACT% is made while compiling. A line with that placeholder goes only if
// support address and website are both empty.
constexpr BuildSettingPlaceholder c_buildSettingPlaceholders[] = {
    {"%MAKER_NAME%",         BuildSettings::c_makerName},
    {"%MAKER_COMPANY%",      BuildSettings::c_makerCompany},
    {"%MAKER_ADDRESS%",      BuildSettings::c_makerAddress},
    {"%MAKER_PHONE%",        BuildSettings::c_makerPhone},
    {"%MAKER_EMAIL%",        BuildSettings::c_makerEmail},
    {"%MAKER_VAT%",          BuildSettings::c_makerVat},
    {"%MAKER_WEBSITE%",      BuildSettings::c_makerWebsite},
    // The support address, or the public page where there is none.
    {"%MAKER_CONTACT%",      BuildSettings::c_makerEmail[0] ? BuildSettings::c_makerEmail : BuildSettings::c_makerWebsite},
    {"%ENGINE_PRIVACY_URL%", BuildSettings::c_enginePrivacyUrl},
};

// clang-format on

// A table shorter than its declared size would be padded with empty rows: refuse to compile.
template <typename Row, std::size_t N>
constexpr bool IsFilled(const std::array<Row, N>& a_rows, const char* Row::*a_field)
{
    // std::array accepts fewer initialisers than its size and zero-initialises the remaining rows,
    // so their pointers are null. With a size of 3 and two rows written, the field of a_rows[2] is
    // nullptr and the result is false. The field to test is passed in, since the row types name
    // theirs differently: key or name.
    for (const Row& row : a_rows)
        if (row.*a_field == nullptr) return false;
    // Reached only if each row has the field, so a gap in the middle of a table is found as well
    // as one at its end.
    return true;
}
// The check must name a field that a written row is sure to fill, here the key. Table and function
// are both constexpr, so it costs nothing at run time.
static_assert(IsFilled(c_sharedTexts, &SharedText::key),
              "LanguageTable: shared table has fewer rows than c_sharedKeyCount");
// Tests the keys, not the language columns: a missing translation compiles, and LNG deals with a
// null text when it builds its table. Two rows with the same key also compile; the assert in
// LNG::CreateLanguageHashtables reports them in builds where asserts are on.
static_assert(IsFilled(c_languageTexts, &LanguageText::key),
              "LanguageTable: language table has fewer rows than c_languageKeyCount");
// LNG falls back to row.en in this table, so the English text is the one column that must not be
// left out here. This check looks at the key alone.
static_assert(IsFilled(c_gameTexts, &LanguageText::key),
              "LanguageTable: game text table has fewer rows than c_gameKeyCount");
// FindLanguageName compares with name without testing it for null, and this check is what allows
// that: a null pointer in the comparison would be undefined behaviour.
static_assert(IsFilled(c_languageNames, &LanguageName::name),
              "LanguageTable: name table has fewer rows than c_languageNameCount");
} // namespace

// Returns a reference to the constant table, so nothing is copied, and the rows and their pointers
// stay valid until the program ends. The texts come raw, with placeholders such as %MAKER_NAME%
// still in them; the caller has to run FillBuildSettings, as LNG does.
const std::array<SharedText, LanguageTable::c_sharedKeyCount>& LanguageTable::GetSharedTexts()
{
    return c_sharedTexts;
}

// The caller picks the column with LanguageText::In and must be ready for null. The size is part
// of the returned type, so code that spells the type out has to use c_languageKeyCount and not a
// number of its own.
const std::array<LanguageText, LanguageTable::c_languageKeyCount>& LanguageTable::GetLanguageTexts()
{
    return c_languageTexts;
}

// Differs from GetLanguageTexts in what LNG does with a null text: here it takes the English one,
// so a key of this table is found in every language. Moving a row from one table to the other
// changes what players of an untranslated language see.
const std::array<LanguageText, LanguageTable::c_gameKeyCount>& LanguageTable::GetGameTexts()
{
    return c_gameTexts;
}

// Several names stand for one language, for example "pt", "portuguese" and "portuguese-brazil" for
// ePortuguese. A name leads to one language, but the way back is not unique: a caller that wants a
// single name for a language has to choose among its rows.
const std::array<LanguageName, LanguageTable::c_languageNameCount>& LanguageTable::GetLanguageNames()
{
    return c_languageNames;
}

// Looks a name up by exact comparison, from the first row on. The caller lower-cases it first, as
// LNG does: "DE" is not found, "de" gives eGerman. Parts of a name are not tried either, so
// "de-at" gives nullptr although "de" is listed. The returned pointer leads into the constant
// table; it stays valid and must not be deleted.
const LanguageName* LanguageTable::FindLanguageName(std::string_view a_lowerName)
{
    // The reference matters: entry's address is returned, and that of a copy would dangle as soon
    // as the function ends.
    for (const LanguageName& entry : c_languageNames)
        if (a_lowerName == entry.name) return &entry;
    // What an unknown name means is left to the caller, and nothing is logged here. LNG writes a
    // warning and goes on in English.
    return nullptr;
}

// Copies the text in a single pass, putting settings in place of placeholders and taking back a
// line that turns out to hold an empty one. With an empty phone setting, "Phone: %MAKER_PHONE%\nB"
// and "B\nPhone: %MAKER_PHONE%" both become "B"; if every line goes, the result is empty. The work
// is by byte, which suits UTF-8: the bytes of '%' and '\n' do not occur inside its longer
// characters, so Russian and Chinese texts come through whole.
std::string LanguageTable::FillBuildSettings(std::string_view a_text)
{
    std::string result;
    // A first guess only. Settings longer than their placeholders can make the string grow past
    // it, and dropped lines leave it partly unused.
    result.reserve(a_text.size());
    // An index into result, not into a_text: the two drift apart as soon as a setting differs in
    // length from its placeholder. It does not exceed result.size(), so the resize calls below can
    // only shorten.
    std::size_t lineStart = 0; // where the line being written began in result
    bool emptySetting = false; // the line holds a setting left empty: it goes
    // Index of the next unread character in a_text. Each round moves it on, by a whole placeholder
    // or by a single character, so the loop ends; an empty text skips the loop and gives an empty
    // result.
    std::size_t pos = 0;
    while (pos < a_text.size())
    {
        const BuildSettingPlaceholder* match = nullptr;
        // Only a '%' can begin a placeholder, so the table is searched just there. A '%' can also
        // be plain text: in "{0}%</color>" no row matches, and the sign is copied. Near the end of
        // the text substr returns the shorter rest, which cannot equal a longer placeholder, so no
        // length check is needed.
        if (a_text[pos] == '%')
            for (const BuildSettingPlaceholder& entry : c_buildSettingPlaceholders)
                if (a_text.substr(pos, entry.placeholder.size()) == entry.placeholder)
                {
                    // Keeps the row and not just its value, as the length of the placeholder is
                    // needed after the search too.
                    match = &entry;
                    break;
                }
        if (match)
        {
            // The value goes straight into result and is not searched again, so a '%' or a
            // placeholder name inside a setting stays as it is. A line break inside a value does
            // not begin a new line either: lineStart stays put, and an address of two lines still
            // counts as part of the one line it is written in.
            result += match->value;
            // Uses |= so that a filled setting later in the line does not wipe out an empty one
            // before it. One empty setting is enough: a line "%MAKER_NAME%, %MAKER_PHONE%" with
            // only the phone missing goes altogether. The cut waits until the end of the line,
            // because the text after the placeholder has to go too.
            emptySetting |= match->value[0] == '\0';
            // Skips the placeholder by its own length, 12 for "%MAKER_NAME%", and not by that of
            // the value.
            pos += match->placeholder.size();
            // Goes back to the loop condition, since pos may now be at the end of the text, where
            // the read below would run past it. It also lets a placeholder follow directly on
            // another.
            continue;
        }
        // Takes the character and moves on in one step, so the continue below cannot leave pos
        // standing still.
        const char c = a_text[pos++];
        // The line break is appended before the cut below, which therefore removes it along with
        // its line; no blank line stays in its place.
        result += c;
        if (c != '\n') continue;
        // Cuts back to where the line began. After "AB\nPhone: \n" with an empty phone, result has
        // 11 characters and lineStart is 3, so "AB\n" remains.
        if (emptySetting) result.resize(lineStart);
        // Must come after the cut, which still needs the old mark: set earlier, lineStart would
        // equal the size and resize would remove nothing. Blank lines pass here too and are kept,
        // as they hold no setting.
        lineStart = result.size();
        // The flag holds for one line only; left set, it would take away each line after it as
        // well.
        emptySetting = false;
    }
    // A last line without '\n' has not reached the cut in the loop, so it is judged here. A text
    // that ends in '\n' arrives with the flag cleared and keeps its final break.
    if (emptySetting)
    {
        // With "B\nPhone: " lineStart is 2 and "B\n" remains, then "B" once the break is gone.
        // Exactly one break is taken, and the test for empty guards back() when the dropped line
        // was the only one.
        result.resize(lineStart);
        // The last line went: so does the break before it.
        if (!result.empty() && result.back() == '\n') result.pop_back();
    }
    // May be empty, as for "Game By: %MAKER_NAME%" without a maker name. LNG stores that like any
    // other text, so Get returns an empty text and not its "!!Key" message.
    return result;
}
