/*
 * Carries out the text commands of a movie's buttons by comparing the command with a chain of
 * names and running the first match. Commands that begin with "MP" leave for the multiplayer table
 * before the chain starts, and the option screens are asked late in it, so a name matched earlier
 * does not reach them. The managers are fetched once at the top and may be null, which is why the
 * branches test them before use. The longer commands live in helpers; those that continue a
 * campaign or load a mission check that it exists before they pop the menus, so a refusal leaves
 * the player's screen in place.
 */
#include "menus/MenuBase.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "hud/Hud.h"
#include "menus/CampaignRestarts.h"
#include "menus/LanguageChoice.h"
#include "menus/MenuManager.h"
#include "menus/NextMissionOrMatch.h"
#include "menus/OptionScreens.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileBase.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "sound/SoundManager.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"

// The command table of the older menu movies: their buttons send a text
// command with one text argument, which the state on top of the movie's
// menu stack carries out here.

namespace {

// Passed where a movie's index is expected, so that the search or the push is not tied to one
// movie.
constexpr std::int32_t kMenuBaseCommandsEveryMovie = -2;
constexpr const char* kMenuBaseCommandsBackground = "menu_Background";
// The loading state's type in the application's automaton.
constexpr std::int32_t kLoadingStateType = 4;
// Raised on the HUD to skip the running cutscene.
constexpr std::int32_t kSkipCutsceneFlag = 32;
// "GoToOrbnet" fades every sound group out over this many seconds.
constexpr float kLinkFadeSeconds = 0.5f;
// All bits set, so that no sound group is left out.
constexpr std::uint32_t kMenuBaseCommandsAllSoundGroups = 0xffffffffu;
// A mission number longer than this is no mission of the campaign.
constexpr std::int32_t kMaxMissionNumber = 1000000;

// The words of "ChangeLanguage" in the order they are compared, with the
// language each selects.
struct LanguageWord
{
    // Compared whole and with its case: "english" selects nothing.
    const char* word;
    std::int32_t language;
};
// The numbers are language indexes and do not follow the rows: Spanish is 4 and Italian 3, in step
// with the glyph codes "sp" and "it".
constexpr LanguageWord kLanguageWords[] = {
    {"English", 0}, {"French", 1},   {"German", 2},  {"Spanish", 4},   {"Italian", 3},
    {"Japanese", 5}, {"Korean", 6}, {"Chinese", 7}, {"Brazilian", 8}, {"Russian", 9},
};

// The position is the difficulty stored in the settings, so "Hard" is 2. "SetDifficulty" walks
// this table up to GameSettings::kDifficultyCount, which must not exceed the number of words here.
constexpr const char* kDifficultyWords[] = {"Easy", "Normal", "Hard", "Extreme"};

bool MenuBaseCommandsIs(const char* command, const char* name) { return std::strcmp(command, name) == 0; }

void MenuBaseCommandsRefuse(const char* command, const char* why, const char* argument)
{
    // Logs and does no more; the caller has to leave its own work undone. The argument must not be
    // null, which OnCommand sees to.
    AKLogger::Log(AKLP_MENU, 2, "MenuBase::OnCommand %s: %s \"%s\"", command, why, argument);
}

// The clip of the stack's top state; empty for an empty stack.
vantle::CharacterHandle MenuBaseCommandsTopClip(const vantle::MenuFX& stack)
{
    // The clip is returned by value, so a caller can take it first, pop the state, and still play
    // an animation on the clip.
    const vantle::MenuFX::State* top = stack.getTopState();
    return top != nullptr ? top->clip : vantle::CharacterHandle();
}

void PopEverything(vantle::MenuFX* stack)
{
    if (stack == nullptr)
        return;
    // The states leave one by one through popMenu, so each gets the notifications of an ordinary
    // pop.
    while (stack->getStackSize() > 0)
        stack->popMenu();
}

void HideInGameMenuView()
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->HideInGameMenuView();
}

