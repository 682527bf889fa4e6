// The options, presets, game-settings, device and language handlers, raised
// through the event table on a built component movie over the application,
// the settings (saved into a temporary folder) and the in-game state of the
// level kit: what each option stores and saves, the lists the screens are
// sent, the calibration, the device record and the language change with
// the main menu as the current state or not.

#include "menus/ASEvents.h"
#include "hud/Hud.h"
#include "hud/HudInputFixture.h"
#include "hud/Thumbstick.h"
#include "profile/RanksMP.h"
#include "profile/SaveGameManager.h"
#include "records/StructsFlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/iFPS.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/GlyphCacheProbe.h"
#include "support/LanguagePacks.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/RecordingSoundManager.h"
#include "support/LevelKitCharacters.h"
#include "weapons/Weapon.h"
#include "characters/Character.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/text/drawTextRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace optionshandlerstest {

using gametest::NewObject;
using gametest::Number;
using Members = std::vector<std::pair<std::string, vantle::ASValue>>;

vantle::ASValue Flag(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}

// A member as text: booleans as words, numbers with every digit a double
// holds, texts as they are, an array as "[a,b]"; "(none)" when missing.
std::string Text(const vantle::ASValue& value)
{
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isNumber()) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value.toNumber());
        return text;
    }
    if (auto* list = dynamic_cast<vantle::ASArray*>(value.toObject())) {
        std::string text = "[";
        for (std::int32_t i = 0; i < list->size(); ++i) {
            vantle::ASValue item;
            list->getAt(i, &item);
            text += (i > 0 ? "," : "") + Text(item);
        }
        return text + "]";
    }
    return value.toString().c_str();
}

std::string Member(vantle::ASObject* object, const char* name)
{
    vantle::ASValue value;
    if (object == nullptr || !object->getMember(vantle::String(name), &value) || value.isUndefined())
        return "(none)";
    return Text(value);
}

// The float product the lists report for a stored percentage, as text.
std::string Fraction(std::uint32_t percent)
{
    return Text(Number(static_cast<double>(static_cast<float>(percent) * 0.01f)));
}

// Each save writes the record and keeps the one before it as the backup, so
// the two files tell none, one, or two and more saves apart; both go.
int TakeSaves()
{
    savemanager::SaveGameManager* manager = savemanager::SaveGameManager::GetInstance();
    const std::string record = manager->GetSavePath(GameSettings::GetSaveFileName());
    const std::string backup = manager->GetSavePath(savemanager::SaveGameManager::kBackupName);
    std::error_code ignored;
    const int saves = std::filesystem::is_regular_file(backup, ignored)   ? 2
                      : std::filesystem::is_regular_file(record, ignored) ? 1
                                                                          : 0;
    std::filesystem::remove(record, ignored);
    std::filesystem::remove(backup, ignored);
    return saves;
}

struct GyroscopePresence
{
    explicit GyroscopePresence(bool present) : m_was(gyroscopeSensorSupported) { gyroscopeSensorSupported = present; }
    ~GyroscopePresence() { gyroscopeSensorSupported = m_was; }
    bool m_was;
};

// The level kit's application, settings and in-game state, with a built
// component movie whose stage hears the event table.
struct OptionHandlers : testing::Test
{
    OptionHandlers()
    {
        // French: the texts of the controls list's labels and choices.
        kit.resources.SetNamed(1, "text_fr_lang",
                               gametest::BuildLanguageFile({{}, {}, {}, {},
                                                            gametest::SparseLanguagePack("actions", 340,
                                                                                         {{272, "Controls"},
                                                                                          {331, "Classic"},
                                                                                          {332, "Twin sticks"},
                                                                                          {333, "Tap to aim"},
                                                                                          {248, "Invert"},
                                                                                          {321, "Gyroscope"}})}));
        kit.Start();
        ASEvents::AddStageListeners(movie.fx);
        TakeSaves();
    }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    Application& app() { return *Application::s_instance; }
    void Raise(const char* type, const Members& data = {}) { gametest::Raise(movie.fx, type, NewObject(movie.fx, data)); }
    void SaveOption(std::int32_t id, const vantle::ASValue& value, bool doNotSave = false)
    {
        Raise("SAVE_OPTION", {{"optionID", Number(id)}, {"value", value}, {"doNotSave", Flag(doNotSave)}});
    }

