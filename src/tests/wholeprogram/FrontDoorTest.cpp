// The game's front door, played headless on the data folder the build made,
// with frames read back: started without a level, the program shows the
// main menu, whose quit button ends the program with status 0; its campaign
// button shows the campaign page, whose play button starts the story's first
// mission through the game's campaign handlers; the loading page's start
// button takes the player into it, the mission won puts the debriefing up,
// and its Next button goes on to the second mission the same way. The
// settings page's buttons change the settings record, which a restart reads
// back, and whose damaged file is refused whole.

#include "HeadlessRun.h"

#include "brum/PropertyMap.h"
#include "hud/HudBindings.h"
#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "resources/StringTable.h"
#include "settings/GameSettings.h"
#include "shell/iFPS.h"
#include "support/ProgramFolder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using wholeprogram::ReadBack;

// Frames a state or a page is given to settle before it is read or
// clicked.
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kMainMenuState = 3;

using wholeprogram::CountOnStage;
using wholeprogram::Rgb;
using wholeprogram::ScreenX;
using wholeprogram::ScreenY;

// The pages' colours (menus/main.txt): their navy ground, the buttons' blue,
// the quit button's red and the title's gold rule.
bool Near(const Rgb& p, int r, int g, int b)
{
    return std::abs(p.r - r) < 12 && std::abs(p.g - g) < 12 && std::abs(p.b - b) < 12;
}
bool Ground(const Rgb& p) { return Near(p, 18, 26, 40); }
bool Blue(const Rgb& p) { return Near(p, 60, 96, 140); }
bool Red(const Rgb& p) { return Near(p, 150, 50, 50); }
bool Gold(const Rgb& p) { return Near(p, 230, 180, 40); }
// A locked button: the buttons' blue at 40 % over the ground.
bool Dimmed(const Rgb& p) { return Near(p, 35, 54, 80); }
bool White(const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// The settings the settings page changes, as the settings record holds
// them.
struct Stored
{
    std::uint32_t music = 0, sounds = 0, sensitivity = 0;
    bool invertY = false;
    bool operator==(const Stored& other) const
    {
        return music == other.music && sounds == other.sounds && sensitivity == other.sensitivity &&
               invertY == other.invertY;
    }
};

// The settings file's words the settings page changes, as the run read
// them at its start.
struct StoredWords
{
    bool fullscreen = false;
    std::string fire;
    // Fire's and reload's bindings as the run plays by them, in the
    // settings file's words.
    std::string playedFire, playedReload;
};
StoredWords StoredWordsAtStart()
{
    StoredWords words;
    if (const brum::PropertyMap* properties = brum::PropertyMap::sThis) {
        const auto full = properties->GetProperty("last.window.fullscreen", brum::PropertyMap::TYPE_BOOL);
        words.fullscreen = full.status == brum::PropertyMap::STATUS_FOUND && full.value.b;
        words.fire = properties->GetString("last.bind.fire");
    }
    const brum::InputBindings& played = HudBindings::Player();
    words.playedFire = brum::InputBindings::Format(played.Get(brum::InputBindings::ACTION_FIRE));
    words.playedReload = brum::InputBindings::Format(played.Get(brum::InputBindings::ACTION_RELOAD));
    return words;
}
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return out << "music " << s.music << ", effects " << s.sounds << ", sensitivity " << s.sensitivity
               << (s.invertY ? ", inverted" : ", not inverted");
}
Stored StoredNow()
{
    Stored stored;
    if (const GameSettings* settings = GameSettings::GetInstance()) {
        stored.music = settings->musicVolume;
        stored.sounds = settings->soundsVolume;
        stored.sensitivity = settings->controlsSensitivity;
        stored.invertY = settings->invertYAxis;
    }
    return stored;
}

// What a run saw.
struct Seen
{
    ReadBack mainMenu, campaign, loading, settings;
    // The settings once the main menu had settled, and after the settings
    // page's buttons were clicked.
    Stored first, changed;
    // The settings file's window and fire words at the start, and whether
    // the rebinding took the key pressed for it.
    StoredWords words;
    bool keyTaken = false;
    // The settings page's controls rows as they read in turn while it was
    // shown (fire's, jump's and reload's texts, a line each change).
    std::vector<std::string> keyRows;
    // The page shown after each key of the keys road.
    std::vector<std::string> keyPages;
    std::int32_t loadedWorld = -1;
    std::int32_t firstWorld = -2;
    // The campaign's worlds played in turn, and whether the debriefing of
    // the first was up.
    std::vector<std::int32_t> played;
    bool debriefShown = false;
    // The first world of each of the story's first two chapters.
    std::vector<std::int32_t> chapters;
    // The main page's campaign label once the main menu had settled, and
    // the settings page's language label as it last read while shown.
    std::string campaignLabel, languageLabel;
    // For each mission played in turn, whether play began with no tap on
    // its page; the page of the mission reached after the named one, and
    // its start label; the debriefing's Next label; the string table's
    // language and the settings in play.
    std::vector<bool> playedAtOnce;
    ReadBack laterPage;
    std::string laterStartLabel, nextLabel;
    std::int32_t playLanguage = -1;
    Stored inPlay;
    // The states the named road went through, in turn.
    std::vector<std::int32_t> states;
};
Seen sSeen;