void ClearFocus(vantle::MenuFX* stack)
{
    if (stack != nullptr)
        stack->clearFocus(0);
}

// The background state of every movie plays its hide.
void HideBackground()
{
    // OnHide is called directly and not through a pop, so the background plays its animation but
    // keeps its place in the stack. A background that is detached or paused ignores the call.
    if (MenuManager* menus = MenuManager::GetInstance())
        if (MenuBase* background = menus->FindState(kMenuBaseCommandsBackground, kMenuBaseCommandsEveryMovie))
            background->OnHide();
}

// A whole number from the first decimal digit of the text; false without a
// digit or for a number too long for a mission.
bool ReadMissionNumber(const char* text, std::int32_t& number)
{
    // Whatever stands before the first digit is passed over, a minus sign included: "level12" and
    // "-12" both give 12. The number ends at the next character that is no digit, so "3_4" gives
    // 3.
    while (*text != '\0' && (*text < '0' || *text > '9'))
        ++text;
    if (*text == '\0')
        return false;
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Tested after each digit, so the value cannot grow past 10000009 before the function
        // gives up, far below an overflow. On failure number keeps what the caller put there.
        if (value > kMaxMissionNumber)
            return false;
    }
    number = static_cast<std::int32_t>(value);
    return true;
}

// A whole number in decimal, nothing else; false otherwise or when it is
// too long for an index.
bool ReadWholeNumber(const char* text, std::int32_t& number)
{
    bool negative = false;
    // One sign at most is taken: the step past it happens in the same expression that compares it.
    // "+2" gives 2, while "-" alone has no digit left and is refused below.
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    if (*text == '\0')
        return false;
    std::int64_t value = 0;
    for (; *text != '\0'; ++text) {
        // Stricter than the mission reader: one stray character anywhere, even a space at the end,
        // refuses the whole text.
        if (*text < '0' || *text > '9')
            return false;
        value = value * 10 + (*text - '0');
        if (value > kMaxMissionNumber)
            return false;
    }
    // The limit was tested without the sign, so the result lies between -1000000 and 1000000 and
    // fits.
    number = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

void ChangeLanguageByWord(const char* word)
{
    std::int32_t language = -1;
    for (const LanguageWord& known : kLanguageWords)
        if (MenuBaseCommandsIs(word, known.word)) {
            language = known.language;
            break;
        }
    // An unknown word changes no language; the texts are laid out and
    // written again all the same.
    ChooseLanguage(language);
}

void StartGame(vantle::MenuFX* stack, const char* word)
{
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    const bool resume = MenuBaseCommandsIs(word, "Continue");
    // Tested before the menus are popped: a saved chapter and map, neither of them -1, and a
    // chapter that the campaign holds. "Continue" gets past this point only with settings and
    // gameplay present, so the resuming call below does not test them again.
    if (resume && (settings == nullptr || gameplay == nullptr || settings->continueChapter == -1 ||
                   settings->continueMap == -1 || gameplay->GetCampaignChapter(settings->continueChapter) == nullptr)) {
        // No saved campaign: the menu stays where it is.
        MenuBaseCommandsRefuse("StartGame", "no saved campaign to", word);
        return;
    }
    PopEverything(stack);
    if (resume) {
        gameplay->StartMission(settings->continueChapter, settings->continueMap, true);
    } else if (MenuBaseCommandsIs(word, "NewGame") && settings != nullptr && gameplay != nullptr) {
        // The player's selection becomes the difficulty in force before the mission starts, so the
        // mission begins with it. "Continue" does not touch currentDifficulty.
        settings->currentDifficulty = settings->selectedDifficulty;
        gameplay->StartMission(0, 0, false);
    }
    HideBackground();
}

void LoadLevel(vantle::MenuFX* stack, const char* argument)
{
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    std::int32_t mission = 0;
    // The movie counts missions from 1 and the campaign counts chapters from 0: "Mission 3" looks
    // up chapter 2 and starts it at map 0. The reader has to come first in the condition, as it
    // fills mission for the lookup.
    if (!ReadMissionNumber(argument, mission) || gameplay == nullptr ||
        gameplay->GetCampaignChapter(mission - 1) == nullptr) {
        MenuBaseCommandsRefuse("LoadLevel", "no mission of the campaign in", argument);
        return;
    }
    PopEverything(stack);
    if (settings != nullptr)
        settings->currentDifficulty = settings->selectedDifficulty;
    gameplay->StartMission(mission - 1, 0, false);
    HideBackground();
}

void StartLevel()
{
    Application* app = Application::s_instance;
    LoadingState* loading = LoadingState::s_instance;
    Gameplay* gameplay = Gameplay::s_instance;
    // The button counts only in the loading state and once loading has finished. An earlier press
    // is dropped, not remembered, so the player has to press again.
    if (app == nullptr || loading == nullptr || app->GetCurrentStateType() != kLoadingStateType ||
        !loading->m_finished)
        return;
    // The flag is all that the loading state is given; the change of state itself is not made
    // here. The music needs a loaded world and is left out without one.
    loading->m_readyToPlay = true;
    if (gameplay != nullptr && gameplay->m_world != nullptr)
        gameplay->m_world->StartMusic(false, 0);
}

void QuitToMenu()
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    Application* app = Application::s_instance;
    WorldSynchronizer* synchronizer = gameplay->m_synchronizer;
    if (gameplay->IsMultiplayer()) {
        // Outside online mode the peers are told first and the comms destroyed after that, since
        // there is no link left to send on in the other order. In online mode this function leaves
        // the comms alone.
        if (app != nullptr && !app->IsOnlineMode()) {
            if (synchronizer != nullptr)
                synchronizer->SendDisconnect(false);
            app->DestroyComms();
        }
        const GameSettings* settings = GameSettings::GetInstance();
        const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
        // The prompt is wanted after a win: the profile holds at least two, the match is still
        // active and the main character is its winner. This is worked out before the main menu is
        // requested, while world and synchronizer can still be asked. The pointers are tested
        // along the way, each before its first use.
        if (settings != nullptr && settings->ratePrompt && profile != nullptr && profile->GetTotalWins() > 1 &&
            synchronizer != nullptr && synchronizer->IsMatchActive() && gameplay->m_world != nullptr &&
            synchronizer->IsWinner(gameplay->m_world->m_mainCharacter) && FlashMenu::s_instance != nullptr)
            FlashMenu::s_instance->m_ratePromptWanted = true;
    }
    gameplay->RequestMainMenu();
    // The pause is lifted along with the request, so the game is not left paused on its way to the
    // main menu.
    gameplay->m_paused = false;
}