    // The entries of a list answer, one line each: "label|id|options|value".
    std::vector<std::string> List(const char* request, const char* answer)
    {
        struct Heard
        {
            static void Listen(const vantle::ASNativeEventState& state)
            {
                auto* self = static_cast<OptionHandlers*>(state.userData);
                vantle::ASValue data, success;
                state.event.getMember(vantle::String("data"), &data);
                state.event.getMember(vantle::String("success"), &success);
                self->success = success.isBool() && success.toBool();
                auto* list = dynamic_cast<vantle::ASArray*>(data.toObject());
                self->answered = list != nullptr;
                for (std::int32_t i = 0; list != nullptr && i < list->size(); ++i) {
                    vantle::ASValue entry;
                    list->getAt(i, &entry);
                    vantle::ASObject* object = entry.toObject();
                    self->entries.push_back(Member(object, "label") + "|" + Member(object, "id") + "|" +
                                            Member(object, "options") + "|" + Member(object, "value"));
                }
            }
        };
        entries.clear();
        answered = success = false;
        movie.fx.getStageHandle().addEventListener(vantle::String(answer), &Heard::Listen, this, false, 0);
        Raise(request);
        movie.fx.getStageHandle().removeEventListener(vantle::String(answer), &Heard::Listen, false);
        EXPECT_TRUE(answered && success) << request;
        return entries;
    }

    gametest::GameplayKit kit;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    std::vector<std::string> entries;
    bool answered = false;
    bool success = false;
};

TEST_F(OptionHandlers, EachOptionStoresItsSettingAndSavesAsItSays)
{
    GameSettings& s = settings();
    gametest::RecordedSounds& sounds = gametest::RecordingSoundManager::Get();
    struct Case
    {
        std::int32_t id;
        double value;
        bool doNotSave;
        int saves;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        // 0.555 in single precision times 100 is 55.5: truncated.
        {3, 0.555, false, 1, [&] { return s.controlsSensitivity == 55u; }},
        {5, 0.0, false, 1, [&] { return s.controlOpacity == 10u; }},
        {5, 1.0, true, 0, [&] { return s.controlOpacity == 100u; }},
        // The gyroscope's setter saves, and the handler once more.
        {4, 0.25, false, 2, [&] { return s.gyroSensitivity == 25u; }},
        {32, 0.75, true, 1, [&] { return s.gyroSensitivity == 75u; }},
        {8, 0.5, false, 1, [&] { return s.musicVolume == 50u && sounds.rawVolumes[66] == 0.5f; }},
        {9, 0.3, false, 1, [&] { return s.soundsVolume == 30u && sounds.rawVolumes[956] == 0.3f; }},
        // The master volume is accepted and stays full.
        {7, 0.2, false, 1, [] { return true; }},
        {20, 1.0, false, 1, [&] { return app().m_debugOverlay; }},
        {20, 0.0, true, 0, [&] { return !app().m_debugOverlay; }},
        // Not options: nothing stored, nothing saved.
        {6, 1.0, false, 0, [] { return true; }},
        {30, 1.0, false, 0, [] { return true; }},
        {-1, 1.0, false, 0, [] { return true; }},
        // A number out of range is brought into 0 to 1; NaN changes nothing.
        {3, 1e30, false, 1, [&] { return s.controlsSensitivity == 100u; }},
        {3, -1e300, false, 1, [&] { return s.controlsSensitivity == 0u; }},
        {3, std::numeric_limits<double>::quiet_NaN(), false, 0, [&] { return s.controlsSensitivity == 0u; }},
        {8, std::numeric_limits<double>::infinity(), false, 1, [&] { return s.musicVolume == 100u; }},
    };
    for (const Case& c : cases) {
        SaveOption(c.id, Number(c.value), c.doNotSave);
        EXPECT_TRUE(c.stored()) << "option " << c.id << " value " << c.value;
        EXPECT_EQ(c.saves, TakeSaves()) << "option " << c.id << " value " << c.value;
    }

    // The boolean options set their flag as the value says.
    const std::pair<std::int32_t, bool GameSettings::*> flags[] = {
        {1, &GameSettings::gyroscopicAiming}, {2, &GameSettings::invertYAxis}, {10, &GameSettings::aimAssist},
        {11, &GameSettings::blood},           {12, &GameSettings::advancedOption12},
        {13, &GameSettings::advancedOption13}, {14, &GameSettings::leftHanded}, {15, &GameSettings::radar},
        {16, &GameSettings::hitMark},         {17, &GameSettings::hints},       {19, &GameSettings::showFps},
        {21, &GameSettings::unlockAll},       {22, &GameSettings::alphaDebug},  {23, &GameSettings::hudVisible},
        {24, &GameSettings::allLevels},       {25, &GameSettings::advancedOption25},
    };
    for (const auto& [id, flag] : flags)
        for (const bool on : {true, false}) {
            SaveOption(id, Flag(on));
            EXPECT_EQ(on, s.*flag) << "option " << id;
            EXPECT_EQ(1, TakeSaves()) << "option " << id;
        }
    // Kept in memory only when the movie asks so.
    s.invertYAxis = false;
    SaveOption(2, Flag(true), true);
    EXPECT_TRUE(s.invertYAxis);
    EXPECT_EQ(0, TakeSaves());
}