// The buttons' centres on the stage.
constexpr std::int32_t kButtonX = 480;
constexpr std::int32_t kCampaignY = 248;
constexpr std::int32_t kPlayY = 288;
constexpr std::int32_t kQuitY = 476;
constexpr std::int32_t kStartY = 476;
constexpr std::int32_t kNextY = 368;
constexpr std::int32_t kLoadingState = 4;

// The way through the menus a run takes.
enum class Road
{
    kQuit,
    kCampaign,
    // Through the first mission, won, to the second.
    kMissions,
    // Into the settings page, three of its buttons tapped, back and out, by
    // the run's macro.
    kSettings,
    // The settings read once the main menu has settled.
    kReadSettings,
    // Through the pages by keys alone: down to Settings and in, Escape back,
    // down to Quit and out.
    kKeys,
    // The level the command line named, won, and its debriefing's Next.
    kNamedThenNext,
    // The level the command line named, left by Escape and the pause
    // menu's Quit, and the campaign's first mission started again from the
    // main menu.
    kNamedThenMenus
};

// The keys road's keys, each pressed and let go a few frames after the
// last, once the main menu has settled.
constexpr SDL_Keycode kKeysRoad[] = {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE,
                                     SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN};
constexpr std::int32_t kKeyFrames = 10;

// The settings road's taps on the stage, each a settle after the last, once
// the main menu has long been up: Settings on the main page; music at 25,
// look sensitivity at 75 and invert look on; full screen; French; fire's
// key (the run then presses R, reload's key); Back; Quit
// (menus/settings.txt places the buttons).
constexpr std::pair<std::int32_t, std::int32_t> kSettingsTaps[] = {
    {480, 400}, {512, 312}, {696, 184}, {650, 248}, {834, 440}, {514, 440}, {440, 494}, {480, 556}, {480, 476}};
constexpr std::int32_t kSettingsMacroStart = 900;

// A home's choices before a run on a named level, on the settings page:
// music at 25, look sensitivity at 75, invert look on, French, fire's key
// (then R); Back; Quit.
constexpr std::pair<std::int32_t, std::int32_t> kChoicesTaps[] = {
    {480, 400}, {512, 312}, {696, 184}, {650, 248}, {514, 440}, {440, 494}, {480, 556}, {480, 476}};

// The settings road's macro (the engine's recorded input): frames passed,
// and each tap a finger on the screen, which the menus take as the mouse's
// left button, at its share of the frame.
template <std::size_t N>
std::string SettingsMacro(const std::pair<std::int32_t, std::int32_t> (&taps)[N])
{
    std::string macro = "NEW_FRAME 99 " + std::to_string(kSettingsMacroStart) + "\n";
    for (const auto& [x, y] : taps) {
        const std::string at = std::to_string(ScreenX(x) / 1280.0) + " " + std::to_string(ScreenY(y) / 720.0);
        macro += "IET_TOUCHPAD_BEGAN 214 none 0 0 0 0 " + at + "\nNEW_FRAME 99 2\n";
        macro += "IET_TOUCHPAD_ENDED 216 none 0 0 0 0 " + at + "\nNEW_FRAME 99 " + std::to_string(kSettleFrames) + "\n";
    }
    return macro;
}

// The texts of the settings page's controls rows, fire's, jump's and
// reload's, joined by " | ".
std::string ControlsRows()
{
    MenuManager::Movie* movie = MenuManager::GetInstance() ? MenuManager::GetInstance()->GetMovie(-1) : nullptr;
    if (movie == nullptr || movie->Player() == nullptr)
        return "";
    std::string rows;
    for (const char* action : {"fire", "jump", "reload"}) {
        const std::string path = std::string("page_settings.btn_bind_") + action + ".lbl";
        rows += (rows.empty() ? "" : " | ") + std::string(movie->Player()->find(path.c_str()).getText().c_str());
    }
    return rows;
}

// The text of a field of a movie (the main menu's, by default) by its path.
std::string FieldText(const char* path, std::int32_t movieId = -1)
{
    MenuManager::Movie* movie = MenuManager::GetInstance() ? MenuManager::GetInstance()->GetMovie(movieId) : nullptr;
    if (movie == nullptr || movie->Player() == nullptr)
        return "";
    return movie->Player()->find(path).getText().c_str();
}

