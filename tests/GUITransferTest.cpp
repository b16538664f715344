// Saves that travel, on the real scene: Export on one data directory and Import on a fresh one
// restore every slot, the statistics and the best run; refused files change nothing; a campaign
// code carries one slot; the best run's record travels and still replays; the vibration switch is
// stored and obeyed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "BuildSettings.h"
#include "app/RunReplay.h"
#include "app/RunSetup.h"
#include "campaign/GUIMainMenu.h"
#include "campaign/GameLoop.h"
#include "data/SoldierDef.h"
#include "localisation/LNG.h"
#include "persistence/ExportCodec.h"
#include "persistence/LoadSaveGame.h"
#include "persistence/SaveArchive.h"
#include "persistence/SaveGameCodec.h"
#include "platform/Base64.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/DirectoryTransfer.h"
#include "platform/FilePrefStore.h"
#include "platform/FileRunStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/HeadlessTransfer.h"
#include "presentation/GUITransfer.h"
#include "presentation/Haptics.h"
#include "scene/GameScene.h"
#include "scene/SceneParts.h"
#include "support/FreshGame.h"

namespace fs = std::filesystem;

namespace
{
constexpr float c_frame = 1.0f / 60.0f;
// Mixes characters of two, three and four bytes in UTF-8 with spaces and a hyphen, so a cut or an
// escape anywhere on the way shows up as a different name.
const std::string c_longName = "Ёжик Длинноимённый-Быстроногий 龍之介 Ünal 🐉";

// One device: its data directory, its store, its scene.
struct Device
{
    fs::path dir;
    std::shared_ptr<FilePrefStore> store;
    std::shared_ptr<DirectoryTransfer> files;
    std::shared_ptr<HeadlessApp> app = std::make_shared<HeadlessApp>();
    // Declared last and therefore destroyed before the app, the transfer and the store that it
    // works with.
    std::unique_ptr<Scene> scene;

    explicit Device(const std::string& a_name)
    {
        // The process id keeps test processes running side by side out of each other's
        // directories.
        dir =
            fs::path(testing::TempDir()) / ("skirmora-transfer-" + a_name + "-" + std::to_string(::getpid()));
        // Empties the directory first, so files a test wants the device to find must be put there
        // after construction.
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = std::make_shared<FilePrefStore>((dir / "prefs.json").string());
        store->Load();
        // Prefs holds one store for the whole process, so the device constructed last is the
        // current one. Anything that works through Prefs, with no device to name, has to run
        // before the next device is made.
        Prefs::Use(store);
        files = std::make_shared<DirectoryTransfer>(dir.string(), ExportCodec::IsExportFileName);
        // The run records' keeper, as the game wires it at start.
        RunSetup::KeepInExports(std::make_shared<FileRunStore>((dir / "runs").string()));
        // The test keeps its own pointers to the transfer and the app, so it can hand over files
        // and read vibrations after the scene has taken the services.
        Services s = Services::Headless();
        s.transfer = files;
        s.app = app;
        scene = std::make_unique<Scene>(std::move(s));
        GameScene::Build(*scene);
        scene->Tick(c_frame);
    }
    ~Device() { fs::remove_all(dir); }