TEST_F(OptionHandlers, ControlSchemesAreStoredOnlyWhenTheHudHasThem)
{
    GameSettings& s = settings();
    // Its setter saves even when the movie asks for no save, and the handler
    // saves once more otherwise.
    SaveOption(0, Number(2), true);
    EXPECT_EQ(2u, s.controlScheme);
    EXPECT_EQ(1, TakeSaves());
    SaveOption(0, Number(1));
    EXPECT_EQ(1u, s.controlScheme);
    EXPECT_EQ(2, TakeSaves());
    for (const double refused : {3.0, -1.0, 1e30, -1e30}) {
        gametest::LogFilterScope filters;
        gametest::ConsoleCapture console;
        SaveOption(0, Number(refused));
        const std::string printed = console.Take();
        EXPECT_NE(std::string::npos, printed.find("ASEvents/saveOption: refused control scheme")) << refused;
        EXPECT_EQ(1u, s.controlScheme) << refused;
        EXPECT_EQ(0, TakeSaves()) << refused;
    }

    // In a level the HUD takes the scheme and the application records it.
    Hud hud;
    kit.gameplay->m_hud = &hud;
    SaveOption(0, Number(2));
    EXPECT_EQ(2, hud.GetControlScheme());
    EXPECT_EQ(2, app().m_savedHudMode);
    kit.gameplay->m_hud = nullptr;
}

// God mode switched on in a level: the player's arms take the weapon in
// hand again (it shows); switched on again, or off, they are left alone.
TEST_F(OptionHandlers, GodModeOnRefreshesThePlayersArms)
{
    kit.gameplay->SetCurrentWorld(100, false);
    kit.gameplay->LoadLevel();
    World* world = kit.gameplay->m_world;
    ASSERT_NE(nullptr, world);
    auto player = gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, world);
    Weapon gun(GameObject::kTypeWeapon, nullptr, nullptr, world);
    gametest::HandWeapon(player.get(), &gun);
    world->m_mainCharacter = player.get();
    TakeSaves();
    const auto shownAfter = [&](bool on) {
        gun.SetVisible(false);
        SaveOption(18, Flag(on));
        return (gun.m_flags & GameObject::kFlagVisible) != 0;
    };
    settings().godMode = false;
    EXPECT_TRUE(shownAfter(true));
    EXPECT_TRUE(settings().godMode);
    EXPECT_EQ(1, TakeSaves());
    EXPECT_FALSE(shownAfter(true)) << "already on";
    EXPECT_FALSE(shownAfter(false));
    EXPECT_FALSE(settings().godMode);
    gametest::HandWeapon(player.get(), nullptr);
    world->m_mainCharacter = nullptr;
}

