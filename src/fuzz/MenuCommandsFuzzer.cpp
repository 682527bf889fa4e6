// Arbitrary text commands sent to the state on top of a built menu movie's
// stack over the level kit's application, settings and loaded level: each
// command picked from the older movies' command table (the multiplayer
// screens' prefix among them) or made of any bytes, with an argument of any
// bytes, between which the option widgets' and the keyboard layout's
// members take values of any kind and the movie advances a frame. No
// crash, no undefined behaviour, no index outside its table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "menus/MenuKeyboard.h"
#include "menus/MenuManager.h"
#include "menus/MenuSounds.h"
#include "profile/SaveGameManager.h"
#include "settings/GameSettings.h"
#include "support/FuzzInput.h"
#include "support/GameplayFixture.h"
#include "support/MenuCommandStack.h"
#include "support/ProgramFolder.h"

namespace {

constexpr std::int32_t kMovie = 44;
constexpr int kMaxCommands = 48;

constexpr const char* kCommands[] = {
    "MPHostGame", "PushMenu", "PopMenu", "PopAllAbove", "PopAllMenu", "SwitchMenu", "closeConnection",
    "ChangeLanguage", "SetFocus", "PlaySound", "LoopSound", "StopSound", "StopSounds", "ResetTouchScreen",
    "SetGyroscopicAvailable", "InitializeGyroscope", "SetDifficulty", "StartGame", "LoadLevel", "SkipCutscene",
    "StartLevel", "ExitGame", "SetBtnImage", "SwitchControl", "CustomizeInterface", "ResetInterface",
    "InterfaceSaved", "ToggleInvertYAxis", "ToggleAutoAim", "ToggleAutoAimGrenade", "ToggleMuteKillSignAudio",
    "ToggleBlood", "ToggleRadar", "ToggleLeftHandedMode", "ToggleObjectiveArrow", "ToggleHitMark", "ToggleHints",
    "ToggleGyroscopicAiming", "GoToXPR", "GoToOrbnet", "GoToTwitter", "GoToGooglePlus", "SetAutoAimButton",
    "SetObjectiveArrowButton", "SetStartDisplay", "SetLevelSelectDisplay", "SetDifficultyDisplay",
    "SetControlsDisplay", "SetAdvancedDisplay", "SetSoundsDisplay", "AdjustMusicVolume", "AdjustSoundsVolume",
    "AdjustControlsSensitivity", "AdjustGyroSensitivity", "GoBackToGame", "RestartCheckPoint", "RestartLevel",
    "QuitToMenu", "GoToNextLevel", "SetBloodButton", "SetAutoAimGrenadeButton", "showKeyboard",
};
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

// Arguments that find something in the movie now and then.
constexpr const char* kArguments[] = {
    "menu_A", "menu_B", "menu_Options", "keyboard", "SOUNDS", "menu_A.btn", "menu_Options.buttonAim|on",
    "menu_Options.buttonAim", "Hard", "Italian", "NewGame", "Continue", "level2", "0", "1", "3", "email",
    "password",
};
constexpr std::size_t kArgumentCount = sizeof(kArguments) / sizeof(kArguments[0]);

// Members the commands read, by the widget that holds them.
constexpr const char* kMembers[][2] = {
    {"menu_Options.sliderMusic.sliderBar", "ajustBarValue"},
    {"menu_Options.sensitivitySlider.sliderBar", "ajustBarValue"},
    {"menu_Options.OnOffAimAssist", "isOn"},
    {"menu_Options.controlsSchemesMenu", "currentPos"},
    {"menu_Options", "lastLevelUnlocked"},
    {"keyboard.keyboard", "xPosition"},
    {"keyboard.keyboard", "largeur"},
    {"keyboard.keyboard", "textControl"},
};
constexpr std::size_t kMemberCount = sizeof(kMembers) / sizeof(kMembers[0]);

using gametest::FuzzInput;

// The commands are C strings: a run of bytes loses its zeros.
std::string CommandText(FuzzInput& in, std::size_t count)
{
    std::string text = in.Bytes(count);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

vantle::ASValue Value(FuzzInput& in)
{
    static const double kNumbers[] = {0.5, -1.0, 1e30, -1e30, 2147483648.0, -3.5, 12.9, 3.0};
    vantle::ASValue value;
    switch (in.Byte() % 5) {
    case 0:
        break;
    case 1:
        value.setBool((in.Byte() & 1) != 0);
        break;
    case 2:
        value.setNumber(kNumbers[in.Byte() % (sizeof(kNumbers) / sizeof(kNumbers[0]))]);
        break;
    case 3:
        value.setNumber(std::nan(""));
        break;
    default: {
        const std::uint8_t pick = in.Byte();
        const std::string text = pick < 128 ? kArguments[pick % kArgumentCount] : CommandText(in, in.Byte() % 24);
        value.setString(vantle::String(text.c_str()));
        break;
    }
    }
    return value;
}

struct Fixture
{
    Fixture()
    {
        const std::string folder = gametest::MakeProgramFolder("arkwarden-fuzz-commands");
        if (folder.empty())
            std::abort();
        savemanager::SaveGameManager::s_saveFolder = folder;
        Gameplay& game = kit.Start();
        game.SetCurrentWorld(100, false);
        game.LoadLevel();
        stack = new gametest::MenuCommandStack();
        stack->HandTo(*MenuManager::GetInstance(), kMovie);
        MenuManager& menus = *MenuManager::GetInstance();
        for (const char* name : {"menu_A", "menu_B", "menu_C", "menu_Options", "menu_Background"})
            menus.AddState(new MenuBase(name), kMovie);
        menus.AddState(new MenuKeyboard(), kMovie);
        menus.AddState(new MenuSounds(), kMovie);
    }
    gametest::GameplayKit kit;
    gametest::MenuCommandStack* stack = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture* fixture = new Fixture();
    vantle::MenuFX& fx = fixture->stack->fx;
    fx.clearStack();
    fx.pushMenu("menu_A");
    FuzzInput in(data, size);
    for (int step = 0; step < kMaxCommands && !in.Empty(); ++step) {
        const std::uint8_t pick = in.Byte();
        if (pick >= 240) {
            const auto& member = kMembers[in.Byte() % kMemberCount];
            fx.find(member[0]).setMember(vantle::String(member[1]), Value(in));
            continue;
        }
        if (pick >= 230) {
            fx.update(16, 0);
            continue;
        }
        std::string command;
        if (pick < 180)
            command = kCommands[pick % kCommandCount];
        else if (pick < 200)
            command = "MP" + CommandText(in, in.Byte() % 12);
        else
            command = CommandText(in, in.Byte() % 24);
        const std::uint8_t argumentPick = in.Byte();
        const std::string argument =
            argumentPick < 128 ? kArguments[argumentPick % kArgumentCount] : CommandText(in, in.Byte() % 64);
        // Starts and quits only record a request: none is loaded here.
        fx.onFSCommand(command.c_str(), argument.c_str());
        if (Gameplay* game = Gameplay::s_instance)
            game->m_levelAction = -1;
    }
    return 0;
}