void GoToNextLevel()
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    // The HUD is resumed only when there is no synchronizer. The choice between next mission and
    // next match is left to the shared function below, which runs in both cases.
    if (gameplay->m_synchronizer == nullptr && gameplay->m_hud != nullptr)
        gameplay->m_hud->ResumeGame(false);
    // Unlike the debrief's way on, the end-of-match countdown keeps running.
    GoToNextMissionOrMatch(false);
}

void CustomizeInterface()
{
    AKLogger::Log(AKLP_MENU, 3, "HUD Customization");
    Hud* hud = Gameplay::CurrentHud();
    if (hud == nullptr)
        return;
    // A toggle: the same command opens the layout editor and closes it again, and "InterfaceSaved"
    // makes use of that.
    hud->ToggleCustomizeMode();
}

} // namespace

void MenuBase::OnCommand(const char* command, const char* argument)
{
    if (command == nullptr)
        return;
    // The branches hand the argument to strcmp, strchr and the number readers, which all need a
    // real string, so null is replaced once here instead of being tested in each.
    if (argument == nullptr)
        argument = "";
    // An empty command fails on its first byte, so the second is read only where it exists.
    if (command[0] == 'M' && command[1] == 'P') {
        OnMultiplayerCommand(command, argument);
        return;
    }
    vantle::MenuFX* stack = owner;
    MenuManager* menus = MenuManager::GetInstance();
    Application* app = Application::s_instance;
    GameSettings* settings = GameSettings::GetInstance();
    Hud* hud = Gameplay::CurrentHud();

    if (MenuBaseCommandsIs(command, "PushMenu")) {
        // Goes through the menu manager and not through this state's own stack, so a button can
        // open a menu of another movie. "SwitchMenu" below stays within its own stack.
        if (menus != nullptr)
            menus->PushState(menus->FindState(argument, kMenuBaseCommandsEveryMovie), kMenuBaseCommandsEveryMovie,
                             true);
        HideInGameMenuView();
    } else if (MenuBaseCommandsIs(command, "PopMenu")) {
        if (stack != nullptr) {
            // Taken before the pop, because afterwards the stack no longer names this state.
            vantle::CharacterHandle popped = MenuBaseCommandsTopClip(*stack);
            stack->popMenu();
            if (popped.isValid())
                popped.gotoAndPlay(HideIphone);
            vantle::CharacterHandle top = MenuBaseCommandsTopClip(*stack);
            // The pop tells the uncovered state that it is on top, not that it is shown, so its
            // show animation is started by hand. After the last state there is none to show.
            if (stack->getStackSize() > 0 && top.isValid())
                top.gotoAndPlay(ShowIphone);
        }
        HideInGameMenuView();
    } else if (MenuBaseCommandsIs(command, "PopAllAbove")) {
        if (stack != nullptr) {
            vantle::CharacterHandle kept = MenuBaseCommandsTopClip(*stack);
            const vantle::MenuFX::State* named = stack->findState(argument);
            // Popping starts only when the named state is in this stack; otherwise the loop would
            // search for it down to the last state. With A, B, C and D stacked, "B" pops D and C.
            // The size test keeps the bottom state in any case.
            if (named != nullptr && stack->isInStack(named))
                while (stack->getStackSize() > 1 && stack->getTopState() != named)
                    stack->popMenu();
            // Only the former top plays its hide here, not the states between. If nothing was
            // popped, both handles name the same clip, and the show that follows takes the place
            // of this hide.
            if (kept.isValid())
                kept.gotoAndPlay(HideIphone);
            vantle::CharacterHandle top = MenuBaseCommandsTopClip(*stack);
            if (top.isValid())
                top.gotoAndPlay(ShowIphone);
        }
    } else if (MenuBaseCommandsIs(command, "PopAllMenu")) {
        // Unlike "PopMenu", this starts no animation by hand and leaves the in-game menu view as
        // it is.
        PopEverything(stack);
    } else if (MenuBaseCommandsIs(command, "SwitchMenu")) {
        if (stack != nullptr)
            stack->switchMenu(argument);
    } else if (MenuBaseCommandsIs(command, "closeConnection")) {
        if (app != nullptr)
            app->DestroyComms();
    } else if (MenuBaseCommandsIs(command, "ChangeLanguage")) {
        ChangeLanguageByWord(argument);
    } else if (MenuBaseCommandsIs(command, "SetFocus")) {
        if (stack != nullptr) {
            vantle::CharacterHandle target = stack->find(argument);
            // A path that finds no character leaves the focus where it was.
            if (target.isValid())
                stack->setFocus(target, 0, true);
        }
    } else if (MenuBaseCommandsIs(command, "PlaySound") || MenuBaseCommandsIs(command, "LoopSound") ||
               MenuBaseCommandsIs(command, "StopSound") || MenuBaseCommandsIs(command, "StopSounds")) {
        // The movies' own sound commands play nothing.
    } else if (MenuBaseCommandsIs(command, "ResetTouchScreen")) {
        Application::ClearTrackedTouches();
    } else if (MenuBaseCommandsIs(command, "SetGyroscopicAvailable")) {
        if (clip.isValid()) {
            vantle::ASValue available;
            // Without an application the answer is false, so the movie finds a definite value in
            // either case.
            available.setBool(app != nullptr && app->m_gyroscopeAiming);
            clip.setMember(vantle::String("isGyroAvailable"), available);
        }
    } else if (MenuBaseCommandsIs(command, "InitializeGyroscope")) {
        // Only while the gyroscope is read: the command can switch aiming
        // off, never on behind the player's back.
        if (app != nullptr && app->m_gyroscopeAiming && settings != nullptr) {
            const bool wanted = !MenuBaseCommandsIs(argument, "0");
            // The settings offer only a toggle, so the wish is compared with the current value
            // first. Calling it when both agree would turn the setting the wrong way round.
            if (wanted != settings->gyroscopicAiming)
                settings->ToggleGyroscopicAiming();
        }
    } else if (MenuBaseCommandsIs(command, "SetDifficulty")) {
        // Only selectedDifficulty is written. "StartGame" with "NewGame" and "LoadLevel" copy it
        // into currentDifficulty, so a mission already running is not changed by the choice. An
        // unknown word matches no row and changes nothing.
        for (std::int32_t difficulty = 0; difficulty < GameSettings::kDifficultyCount; ++difficulty)
            if (MenuBaseCommandsIs(argument, kDifficultyWords[difficulty]) && settings != nullptr)
                settings->selectedDifficulty = difficulty;
    } else if (MenuBaseCommandsIs(command, "StartGame")) {
        StartGame(stack, argument);
    } else if (MenuBaseCommandsIs(command, "LoadLevel")) {
        LoadLevel(stack, argument);
    } else if (MenuBaseCommandsIs(command, "SkipCutscene")) {
        if (hud != nullptr)
            hud->SetInputFlag(kSkipCutsceneFlag);
    } else if (MenuBaseCommandsIs(command, "StartLevel")) {
        StartLevel();
    } else if (MenuBaseCommandsIs(command, "ExitGame")) {
        // The game is left from the platform, not from a menu.
    } else if (MenuBaseCommandsIs(command, "SetBtnImage")) {
        // The argument reads "path|label": "menu.button|over" finds menu.button and stops it at
        // "over". Without a bar nothing happens. The path has to be copied to get its own closing
        // zero, while the label can use the argument's.
        const char* bar = std::strchr(argument, '|');
        if (bar != nullptr && stack != nullptr) {
            const std::string path(argument, static_cast<std::size_t>(bar - argument));
            vantle::CharacterHandle target = stack->find(path.c_str());
            if (target.isValid())
                target.gotoAndStop(bar + 1);
        }
    } else if (MenuBaseCommandsIs(command, "SwitchControl")) {
        std::int32_t number = 0;
        // The movie counts the schemes from 1 and the settings from 0, so "2" selects scheme 1.
        // The strict reader is used on purpose of exactness: "scheme2" is refused here, although
        // the mission reader would take the 2 out of it.
        if (!ReadWholeNumber(argument, number) || number < 1 || number > GameSettings::kControlSchemeCount)
            MenuBaseCommandsRefuse(command, "no control scheme", argument);
        else if (settings != nullptr)
            settings->SetControlScheme(number - 1);
    } else if (MenuBaseCommandsIs(command, "CustomizeInterface")) {
        CustomizeInterface();
    } else if (MenuBaseCommandsIs(command, "ResetInterface")) {
        AKLogger::Log(AKLP_MENU, 3, "Reset HUD Customization");
        ClearFocus(stack);
        if (hud != nullptr)
            hud->ResetCustomLayout();
    } else if (MenuBaseCommandsIs(command, "InterfaceSaved")) {
        AKLogger::Log(AKLP_MENU, 3, "Save HUD Customization");
        // Leaves the editor through the same toggle that opened it, before the layout is saved, so
        // the command expects the editor to be open. The call is virtual, so a state that
        // overrides OnCommand sees the inner command too.
        OnCommand("CustomizeInterface", "");
        if (hud != nullptr)
            hud->SaveCustomLayout();
    } else if (MenuBaseCommandsIs(command, "ToggleInvertYAxis")) {
        // This toggle and those that follow ignore the argument and send no value: each asks the
        // settings to flip, so a repeated command brings the old value back.
        if (settings != nullptr)
            settings->ToggleInvertYAxis();
    } else if (MenuBaseCommandsIs(command, "ToggleAutoAim")) {
        if (settings != nullptr)
            settings->ToggleAutoAim();
    } else if (MenuBaseCommandsIs(command, "ToggleAutoAimGrenade")) {
        if (settings != nullptr)
            settings->ToggleAutoAimGrenade();
    } else if (MenuBaseCommandsIs(command, "ToggleMuteKillSignAudio")) {
        if (settings != nullptr)
            settings->ToggleMuteKillSignAudio();
    } else if (MenuBaseCommandsIs(command, "ToggleBlood")) {
        if (settings != nullptr)
            settings->ToggleBlood();
    } else if (MenuBaseCommandsIs(command, "ToggleRadar")) {
        if (settings != nullptr)
            settings->ToggleRadar();
    } else if (MenuBaseCommandsIs(command, "ToggleLeftHandedMode")) {
        if (settings != nullptr)
            settings->ToggleLeftHandedMode();
    } else if (MenuBaseCommandsIs(command, "ToggleObjectiveArrow")) {
        if (settings != nullptr)
            settings->ToggleObjectiveArrow();
    } else if (MenuBaseCommandsIs(command, "ToggleHitMark")) {
        if (settings != nullptr)
            settings->ToggleHitMark();
    } else if (MenuBaseCommandsIs(command, "ToggleHints")) {
        if (settings != nullptr)
            settings->ToggleHints();
    } else if (MenuBaseCommandsIs(command, "ToggleGyroscopicAiming")) {
        if (settings != nullptr)
            settings->ToggleGyroscopicAiming();
    } else if (MenuBaseCommandsIs(command, "GoToXPR")) {
        // No such page on this platform.
    } else if (MenuBaseCommandsIs(command, "GoToOrbnet")) {
        if (SoundManager* sounds = SoundManager::s_instance)
            sounds->StopGroups(kMenuBaseCommandsAllSoundGroups, 1, kLinkFadeSeconds);
        if (app != nullptr)
            app->OpenOrbnetPage();
        // Cleared even when there is no application to open the page, so the pressed button does
        // not keep the focus.
        ClearFocus(stack);
    } else if (MenuBaseCommandsIs(command, "GoToTwitter")) {
        ClearFocus(stack);
        if (app != nullptr)
            app->OpenSocialPage();
    } else if (MenuBaseCommandsIs(command, "GoToGooglePlus")) {
        // No page of that network on this platform.
        ClearFocus(stack);
    } else if (RunOptionScreenCommand(*this, command, argument)) {
        // An option screen's display, slider or button command.
    } else if (MenuBaseCommandsIs(command, "GoBackToGame")) {
        if (hud != nullptr)
            hud->ResumeGame(true);
    } else if (MenuBaseCommandsIs(command, "RestartCheckPoint")) {
        // The confirm box's label table knows this command, "RestartLevel" and "QuitToMenu" by the
        // same words, so a renamed command has to be changed in both places.
        ReloadLastCheckpoint();
    } else if (MenuBaseCommandsIs(command, "RestartLevel")) {
        // Unlike the component movies' restart, the HUD's controls and
        // widgets are not reset.
        RestartLoadedMission(false);
    } else if (MenuBaseCommandsIs(command, "QuitToMenu")) {
        QuitToMenu();
    } else if (MenuBaseCommandsIs(command, "GoToNextLevel")) {
        // The end of the chain: a command that matched nothing so far leaves without a log line.
        GoToNextLevel();
    }
}