TEST_F(OptionHandlers, PresetListsReportTheStoredSettings)
{
    SaveOption(3, Number(0.555));
    SaveOption(5, Number(0.0));
    SaveOption(4, Number(0.3));
    settings().controlScheme = 1;
    settings().invertYAxis = true;
    settings().gyroscopicAiming = true;
    // The labels are the string table's texts; this test has none loaded.
    {
        GyroscopePresence gyroscope(true);
        EXPECT_EQ((std::vector<std::string>{
                      "|0|[,,]|1",
                      "|2|(none)|true",
                      "|3|(none)|" + Fraction(55),
                      "|5|(none)|" + Fraction(10),
                      "|1|(none)|true",
                      "|4|(none)|" + Fraction(30),
                  }),
                  List("ASK_FOR_CONTROLS_PRESETS", "CONTROLS_PRESETS_READY"));
        EXPECT_EQ((std::vector<std::string>{"|1|(none)|true", "|32|(none)|" + Fraction(30)}),
                  List("ASK_FOR_GYRO_PRESETS", "GYRO_PRESETS_READY"));
    }
    EXPECT_EQ("0.55000001192092896", Fraction(55));
    EXPECT_EQ("0.099999994039535522", Fraction(10));
    GyroscopePresence none(false);
    EXPECT_EQ(5u, List("ASK_FOR_CONTROLS_PRESETS", "CONTROLS_PRESETS_READY").size());
    EXPECT_EQ((std::vector<std::string>{"|32|(none)|" + Fraction(30)}),
              List("ASK_FOR_GYRO_PRESETS", "GYRO_PRESETS_READY"));

    settings().musicVolume = 80;
    settings().soundsVolume = 45;
    const std::vector<std::string> sounds = {"|8|(none)|" + Fraction(80), "|9|(none)|" + Fraction(45)};
    EXPECT_EQ(sounds, List("ASK_FOR_SOUND_PRESETS", "SOUND_PRESETS_READY"));
    // An Amazon device shows the master volume first.
    app().m_amazonDevice = true;
    EXPECT_EQ((std::vector<std::string>{"|7|(none)|1", sounds[0], sounds[1]}),
              List("ASK_FOR_SOUND_PRESETS", "SOUND_PRESETS_READY"));
    app().m_amazonDevice = false;

    SaveOption(7, Number(0.2));
    EXPECT_EQ((std::vector<std::string>{"|7|(none)|1"}), List("ASK_FOR_SOUND_MASTER", "SOUND_MASTER_READY"));
    EXPECT_TRUE(List("ASK_FOR_CHEATS_PRESETS", "CHEATS_PRESETS_READY").empty());
}

// In play the HUD's controls take the sliders at once: the look
// sensitivity as the stored percentage, the opacity on every control.
struct OptionsInPlay : gametest::HudInputFixture
{
};