// Whether the main menu's movie shows a page of its root.
bool PageShown(const char* page)
{
    MenuManager::Movie* movie = MenuManager::GetInstance() ? MenuManager::GetInstance()->GetMovie(-1) : nullptr;
    return movie != nullptr && movie->Player() != nullptr && movie->Player()->find(page).isVisible();
}
Road sRoad = Road::kQuit;

struct FrontDoorGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    // Frames in the main menu: the settle, a button clicked (pressed, then
    // let go), the next page's time, its button clicked.
    static constexpr std::int32_t kFirstClick = kSettleFrames + 1;
    static constexpr std::int32_t kSecondClick = kFirstClick + 2 + kSettleFrames;

    static void Click(std::int32_t x, std::int32_t y, bool down)
    {
        wholeprogram::PushMouseButton(ScreenX(x), ScreenY(y), down);
    }

    void UpdateStates(std::int32_t dt) override
    {
        CapturingGame::UpdateStates(dt);
        const std::int32_t state = GetCurrentStateType();
        if (sRoad == Road::kKeys) {
            if (state == kMainMenuState)
                Keys();
            return;
        }
        if (sRoad == Road::kSettings || sRoad == Road::kReadSettings) {
            if (state == kMainMenuState)
                Settings();
            return;
        }
        if (sRoad == Road::kNamedThenNext || sRoad == Road::kNamedThenMenus) {
            PlayNamed(state);
            return;
        }
        if (sRoad == Road::kMissions) {
            PlayMissions(state);
        } else if (state == kLoadingState) {
            Loading();
        }
        if (state != kMainMenuState)
            return;
        const std::int32_t frame = ++m_menuFrames;
        const bool down = frame == kFirstClick || frame == kSecondClick;
        if (frame == kSettleFrames)
            capture = &sSeen.mainMenu;
        else if (frame == kFirstClick || frame == kFirstClick + 1)
            Click(kButtonX, sRoad == Road::kQuit ? kQuitY : kCampaignY, down);
        else if (sRoad != Road::kQuit && frame == kSecondClick - 1)
            capture = &sSeen.campaign;
        else if (sRoad != Road::kQuit && (frame == kSecondClick || frame == kSecondClick + 1))
            Click(kButtonX, kPlayY, down);
    }
    // The loaded level's page, clicked once it has settled; each mission
    // played a moment, the first won and its debriefing's Next clicked, the
    // second ending the run.
    void PlayMissions(std::int32_t state)
    {
        Gameplay* game = Gameplay::s_instance;
        const bool loaded = state == kLoadingState && LoadingState::s_instance && LoadingState::s_instance->m_finished;
        m_loadingFrames = loaded ? m_loadingFrames + 1 : 0;
        if (m_loadingFrames == kSettleFrames && sSeen.loading.rgba.empty())
            capture = &sSeen.loading;
        else if (m_loadingFrames == kSettleFrames + 1 || m_loadingFrames == kSettleFrames + 2)
            Click(kButtonX, kStartY, m_loadingFrames == kSettleFrames + 1);
        if (state != kGameplayState || game == nullptr || Player() == nullptr)
            return;
        if (sSeen.chapters.empty())
            if (const Structs::Story* story = game->GetCampaign())
                for (std::int32_t chapter = 0; chapter < 2; ++chapter)
                    if (const Structs::Chapter* found = story->GetCampaignChapter(chapter))
                        sSeen.chapters.push_back(found->GetWorldId(0));
        if (sSeen.played.empty() || sSeen.played.back() != game->m_currentWorldId) {
            sSeen.played.push_back(game->m_currentWorldId);
            m_worldFrames = 0;
            m_debriefFrames = 0;
        }
        ++m_worldFrames;
        if (sSeen.played.size() > 1) {
            if (m_worldFrames == kSettleFrames)
                Shutdown(true);
            return;
        }
        if (WinThenNext(*game, m_worldFrames))
            sSeen.debriefShown = true;
    }
    // The mission won once it has settled, and its debriefing's Next tapped
    // once that has settled in turn; true while the debriefing is up.
    bool WinThenNext(Gameplay& game, std::int32_t worldFrame)
    {
        if (worldFrame == kSettleFrames)
            game.CompleteMission(-1);
        const auto& pushed = MenuManager::GetInstance()->m_pushedMenus;
        if (pushed.empty() || pushed.back().second != "menu_debrief")
            return false;
        ++m_debriefFrames;
        if (m_debriefFrames == kSettleFrames || m_debriefFrames == kSettleFrames + 1)
            Click(kButtonX, kNextY, m_debriefFrames == kSettleFrames);
        return true;
    }
    // The named level's road: each loaded mission's page given time, then
    // tapped; the named one won (its debriefing's Next tapped), or left by
    // Escape and the pause menu's Quit for the main menu, whose Campaign and
    // first chapter start it again; the run ends once the mission after the
    // named one plays.
    void PlayNamed(std::int32_t state)
    {
        Gameplay* game = Gameplay::s_instance;
        const bool loaded = state == kLoadingState && LoadingState::s_instance && LoadingState::s_instance->m_finished;
        m_loadingFrames = loaded ? m_loadingFrames + 1 : 0;
        if (sSeen.states.empty() || sSeen.states.back() != state)
            sSeen.states.push_back(state);
        // A page that waits for its tap, read back and tapped.
        if (m_loadingFrames == kSettleFrames && !LoadingState::s_instance->m_readyToPlay) {
            m_tapped = true;
            if (sSeen.laterPage.rgba.empty() && !sSeen.playedAtOnce.empty()) {
                capture = &sSeen.laterPage;
                sSeen.laterStartLabel = FieldText("page_loading.btn_start.lbl", MenuManager::kResidentMovieId);
            }
        } else if (m_tapped && (m_loadingFrames == kSettleFrames + 1 || m_loadingFrames == kSettleFrames + 2)) {
            Click(kButtonX, kStartY, m_loadingFrames == kSettleFrames + 1);
        }
        if (state == kLoadingState)
            m_loading = true;
        if (state == kMainMenuState) {
            const std::int32_t frame = ++m_menuFrames;
            if (frame == kSettleFrames)
                sSeen.campaignLabel = FieldText("page_main.btn_campaign.lbl");
            if (frame == kFirstClick || frame == kFirstClick + 1)
                Click(kButtonX, kCampaignY, frame == kFirstClick);
            else if (frame == kSecondClick || frame == kSecondClick + 1)
                Click(kButtonX, kPlayY, frame == kSecondClick);
            return;
        }
        if (state != kGameplayState || game == nullptr || Player() == nullptr)
            return;
        // Play after a load: the mission's page tapped, or not.
        if (m_loading) {
            sSeen.playedAtOnce.push_back(!m_tapped);
            m_loading = m_tapped = false;
            m_worldFrames = 0;
            m_debriefFrames = 0;
        }
        const std::int32_t frame = ++m_worldFrames;
        if (sSeen.playedAtOnce.size() > 1) {
            if (frame == kSettleFrames)
                Shutdown(true);
            return;
        }
        if (frame == kSettleFrames) {
            sSeen.playLanguage = m_stringTable != nullptr ? m_stringTable->GetLanguage() : -1;
            sSeen.inPlay = StoredNow();
            sSeen.words = StoredWordsAtStart();
        }
        if (sRoad == Road::kNamedThenMenus) {
            // Escape, the pause menu's time, its Quit.
            if (frame == kSettleFrames + 1 || frame == kSettleFrames + 2)
                wholeprogram::PushKey(SDLK_ESCAPE, frame == kSettleFrames + 1);
            else if (frame == kSecondClick || frame == kSecondClick + 1)
                Click(590, 320, frame == kSecondClick);
            return;
        }
        if (WinThenNext(*game, frame) && m_debriefFrames == kSettleFrames)
            sSeen.nextLabel = FieldText("menu_debrief.next_btn.lbl", game->m_hud->m_inGameMenuMovieIndex);
    }
    // Once the mission's level is loaded, the world it is and the story's
    // first; then the run ends.
    void Loading()
    {
        Gameplay* game = Gameplay::s_instance;
        if (game == nullptr || game->m_world == nullptr || sSeen.loadedWorld >= 0)
            return;
        sSeen.loadedWorld = game->m_currentWorldId;
        const Structs::Story* story = game->GetCampaign();
        const Structs::Chapter* first = story ? story->GetCampaignChapter(0) : nullptr;
        sSeen.firstWorld = first ? first->GetWorldId(0) : -3;
        Shutdown(true);
    }
    // The keys road: a key every few frames; the pages shown after each.
    void Keys()
    {
        const std::int32_t frame = ++m_menuFrames - kSettleFrames;
        if (frame < 0 || frame % kKeyFrames > 1)
            return;
        const std::size_t step = static_cast<std::size_t>(frame / kKeyFrames);
        if (frame % kKeyFrames == 0 && step > 0)
            sSeen.keyPages.push_back(PageShown("page_settings") ? "settings" : PageShown("page_main") ? "main" : "?");
        if (step < std::size(kKeysRoad))
            wholeprogram::PushKey(kKeysRoad[step], frame % kKeyFrames == 0);
    }
    // The settings road, which the macro plays: the settings once the main
    // menu has settled, the settings page read back once it has settled in
    // turn, and the settings once the main page is back.
    void Settings()
    {
        const std::int32_t frame = ++m_menuFrames;
        if (frame == kSettleFrames) {
            sSeen.first = StoredNow();
            sSeen.words = StoredWordsAtStart();
            sSeen.campaignLabel = FieldText("page_main.btn_campaign.lbl");
        }
        // The rebinding waits for a key: R, reload's, pressed and let go.
        if (m_keyFrames > 0 || HudBindings::IsAwaitingKey()) {
            if (m_keyFrames < 2)
                wholeprogram::PushKey(SDLK_r, m_keyFrames == 0);
            ++m_keyFrames;
            sSeen.keyTaken = !HudBindings::IsAwaitingKey();
        }
        if (sRoad == Road::kReadSettings) {
            if (frame == kSettleFrames) {
                // The controls rows as the game answers them from the
                // bindings this run read (the page need not be shown).
                PushKeyNames();
                sSeen.keyRows = {ControlsRows()};
                Shutdown(true);
            }
            return;
        }
        if (PageShown("page_settings")) {
            sSeen.languageLabel = FieldText("page_settings.settings_language.lbl");
            const std::string rows = ControlsRows();
            if (sSeen.keyRows.empty() || sSeen.keyRows.back() != rows)
                sSeen.keyRows.push_back(rows);
            if (++m_settingsFrames == kSettleFrames)
                capture = &sSeen.settings;
        } else if (m_settingsFrames > 0 && PageShown("page_main") && !m_back) {
            m_back = true;
            sSeen.changed = StoredNow();
        }
    }
    void Play(Character&, std::int32_t) override {}

    std::int32_t m_menuFrames = 0;
    std::int32_t m_loadingFrames = 0;
    std::int32_t m_worldFrames = 0;
    std::int32_t m_debriefFrames = 0;
    std::int32_t m_settingsFrames = 0;
    std::int32_t m_keyFrames = 0;
    bool m_back = false;
    // The named road's load since the last play (the start's, before the
    // first frame, first), and whether its page was tapped.
    bool m_loading = true;
    bool m_tapped = false;
};