    // Uses EXPECT_ because ASSERT_ can't be used in a function that returns a value.
    template <class T> T& Get()
    {
        T* t = scene->FindComponent<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    void Frames(int a_n)
    {
        for (int i = 0; i < a_n; ++i)
            scene->Tick(c_frame);
    }
    // A press on the object's collider through the real pointer path, then the release.
    void Tap(const std::string& a_name)
    {
        // Stops at a missing or hidden button, so a tap also proves that the player could see it.
        // The object needs a BoxCollider.
        SceneObject* o = SceneParts::Find(*scene, a_name);
        ASSERT_TRUE(o && o->IsActiveInHierarchy()) << a_name;
        // Goes through the camera's present position, so the camera must already have reached the
        // page that holds the button.
        const Vec3 p =
            scene->GetMainCamera()->WorldToScreenPoint(o->GetComponent<BoxCollider>()->GetWorldCenter());
        scene->Input().BeginFrame({{p.x, p.y}, true, false}, 1080, 1920);
        scene->Tick(c_frame);
        // The release gets a frame of its own, so that the next Tap begins as a new press.
        scene->Input().BeginFrame({{p.x, p.y}, false, false}, 1080, 1920);
        scene->Tick(c_frame);
    }
    // False both for a hidden object and for one that does not exist.
    bool Shown(const std::string& a_name)
    {
        SceneObject* o = SceneParts::Find(*scene, a_name);
        return o && o->IsActiveInHierarchy();
    }
    std::string Body() { return Get<GUITransfer>().GetBodyText(); }
    void OpenSettings()
    {
        Get<GUIMainMenu>().BtnSettings();
        // 90 frames at 1/60 s are 1.5 s.
        Frames(90); // the camera glides over
    }
    // Everything an export carries, as the store holds it.
    std::map<std::string, PrefValue> Saves()
    {
        std::map<std::string, PrefValue> out;
        // rfind from position 0 tests for the prefix. Keys such as sg_3 have four characters, so
        // the second condition adds other keys, picked by their length of five alone.
        for (const auto& [key, value] : store->All())
            if (key.rfind("sg_", 0) == 0 || key.size() == 5) out[key] = value;
        return out;
    }
};

// A campaign in slots 0 and 3, one soldier with a long name, a finished best run and totals.
void PlayOnFirstDevice(Device& a_device)
{
    GUIMainMenu& menu = a_device.Get<GUIMainMenu>();
    menu.BtnNewGame();
    // Gives the new game two frames to begin before its soldiers are read.
    a_device.Frames(2);
    GameLoop& loop = a_device.Get<GameLoop>();
    ASSERT_TRUE(loop.GetSoldiers() && !loop.GetSoldiers()->empty());
    (*loop.GetSoldiers())[0]->m_name = c_longName;
    LoadSaveGame& saves = a_device.Get<LoadSaveGame>();
    // The name is set before both saves, so both slots carry it. The gap between 0 and 3 keeps a
    // slot's number apart from its place in the list: slot 3 comes second, at index 1.
    ASSERT_TRUE(saves.SaveGame(0));
    ASSERT_TRUE(saves.SaveGame(3));
    // The totals and the best run's figures all differ, so two values swapped on the way would be
    // noticed.
    saves.AddAllTimeKills(57);
    saves.AddAllTimeDeaths(4);
    saves.AddAllTimeDays(90);
    ASSERT_TRUE(saves.SetBestRun(40, 100, 5));
}

std::string Read(const fs::path& a_path)
{
    // Opened as binary so that comparisons are byte for byte. A file that can't be opened reads as
    // an empty string.
    std::ifstream in(a_path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path OnlyExport(const fs::path& a_dir)
{
    fs::path found;
    // Returns an empty path when there is no export. Directory order is unspecified, so the result
    // is definite only while the directory holds no more than one.
    for (const auto& e : fs::directory_iterator(a_dir))
        if (ExportCodec::IsExportFileName(e.path().filename().string())) found = e.path();
    return found;
}

fs::path Fixture(const std::string& a_name)
{
    return fs::path(SKIRMORA_SOURCE_DIR) / "tests/fixtures/runs" / a_name;
}

void PutBestRun(Device& a_device, const std::string& a_fixture)
{
    fs::create_directories(a_device.dir / "runs");
    // Overwriting is allowed because the device may already have a best run of its own.
    fs::copy_file(Fixture(a_fixture), a_device.dir / "runs/best.run", fs::copy_options::overwrite_existing);
}

// The game itself replays a_record headless: its exit status and what it printed.
std::pair<int, std::string> ReplayInGame(const fs::path& a_record, const fs::path& a_dataDir)
{
    // The quotes keep paths with spaces whole for the shell, and 2>&1 adds the error output, so a
    // failed check can print it.
    const std::string cmd = std::string(SKIRMORA_BINARY) + " --headless --replay '" + a_record.string() +
                            "' --data-dir '" + a_dataDir.string() + "' 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    for (size_t n; pipe && (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
        out.append(buf.data(), n);
    // pclose waits for the game to end and returns its wait status, not the plain exit code.
    const int raw = pipe ? ::pclose(pipe) : -1;
    // Gives -1 if the pipe could not be opened or a signal ended the game, so neither can pass for
    // exit status 0.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

class GUITransferTest : public ::testing::Test
{
protected:
    FreshGame fresh{3};
};
} // namespace

TEST_F(GUITransferTest, ExportThenImportOnAFreshDataDirectoryRestoresEverySlotTheStatisticsAndTheBestRun)
{
    Device first("first");
    PlayOnFirstDevice(first);
    // Taken before the export, to be compared with what the second device has on disk after the
    // import.
    const auto before = first.Saves();
    first.OpenSettings();
    first.Tap("BtnExport");
    const fs::path file = OnlyExport(first.dir);
    ASSERT_FALSE(file.empty());
    EXPECT_NE(first.Body().find(file.string()), std::string::npos) << first.Body();
    const std::string text = Read(file);
    // Ends the first game before the second device takes over Prefs. The device itself stays,
    // because its destructor would delete the directory holding the export.
    first.scene.reset();

    Device second("second");
    fs::copy_file(file, second.dir / file.filename());
    second.OpenSettings();
    second.Tap("BtnImport");
    second.Tap("BtnImportFile"); // the newest export in the data directory
    EXPECT_EQ(second.Get<GUITransfer>().GetMode(), GUITransfer::eMode::eConfirmFile);
    // What it holds is shown before anything is replaced.
    EXPECT_NE(second.Body().find("Day 1"), std::string::npos) << second.Body();
    EXPECT_NE(second.Body().find("Best run: 40 days, 100 kills, 5 deaths"), std::string::npos)
        << second.Body();
    // Reading the file must not write anything: the slot is still absent until the player
    // confirms.
    EXPECT_FALSE(second.store->HasKey("sg_3"));
    second.Tap("BtnTransferConfirm");

    // On disk, as the next start reads it.
    FilePrefStore reread((second.dir / "prefs.json").string());
    ASSERT_TRUE(reread.Load());
    for (const auto& [key, value] : before)
    {
        ASSERT_TRUE(reread.HasKey(key)) << key;
        EXPECT_EQ(reread.All().at(key), value) << key;
    }
    LoadSaveGame& saves = second.Get<LoadSaveGame>();
    // The running scene must show the imported figures too, without a restart.
    EXPECT_EQ(saves.GetBestRunDays(), 40);
    EXPECT_EQ(saves.GetAllTimeKills(), 57);
    ASSERT_TRUE(saves.LoadGame(3));
    EXPECT_EQ((*second.Get<GameLoop>().GetSoldiers())[0]->m_name, c_longName);
    // The name stands in the export as plain UTF-8, not as escape sequences.
    EXPECT_NE(text.find(c_longName), std::string::npos);
}

TEST_F(GUITransferTest, ADamagedOrForeignFileIsRefusedAndChangesNothing)
{
    Device first("source");
    PlayOnFirstDevice(first);
    const std::string good = GUITransfer::MakeExportText();
    first.scene.reset();

    Device target("target");
    // Gives the target something to lose: its 5 days would become another number if the refused
    // file's 90 got in.
    target.Get<LoadSaveGame>().AddAllTimeDays(5);
    std::string damaged = good;
    // A single letter changes case, so the text keeps its length and its structure and only the
    // check value can reveal the damage. The search has to succeed, as its result is used as an
    // index.
    damaged[damaged.find("Day 1")] = 'd';
    for (const auto& [text, message] : {std::pair<std::string, const char*>{damaged, "damaged"},
                                        {"PK\x03\x04 a zip", "not a Skirmora export"},
                                        {good.substr(0, good.size() - 40), "damaged"}})
    {
        const std::string before = Read(target.dir / "prefs.json");
        fs::path dropped = target.dir / "dropped.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed over.
        std::ofstream(dropped, std::ios::binary) << text;
        target.files->ReceivePath(dropped.string()); // a file dropped on the window
        target.Frames(2);
        EXPECT_EQ(target.Get<GUITransfer>().GetMode(), GUITransfer::eMode::eMessage);
        EXPECT_NE(target.Body().find(message), std::string::npos) << target.Body();
        EXPECT_NE(target.Body().find("Nothing was changed"), std::string::npos);
        // With no confirm button on show, a refused file can't be accepted by a tap.
        EXPECT_FALSE(target.Shown("BtnTransferConfirm"));
        EXPECT_EQ(Read(target.dir / "prefs.json"), before);
    }
    // Cancel after a good file replaces nothing either.
    std::ofstream(target.dir / "good.json", std::ios::binary) << good;
    target.files->ReceivePath((target.dir / "good.json").string());
    target.Frames(2);
    // Without reaching this question, the cancel below would prove nothing.
    ASSERT_EQ(target.Get<GUITransfer>().GetMode(), GUITransfer::eMode::eConfirmFile);
    target.Tap("BtnTransferCancel");
    EXPECT_FALSE(target.store->HasKey("sg_0"));
    EXPECT_EQ(target.Get<LoadSaveGame>().GetAllTimeDays(), 5);
}

TEST_F(GUITransferTest, ACampaignCodeCarriesOneSlotWithALongUtf8NameAndAsksBeforeReplacing)
{
    Device first("code-from");
    PlayOnFirstDevice(first);
    const std::string slot3 = first.store->GetString("sg_3");
    first.OpenSettings();
    first.Tap("BtnExport");
    ASSERT_TRUE(first.Shown("BtnCopyCode_1")); // slots 0 and 3, in order
    first.Tap("BtnCopyCode_1");
    // The comma operator runs the request first and then takes the answer, which is empty if no
    // text arrived.
    const std::optional<std::string> code =
        (first.files->RequestClipboardText(), first.files->TakeClipboardText());
    ASSERT_TRUE(code && code->rfind("SKM1-", 0) == 0);
    first.scene.reset();

    Device second("code-to");
    second.Get<LoadSaveGame>();
    // The two devices have separate transfers, so the code is carried across by hand to the one
    // this page reads.
    second.files->SetClipboardText(*code);
    second.OpenSettings();
    second.Tap("BtnImport");
    second.Tap("BtnPasteCode");
    EXPECT_EQ(second.Get<GUITransfer>().GetMode(), GUITransfer::eMode::eConfirmCode);
    EXPECT_NE(second.Body().find("slot 3"), std::string::npos) << second.Body();
    EXPECT_FALSE(second.store->HasKey("sg_3"));
    second.Tap("BtnTransferConfirm");
    // Compares the stored text itself, so the slot must arrive unchanged and not merely load.
    EXPECT_EQ(second.store->GetString("sg_3"), slot3);
    ASSERT_TRUE(second.Get<LoadSaveGame>().LoadGame(3));
    EXPECT_EQ((*second.Get<GameLoop>().GetSoldiers())[0]->m_name, c_longName);
}

TEST_F(GUITransferTest, TheVibrationSwitchIsStoredAndObeyed)
{
    Device d("haptics");
    d.OpenSettings();
    // Discards what opening the settings may have set off, so the next check sees the import tap
    // alone.
    d.app->TakeVibrations();
    d.Tap("BtnImport");
    EXPECT_EQ(d.app->TakeVibrations(), std::vector<int>{Haptics::c_tapMs}); // on by default
    d.Tap("BtnTransferCancel");
    d.Tap("BtnHaptics");
    // The fallback is the opposite of the expected value, here and in the checks for 1 below, so a
    // missing key fails.
    EXPECT_EQ(d.store->GetInt(Haptics::c_prefKey, 1), 0);
    EXPECT_EQ(SceneParts::Find(*d.scene, "BtnHaptics_text")->GetComponent<TextLabel>()->m_text,
              "Vibration: Off");
    // Clears the vibrations recorded up to the switch being turned off, leaving only the two taps
    // after it to be judged.
    d.app->TakeVibrations();
    d.Tap("BtnImport");
    d.Tap("BtnTransferCancel");
    EXPECT_TRUE(d.app->TakeVibrations().empty());
    d.Tap("BtnHaptics"); // the tap that turns it on answers at once
    EXPECT_EQ(d.app->TakeVibrations(), std::vector<int>{Haptics::c_tapMs});
    EXPECT_EQ(d.store->GetInt(Haptics::c_prefKey, 0), 1);
    FilePrefStore reread((d.dir / "prefs.json").string());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetInt(Haptics::c_prefKey, 0), 1);
}

TEST_F(GUITransferTest, TheBestRunsRecordTravelsByteForByteAndStillReplays)
{
    Device first("run-from");
    PlayOnFirstDevice(first);
    PutBestRun(first, "seed2.run");
    first.OpenSettings();
    first.Tap("BtnExport");
    const fs::path file = OnlyExport(first.dir);
    ASSERT_FALSE(file.empty());
    first.scene.reset();

    Device second("run-to");
    fs::copy_file(file, second.dir / file.filename());
    second.OpenSettings();
    second.Tap("BtnImport");
    second.Tap("BtnImportFile");
    ASSERT_EQ(second.Get<GUITransfer>().GetMode(), GUITransfer::eMode::eConfirmFile) << second.Body();
    EXPECT_FALSE(fs::exists(second.dir / "runs/best.run")); // nothing before the player agrees
    second.Tap("BtnTransferConfirm");
    EXPECT_NE(second.Body().find("Saves imported!"), std::string::npos) << second.Body();

    const fs::path best = second.dir / "runs/best.run";
    ASSERT_TRUE(fs::exists(best));
    // Compared with the fixture, so a change made on either device, when exporting or importing,
    // would show.
    EXPECT_EQ(Read(best), Read(Fixture("seed2.run")));
    std::string error;
    EXPECT_TRUE(RunReplay::Check(Read(best), error)) << error;
    // The replay gets a data directory of its own and so leaves the imported saves alone. It lies
    // inside the device's directory and is removed with it.
    const auto [status, out] = ReplayInGame(best, second.dir / "replay");
    EXPECT_EQ(status, 0) << out;
}

TEST_F(GUITransferTest, AnExportWithADamagedRunRecordIsRefusedWholeAndChangesNothing)
{
    Device first("run-source");
    PlayOnFirstDevice(first);
    PutBestRun(first, "seed2.run");
    const std::string good = GUITransfer::MakeExportText();
    first.scene.reset();

    // One byte of the record changed, the file signed again: only the record's own check can tell.
    nlohmann::json j = nlohmann::json::parse(good);
    // The check value covers the file without its own entry, so the entry is taken out before the
    // change and added again once the new value is computed.
    j.erase("check");
    std::string bytes = Base64::Decode(j["runs"]["best.run"].get<std::string>()).value();
    ASSERT_EQ(bytes, Read(Fixture("seed2.run")));
    // Flips one bit in the middle and leaves the length as it was.
    bytes[bytes.size() / 2] ^= 0x04;
    j["runs"]["best.run"] = Base64::Encode(bytes);
    // Computed over the compact text, while the file below is written with tabs: the check depends
    // on the content, not on the layout.
    j["check"] = SaveGameCodec::CheckValue(BuildSettings::c_saveCheckPrefix, j.dump());

    Device target("run-target");
    // A different record from the one in the export, so the last check can tell whether it was
    // replaced.
    PutBestRun(target, "seed3.run");
    target.Get<LoadSaveGame>().AddAllTimeDays(5);
    const std::string prefsBefore = Read(target.dir / "prefs.json");
    std::ofstream(target.dir / "dropped.json", std::ios::binary) << j.dump(1, '\t');
    target.files->ReceivePath((target.dir / "dropped.json").string());
    target.Frames(2);
    EXPECT_EQ(target.Get<GUITransfer>().GetMode(), GUITransfer::eMode::eMessage);
    EXPECT_NE(target.Body().find("run record"), std::string::npos) << target.Body();
    EXPECT_NE(target.Body().find("Nothing was changed"), std::string::npos) << target.Body();
    EXPECT_FALSE(target.Shown("BtnTransferConfirm"));
    EXPECT_EQ(Read(target.dir / "prefs.json"), prefsBefore);
    EXPECT_FALSE(target.store->HasKey("sg_3"));
    EXPECT_EQ(Read(target.dir / "runs/best.run"), Read(Fixture("seed3.run")));
}

TEST_F(GUITransferTest, ADamagedBestRunAtHomeStaysOutOfTheExportSoTheRestStillTravels)
{
    Device first("run-damaged-home");
    PlayOnFirstDevice(first);
    PutBestRun(first, "seed2.run");
    std::string bytes = Read(first.dir / "runs/best.run");
    // The same one-bit change as in the test before, this time to the device's own record before
    // the export is made.
    bytes[bytes.size() / 2] ^= 0x04;
    std::ofstream(first.dir / "runs/best.run", std::ios::binary | std::ios::trunc) << bytes;
    const std::string text = GUITransfer::MakeExportText();
    const std::optional<ExportData> data = ExportCodec::Read(text, BuildSettings::c_saveCheckPrefix);
    // The export itself must be readable with its check value intact, although the record was left
    // out.
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->m_runs.empty());
    EXPECT_EQ(data->m_slots.count(3), 1u);
}