TEST_F(OptionsInPlay, TheSlidersReachTheHudControls)
{
    Gameplay level;
    level.m_hud = hud.get();
    Gameplay::s_instance = &level;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    ASEvents::AddStageListeners(movie.fx);
    const auto saveOption = [&movie](std::int32_t id, double value) {
        gametest::Raise(movie.fx, "SAVE_OPTION",
                        NewObject(movie.fx, {{"optionID", Number(id)}, {"value", Number(value)}, {"doNotSave", Flag(true)}}));
    };
    saveOption(3, 0.555);
    const auto* camera = dynamic_cast<const Thumbstick*>(Control("Thumbstick_camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(55.0f * 0.01f, camera->m_sensitivityInput.X);
    EXPECT_EQ(55.0f * 0.01f, camera->m_sensitivityInput.Y);
    saveOption(5, 0.5);
    EXPECT_EQ(55u, settings.controlOpacity);
    EXPECT_NEAR(Member("fire", "_alpha"), 54.0, 1e-3);
    Gameplay::s_instance = nullptr;
}

// The labels and the schemes' choices are the texts of the string table.
TEST_F(OptionHandlers, PresetLabelsAreLocalised)
{
    ASSERT_TRUE(app().m_stringTable->LoadLanguage(StringTable::LANG_FR));
    GyroscopePresence gyroscope(true);
    const std::vector<std::string> list = List("ASK_FOR_CONTROLS_PRESETS", "CONTROLS_PRESETS_READY");
    ASSERT_EQ(6u, list.size());
    EXPECT_EQ("Controls|0|[Classic,Twin sticks,Tap to aim]|0", list[0]);
    EXPECT_EQ("Invert|2|(none)|false", list[1]);
    EXPECT_EQ("Gyroscope|1|(none)|false", list[4]);
}

// The calibration runs to its end before the movie hears that it is done.
TEST_F(OptionHandlers, CalibrationAnswersOnceTheGyroscopeHasSettled)
{
    static int s_waits = 0;
    static int s_waitsAtAnswer = -1;
    s_waits = 0;
    Application::s_calibrationSleep = [](std::int32_t microseconds) { s_waits += microseconds == 3000 ? 1 : 0; };
    gametest::AnswerRecorder answers(&movie.fx, {"GYRO_CAL_READY"}, {"data", "success"});
    struct Seen
    {
        static void Listen(const vantle::ASNativeEventState&) { s_waitsAtAnswer = s_waits; }
    };
    movie.fx.getStageHandle().addEventListener(vantle::String("GYRO_CAL_READY"), &Seen::Listen, nullptr, false, 0);
    {
        gametest::ConsoleCapture console;
        Raise("ASK_FOR_CALIBRATION");
        console.Take();
    }
    Application::s_calibrationSleep = nullptr;
    EXPECT_EQ(1000, s_waitsAtAnswer);
    EXPECT_EQ((std::vector<std::string>{"GYRO_CAL_READY data=true success=true"}), answers.Lines());
}

// With the thread's own sleep: about three seconds, one console line per
// wait between the first and the last.
TEST_F(OptionHandlers, CalibrationWritesItsConsoleLines)
{
    gametest::ConsoleCapture console;
    Raise("ASK_FOR_CALIBRATION");
    const std::string printed = console.Take();
    const std::size_t start = printed.find("\nStarting Calibration");
    const std::size_t first = printed.find("\nCalibration enabled, Thread sleep 0\n");
    const std::size_t last = printed.find("\nCalibration enabled, Thread sleep 999\n");
    const std::size_t end = printed.find("\nCalibration finished");
    ASSERT_NE(std::string::npos, start);
    ASSERT_NE(std::string::npos, end);
    EXPECT_TRUE(start < first && first < last && last < end);
    EXPECT_EQ(std::string::npos, printed.find("Thread sleep 1000"));
}

TEST_F(OptionHandlers, GameSettingsAndDeviceType)
{
    gametest::ProgressionTables tables;
    tables.SetRanks(std::vector<Structs::MPRank>(12), {});
    GyroscopePresence gyroscope(true);
    gametest::AnswerRecorder answers(
        &movie.fx, {"GAME_SETTINGS_READY", "DEVICE_TYPE_READY"},
        {"data", "success", "maxPlayersPerParty", "maxUserNameLength", "minUserNameLength", "maxRank",
         "isGyroEnabled", "isKindle", "isAmazon", "isSKT", "ActiveCheats", "isHTCDevice", "isXperiaDevice",
         "isMogaConnected", "isMogaProConnected", "isGameCircleActive"});
    struct Case
    {
        std::int32_t moga;
        std::int32_t xperia;
        const char* mogaAnswer;
        const char* xperiaAnswer;
    };
    for (const Case c : {Case{0, 0, "isMogaConnected=false,isMogaProConnected=0", "false"},
                         Case{1, 1, "isMogaConnected=true,isMogaProConnected=1", "true"},
                         Case{2, 2, "isMogaConnected=false,isMogaProConnected=2", "false"}}) {
        answers.Clear();
        app().m_mogaState = c.moga;
        app().m_xperiaDevice = c.xperia;
        Raise("ASK_FOR_GAME_SETTINGS");
        EXPECT_EQ((std::vector<std::string>{std::string("GAME_SETTINGS_READY data={ActiveCheats=true,isAmazon=false,"
                                                        "isGameCircleActive=false,isGyroEnabled=true,"
                                                        "isHTCDevice=false,isKindle=false,") +
                                            c.mogaAnswer + ",isSKT=false,isXperiaDevice=" + c.xperiaAnswer +
                                            ",maxPlayersPerParty=6,maxRank=12,maxUserNameLength=15,"
                                            "minUserNameLength=3} success=true"}),
                  answers.Lines())
            << c.moga;
    }
    answers.Clear();
    Raise("ASK_FOR_DEVICE_TYPE");
    Raise("ASK_FOR_DEVICE_TYPE", {{"type", gametest::Text("linux")}});
    EXPECT_EQ((std::vector<std::string>(2, "DEVICE_TYPE_READY data=ANDROID success=true")), answers.Lines());
}

// A state whose texts, written again, name the string table's language.
struct LanguageState : MenuBase
{
    explicit LanguageState(vantle::CharacterHandle caption) : MenuBase("menu_language"), caption(caption) {}
    void LocalizeTexts() override
    {
        caption.setText(vantle::String(std::to_string(StringTable::GetInstance()->GetLanguage()).c_str()));
    }
    vantle::CharacterHandle caption;
};

// An older movie of the menu host with a state of its own, and the current
// main-menu movie, under keys of their own; both go before the fixture.
struct LanguageHandlers : OptionHandlers
{
    static constexpr std::int32_t kStatesMovie = 7;
    static constexpr std::int32_t kMainMovie = 101;
    LanguageHandlers()
    {
        MenuManager& menus = *MenuManager::GetInstance();
        states.HandTo(menus, kStatesMovie);
        caption = states.fx.find("caption");
        menus.AddState(new LanguageState(caption), kStatesMovie);
        main.HandTo(menus, kMainMovie);
        record.movieIds[0] = kMainMovie;
    }
    ~LanguageHandlers() override
    {
        static_cast<iFPS&>(app()).SetCurrentState(nullptr);
        MenuManager::GetInstance()->m_movies.erase(kStatesMovie);
        MenuManager::GetInstance()->m_movies.erase(kMainMovie);
        vantle::g_disableEffectsOnText = false;
    }
    // The main-menu state as the application's current state, over its
    // movie held under its key.
    FlashMenu& EnterMainMenu()
    {
        auto* menu = new FlashMenu(nullptr, &record);
        static_cast<iFPS&>(app()).SetCurrentState(menu);
        return *menu;
    }
    std::string Caption() { return caption.getText().c_str(); }

    gametest::HeldMenuMovie states{gametest::MenuTestMovieSpec{{"menu_language"}, {}, {"caption"}}};
    gametest::HeldMenuMovie main{gametest::MenuTestMovieSpec{}};
    vantle::CharacterHandle caption;
    Structs::FlashMenu record;
};

// The language of the code's first two characters is loaded and stored;
// another code keeps the language; either way every menu state writes its
// texts again.
TEST_F(LanguageHandlers, LanguageCodesChooseTheLanguage)
{
    StringTable& strings = *app().m_stringTable;
    GameSettings& s = settings();
    strings.LoadLanguage(StringTable::LANG_FR);
    s.language = StringTable::LANG_FR;
    struct Case
    {
        const char* code;
        std::int32_t language;
        int saves;
    };
    for (const Case c : {Case{"jaXX", 5, 1}, Case{"es", 4, 1}, Case{"it", 3, 1}, Case{"zh", 7, 1}, Case{"br", 8, 1},
                         Case{"en", 0, 1}, Case{"fr", 1, 1}, Case{"de", 2, 1}, Case{"ko", 6, 1}, Case{"ru", 9, 1},
                         // Unchanged, or no language's code: nothing to store.
                         Case{"ru-RU", 9, 0}, Case{"xx", 9, 0}, Case{"e", 9, 0}, Case{"EN", 9, 0}, Case{"", 9, 0}}) {
        caption.setText(vantle::String("-"));
        Raise("ON_LANGUAGE_SELECTED", {{"id", gametest::Text(c.code)}});
        EXPECT_EQ(c.language, strings.GetLanguage()) << c.code;
        EXPECT_EQ(static_cast<std::uint32_t>(c.language), s.language) << c.code;
        EXPECT_EQ(c.saves, TakeSaves()) << c.code;
        EXPECT_EQ(std::to_string(c.language), Caption()) << c.code;
    }
    // Without a code, or with a number: the language stays.
    Raise("ON_LANGUAGE_SELECTED");
    Raise("ON_LANGUAGE_SELECTED", {{"id", Number(1)}});
    EXPECT_EQ(9, strings.GetLanguage());
    EXPECT_EQ(0, TakeSaves());
}

// No language chosen yet: a code that names none leaves nothing to store.
TEST_F(LanguageHandlers, TheUnchosenLanguageIsNotStored)
{
    ASSERT_EQ(StringTable::kNoLanguage, app().m_stringTable->GetLanguage());
    settings().language = GameSettings::kLanguageNotChosen;
    Raise("ON_LANGUAGE_SELECTED", {{"id", gametest::Text("xx")}});
    EXPECT_EQ(static_cast<std::uint32_t>(GameSettings::kLanguageNotChosen), settings().language);
    EXPECT_EQ(0, TakeSaves());
    EXPECT_EQ(std::to_string(StringTable::kNoLanguage), Caption()) << "the states wrote their texts";
}

// With the main menu current in its first mode, the glyph caches are
// emptied, the main movie hears whether the language is Korean and text
// effects are off for Japanese, Korean, Chinese and Russian. In another
// state the menu states alone write their texts again.
TEST_F(LanguageHandlers, TheMainMenuRefreshesItsMovieWhenItIsCurrent)
{
    MenuManager& menus = *MenuManager::GetInstance();
    {
        gametest::GlyphCacheProbe glyphs;
        vantle::g_disableEffectsOnText = false;
        caption.setText(vantle::String("-"));
        Raise("ON_LANGUAGE_SELECTED", {{"id", gametest::Text("ko")}});
        EXPECT_EQ("6", Caption());
        EXPECT_FALSE(glyphs.Cleared()) << "no main menu: the caches stay";
        EXPECT_TRUE(menus.GetRootVariable("isKorean", kMainMovie).isUndefined());
    }
    EnterMainMenu();
    ASSERT_EQ(kMainMovie, menus.m_currentMovie);
    struct Case
    {
        const char* code;
        bool korean;
        bool effectsOff;
    };
    for (const Case c : {Case{"ko", true, true}, Case{"en", false, false}, Case{"ja", false, true},
                         Case{"zh", false, true}, Case{"ru", false, true}, Case{"br", false, false}}) {
        gametest::GlyphCacheProbe glyphs;
        vantle::g_disableEffectsOnText = !c.effectsOff;
        Raise("ON_LANGUAGE_SELECTED", {{"id", gametest::Text(c.code)}});
        EXPECT_TRUE(glyphs.Cleared()) << c.code;
        const vantle::ASValue korean = menus.GetRootVariable("isKorean", kMainMovie);
        EXPECT_TRUE(korean.isBool() && korean.toBool() == c.korean) << c.code;
        EXPECT_EQ(c.effectsOff, vantle::g_disableEffectsOnText) << c.code;
    }
}

} // namespace optionshandlerstest