// A run on the road, in home folders of its own or in the home folder
// given, which it leaves as it is; the command line's words after the
// program's name.
int RunThrough(Road road, std::string& out, const std::string& home = {}, std::vector<std::string> words = {})
{
    sSeen = Seen();
    sRoad = road;
    setenv("ARKWARDEN_AUDIO", "null", 1);
    words.insert(words.begin(), "arkwarden");
    const int status = home.empty() ? wholeprogram::RunHeadless<FrontDoorGame>(words, out)
                                    : wholeprogram::RunHeadlessIn<FrontDoorGame>(home, words, out);
    unsetenv("ARKWARDEN_AUDIO");
    return status;
}

// A home folder kept across runs, gone at the end.
struct Home
{
    Home() : root(gametest::MakeProgramFolder("arkwarden-settings")) {}
    ~Home() { gametest::RemoveProgramFolder(root); }
    std::filesystem::path File(const char* name) const { return std::filesystem::path(root) / "arkwarden" / name; }
    // One byte of a file flipped in its middle.
    bool Damage(const char* name) const
    {
        std::vector<char> bytes;
        {
            std::ifstream in(File(name), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (bytes.size() < 64)
            return false;
        bytes[bytes.size() / 2] ^= 0x5A;
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
    // The line of a text file that begins with start replaced by line
    // (added when there is none).
    bool SetLine(const char* name, const std::string& start, const std::string& line) const
    {
        std::vector<std::string> lines;
        {
            std::ifstream in(File(name));
            for (std::string text; std::getline(in, text);)
                lines.push_back(text);
        }
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const std::string& text) { return text.rfind(start, 0) == 0; });
        if (found != lines.end())
            *found = line;
        else
            lines.push_back(line);
        std::ofstream out(File(name), std::ios::trunc);
        for (const std::string& text : lines)
            out << text << "\n";
        return static_cast<bool>(out);
    }
    std::string root;
};

// A run on the settings road in the home, its macro tapping the taps.
template <std::size_t N>
int TapSettings(const Home& home, const std::pair<std::int32_t, std::int32_t> (&taps)[N], std::string& out)
{
    std::filesystem::create_directories(home.File(""));
    std::ofstream(home.File("settings.macro")) << SettingsMacro(taps);
    return RunThrough(Road::kSettings, out, home.root, {"-startHomeMacro", "settings.macro"});
}

// Without a level the program shows the main menu: its ground, the title's
// gold rule, the three blue buttons and the red quit button, which ends the
// program with status 0 long before the run's own limit.
TEST(FrontDoor, TheMainMenuShowsAndItsQuitButtonEndsTheProgram)
{
    std::string out;
    EXPECT_EQ(0, RunThrough(Road::kQuit, out)) << out;
    EXPECT_LT(FrontDoorGame::s_frames, FrontDoorGame::kFrameLimit);
    ASSERT_FALSE(sSeen.mainMenu.rgba.empty()) << out;
    ASSERT_EQ(1280, sSeen.mainMenu.width);
    ASSERT_EQ(720, sSeen.mainMenu.height);
    EXPECT_GT(CountOnStage(sSeen.mainMenu, 0, 200, 300, 600, Ground), 100000);
    EXPECT_GT(CountOnStage(sSeen.mainMenu, 280, 160, 680, 166, Gold), 1000);
    for (const std::int32_t y : {220, 296, 372})
        EXPECT_GT(CountOnStage(sSeen.mainMenu, 380, y, 580, y + 56, Blue), 5000) << y;
    EXPECT_GT(CountOnStage(sSeen.mainMenu, 380, 448, 580, 504, Red), 5000);
    EXPECT_EQ(std::string::npos, out.find("did not load")) << out;
}

// The campaign button shows the campaign page in the main page's place (its
// chapters' buttons, no red quit button), the first chapter open and the
// second locked on a fresh profile; the first chapter's button starts the
// story's first mission through the game's campaign handlers, whose level
// then loads.
TEST(FrontDoor, TheCampaignPageStartsTheStorysFirstMission)
{
    std::string out;
    EXPECT_EQ(0, RunThrough(Road::kCampaign, out)) << out;
    ASSERT_FALSE(sSeen.campaign.rgba.empty()) << out;
    EXPECT_GT(CountOnStage(sSeen.campaign, 380, 260, 580, 316, Blue), 5000);
    EXPECT_EQ(0, CountOnStage(sSeen.campaign, 380, 448, 580, 504, Red));
    EXPECT_GT(CountOnStage(sSeen.campaign, 280, 160, 680, 166, Gold), 1000);
    EXPECT_GT(CountOnStage(sSeen.campaign, 380, 336, 580, 392, Dimmed), 5000);
    EXPECT_EQ(0, CountOnStage(sSeen.campaign, 380, 336, 580, 392, Blue));
    EXPECT_GE(sSeen.loadedWorld, 0) << out;
    EXPECT_EQ(sSeen.firstWorld, sSeen.loadedWorld);
}

// The loaded mission's page (the ground, its gold rule and start button,
// the mission's name as its title and its briefing, in white, as the game's
// loading data give them) waits for its button, which starts play; the mission won puts the
// debriefing up, whose Next loads the story's second mission, played after
// its page's button in turn.
TEST(FrontDoor, TheFirstMissionIsPlayedAndItsDebriefingGoesOnToTheSecond)
{
    std::string out;
    EXPECT_EQ(0, RunThrough(Road::kMissions, out)) << out;
    ASSERT_FALSE(sSeen.loading.rgba.empty()) << out;
    EXPECT_GT(CountOnStage(sSeen.loading, 0, 200, 300, 600, Ground), 100000);
    EXPECT_GT(CountOnStage(sSeen.loading, 280, 160, 680, 166, Gold), 1000);
    EXPECT_GT(CountOnStage(sSeen.loading, 380, 448, 580, 504, Blue), 5000);
    EXPECT_GT(CountOnStage(sSeen.loading, 180, 90, 780, 154, White), 50) << "the mission's name, its title";
    EXPECT_GT(CountOnStage(sSeen.loading, 180, 260, 780, 380, White), 300);
    ASSERT_EQ(2u, sSeen.chapters.size()) << out;
    EXPECT_NE(sSeen.chapters[0], sSeen.chapters[1]);
    EXPECT_TRUE(sSeen.debriefShown) << out;
    EXPECT_EQ(sSeen.chapters, sSeen.played) << out;
    EXPECT_LT(FrontDoorGame::s_frames, FrontDoorGame::kFrameLimit);
}

// The arrows move through a page's buttons, Return presses the one they
// reached and Escape the page's back button: down three to Settings and in,
// Escape back to the main page, down four to Quit, which ends the program.
TEST(FrontDoor, ThePagesGoByKeysAlone)
{
    std::string out;
    EXPECT_EQ(0, RunThrough(Road::kKeys, out)) << out;
    EXPECT_LT(FrontDoorGame::s_frames, FrontDoorGame::kFrameLimit) << "Quit did not end the run";
    const std::vector<std::string> pages = {"main", "main", "main", "settings", "main",
                                            "main", "main", "main", "main"};
    ASSERT_GE(sSeen.keyPages.size(), pages.size()) << out;
    EXPECT_EQ(pages, std::vector<std::string>(sSeen.keyPages.begin(), sSeen.keyPages.begin() + pages.size()));
}

// The settings page (its ground, gold rule and blue buttons), tapped by the
// run's macro (a program given options and no level starts at the main
// menu), changes the music volume, the look sensitivity and the inverted
// look through the game's option handler, which stores the settings record
// at once; its window switch goes full screen, kept in the settings file;
// French is chosen, and the page's labels are French at once; fire is
// rebound to reload's key, which reload gives up for fire's old one (no key
// plays two actions), kept in the settings record; a restart reads them all
// back, its labels French. A damaged record is refused whole: the backup (a
// whole earlier record, its bindings with it) is read, and with the backup
// damaged too the settings and the bindings start fresh from their
// defaults.
TEST(FrontDoor, ASettingsChangeOnItsPageSurvivesARestartAndADamagedRecordIsRefusedWhole)
{
    Home home;
    ASSERT_FALSE(home.root.empty());
    std::string out;
    ASSERT_EQ(0, TapSettings(home, kSettingsTaps, out)) << out;
    EXPECT_LT(FrontDoorGame::s_frames, FrontDoorGame::kFrameLimit) << "Quit did not end the run";
    const Stored defaults = sSeen.first;
    EXPECT_EQ(80u, defaults.music);
    EXPECT_EQ(50u, defaults.sensitivity);
    EXPECT_FALSE(defaults.invertY);
    const Stored set{25, defaults.sounds, 75, true};
    EXPECT_EQ(set, sSeen.changed) << out;
    ASSERT_FALSE(sSeen.settings.rgba.empty()) << out;
    EXPECT_GT(CountOnStage(sSeen.settings, 0, 540, 300, 640, Ground), 20000);
    EXPECT_GT(CountOnStage(sSeen.settings, 280, 130, 680, 136, Gold), 1000);
    // The rows' choices (music's five, invert's two) and Back.
    for (const std::int32_t x : {380, 472, 564, 656, 748})
        EXPECT_GT(CountOnStage(sSeen.settings, x, 288, x + 80, 336, Blue), 1500) << x;
    EXPECT_GT(CountOnStage(sSeen.settings, 380, 224, 552, 272, Blue), 3000);
    EXPECT_GT(CountOnStage(sSeen.settings, 380, 528, 580, 584, Blue), 5000);
    // The main page's red Quit is hidden under the settings page.
    EXPECT_EQ(0, CountOnStage(sSeen.settings, 380, 448, 580, 504, Red));

    EXPECT_FALSE(sSeen.words.fullscreen);
    EXPECT_TRUE(sSeen.keyTaken) << out;
    // The labels come from the string packs: English at the start, French
    // on the page at once once French is chosen.
    EXPECT_EQ("Campaign", sSeen.campaignLabel) << out;
    EXPECT_EQ("Langue", sSeen.languageLabel) << out;
    // Each controls row names its action's key as a player reads it, as the
    // game answers the page: the defaults once shown, in French at once once
    // French is chosen, then fire's row waiting for its key, then at once
    // after the rebinding fire's R and reload's left mouse button, which
    // fire gave up.
    EXPECT_EQ((std::vector<std::string>{"Fire: Left mouse button | Jump: V | Reload: R",
                                        "Tir: Clic gauche | Saut: V | Recharger: R",
                                        "Tir: Appuyez sur une touche… | Saut: V | Recharger: R",
                                        "Tir: R | Saut: V | Recharger: Clic gauche"}),
              sSeen.keyRows)
        << out;

    // The window's switch is in the settings file and the rebound keys in
    // the settings record the restart reads: full screen, R fire's first
    // key (its second key and controller trigger kept), mouse_left
    // reload's; the settings file lists them as they are played.
    const std::string rebound = "r space pad_right_trigger";
    const std::string reloadRebound = "mouse_left pad_x";
    ASSERT_EQ(0, RunThrough(Road::kReadSettings, out, home.root)) << out;
    EXPECT_EQ(set, sSeen.first) << out;
    EXPECT_TRUE(sSeen.words.fullscreen) << out;
    EXPECT_EQ(rebound, sSeen.words.playedFire) << out;
    EXPECT_EQ(reloadRebound, sSeen.words.playedReload) << out;
    EXPECT_EQ(rebound, sSeen.words.fire) << out;
    // The restart's answer names the rebound keys too, under the labels of
    // the string packs, which the stored record's language loaded: French,
    // chosen on the page.
    ASSERT_EQ(1u, sSeen.keyRows.size()) << out;
    EXPECT_EQ("Tir: R | Saut: V | Recharger: Clic gauche", sSeen.keyRows[0]) << out;
    EXPECT_EQ("Campagne", sSeen.campaignLabel) << out;

    // The last record damaged: a whole earlier one is read, never a part.
    ASSERT_TRUE(home.Damage("SaveGame.bin"));
    ASSERT_EQ(0, RunThrough(Road::kReadSettings, out, home.root)) << out;
    const Stored beforeInvert{25, defaults.sounds, 75, false};
    EXPECT_TRUE(sSeen.first == set || sSeen.first == beforeInvert) << sSeen.first << "\n" << out;
    // The bindings of that record, both rebound or neither.
    const std::string defaultFire = "mouse_left space pad_right_trigger";
    const std::string defaultReload = "r pad_x";
    EXPECT_TRUE((sSeen.words.playedFire == rebound && sSeen.words.playedReload == reloadRebound) ||
                (sSeen.words.playedFire == defaultFire && sSeen.words.playedReload == defaultReload))
        << sSeen.words.playedFire << " / " << sSeen.words.playedReload;
    // The damaged record is kept aside for whoever would mend it.
    EXPECT_TRUE(std::filesystem::exists(home.File("SaveGame.bin.bad"))) << out;

    // The backup damaged too (and the record, if one was written since;
    // else the damaged one is the one set aside): the settings start fresh
    // from their defaults, English among them; the rebound keys
    // go too, though the program played them before (as the settings file's
    // copy of the bindings still lists them).
    if (std::filesystem::exists(home.File("SaveGame.bin"))) {
        ASSERT_TRUE(home.Damage("SaveGame.bin"));
    }
    ASSERT_TRUE(home.Damage("backupSaveFile.dat"));
    brum::InputBindings played;
    for (const auto& [action, words] : {std::pair{brum::InputBindings::ACTION_FIRE, rebound},
                                        std::pair{brum::InputBindings::ACTION_RELOAD, reloadRebound}}) {
        brum::InputBindings::Binding binding;
        ASSERT_TRUE(brum::InputBindings::Parse(words, binding));
        played.Set(action, binding);
    }
    HudBindings::UseStoredBindings(played);
    ASSERT_TRUE(home.SetLine("properties.bin", "bind.fire ", "bind.fire string " + rebound));
    ASSERT_EQ(0, RunThrough(Road::kReadSettings, out, home.root)) << out;
    EXPECT_EQ(defaults, sSeen.first) << out;
    EXPECT_EQ(defaultFire, sSeen.words.playedFire) << out;
    EXPECT_EQ(defaultReload, sSeen.words.playedReload) << out;
    EXPECT_EQ("Campaign", sSeen.campaignLabel) << out;
}

// A level named on the command line plays at once, in the language and
// with the settings the player chose (here French, music at 25, look
// sensitivity 75, inverted look and fire on R, chosen on the settings page
// at an earlier start); every
// mission reached after it, by the debriefing's Next (the bunker) or
// through the pause menu's Quit and the campaign page (the outpost again),
// shows its page, in French, and waits for its Tap to start.
TEST(FrontDoor, ANamedLevelPlaysAtOnceInThePlayersSettingsAndLaterMissionsWaitForTheirTap)
{
    Home home;
    ASSERT_FALSE(home.root.empty());
    std::string out;
    ASSERT_EQ(0, TapSettings(home, kChoicesTaps, out)) << out;
    const Stored chosen{25, sSeen.first.sounds, 75, true};
    ASSERT_EQ(chosen, sSeen.changed) << out;
    ASSERT_TRUE(sSeen.keyTaken) << out;
    for (const Road road : {Road::kNamedThenNext, Road::kNamedThenMenus}) {
        const bool next = road == Road::kNamedThenNext;
        SCOPED_TRACE(next ? "the debriefing's Next" : "the menus");
        EXPECT_EQ(0, RunThrough(road, out, home.root, {"outpost.lvl"})) << out;
        EXPECT_LT(FrontDoorGame::s_frames, FrontDoorGame::kFrameLimit) << out;
        EXPECT_EQ((std::vector<bool>{true, false}), sSeen.playedAtOnce)
            << "states " << testing::PrintToString(sSeen.states) << "\n"
            << out;
        EXPECT_EQ(StringTable::LANG_FR, sSeen.playLanguage) << out;
        EXPECT_EQ(chosen, sSeen.inPlay) << out;
        EXPECT_EQ("r space pad_right_trigger", sSeen.words.playedFire) << out;
        if (next) {
            EXPECT_EQ("Suivante", sSeen.nextLabel) << out;
        } else {
            EXPECT_EQ("Campagne", sSeen.campaignLabel) << out;
        }
        // The later mission's page, its start button blue under its French
        // label.
        ASSERT_FALSE(sSeen.laterPage.rgba.empty()) << out;
        EXPECT_GT(CountOnStage(sSeen.laterPage, 280, 160, 680, 166, Gold), 1000);
        EXPECT_GT(CountOnStage(sSeen.laterPage, 380, 448, 580, 504, Blue), 5000);
        EXPECT_EQ("Touchez pour commencer", sSeen.laterStartLabel) << out;
    }
}

} // namespace
