/*
 * Turns game events into changes on the HUD movie: objective labels, pop-ups, the death menu and
 * the return to play. Objectives are kept as an array of string ids whose position picks the label
 * clip, so InitObjectives has to fill it before UpdateObjectives can find anything. Pop-ups go
 * through StateClip and CallClip, which turn a menu state into its clip and call a script method
 * on it. ShowDeathMenu, CloseInGameMenus and ClosePauseMenu all lead into ResumeGame, which undoes
 * what Hud::Pause did. The movie indices and states used here are set by LoadMovies.
 */
#include "hud/Hud.h"
#include "menus/MenuMultiMessage.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/ObjectivePure.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "shell/TouchScreenBase.h"
#include "sound/SoundManager.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerManager.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "menus/AnswerValues.h"
#include "menus/MenuManager.h"
#include "weapons/Objective.h"
#include "world/World.h"

// What the game asks of the HUD at discrete moments: the level's objective
// list and its updates, the multiplayer perk-privilege and kill-signature
// pop-ups, the death menu of a match, the return to play from the pause and
// in-game menus, and the top health bar shown or hidden.

namespace {

// Names whichever movie was last made current, so what it reaches depends on earlier
// SetCurrentMovie calls.
constexpr std::int32_t kHudObjectivesCurrentMovie = -1;
constexpr std::int32_t kHudObjectivesEveryMovie = -2;
const char* const kHudObjectivesProgressBarState = "menu_ProgressBar";

// The clip of a menu state in a movie; an empty handle without the state.
vantle::CharacterHandle StateClip(const MenuBase* state, std::int32_t movie)
{
    return state ? MenuManager::GetInstance()->FindClip(movie, state->GetName()) : vantle::CharacterHandle();
}

// A script method of a clip called with the arguments; nothing on an empty
// handle.
void CallClip(vantle::CharacterHandle clip, const char* method, std::initializer_list<vantle::ASValue> arguments)
{
    // The vector holds the arguments for the length of the call. An empty list gives a count of 0,
    // as for showScoreboard.
    const std::vector<vantle::ASValue> values(arguments);
    clip.invokeMethod(vantle::String(method), values.data(), static_cast<std::int32_t>(values.size()));
}

// The last index of the id among the entries, -1 when it is not there.
std::int32_t LastIndexOf(const std::int32_t* entries, std::int32_t count, std::int32_t id)
{
    // The scan does not stop at the first hit, so a repeated id gives its last place: 40 in {40,
    // 52, 40} gives 2. A count of 0 never touches the pointer, which may then be null.
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < count; ++i)
        if (entries[i] == id)
            found = i;
    return found;
}

} // namespace

// Copies the ids, so the caller's array need not outlive the call. A null list or a count of 0 or
// less leaves an empty list. Labels stay hidden here; UpdateObjectives shows each one when its
// objective comes up.
void Hud::InitObjectives(const std::int32_t* stringIds, std::int32_t count)
{
    // A kept Hud is given the next level's list: the last one goes first.
    const std::int32_t n = stringIds && count > 0 ? count : 0;
    m_objectiveEntries.reset(n > 0 ? new std::int32_t[static_cast<std::size_t>(n)] : nullptr);
    m_objectiveEntryCount = n;

    // Labels are numbered from 1 without gaps, and the first missing one ends the loop. All are
    // hidden, not just the first n, since the previous level may have shown more.
    for (std::int32_t i = 1; ObjectiveLabel(i, "").isValid(); ++i)
        ObjectiveLabel(i, "").setVisible(false);

    MenuManager* menus = MenuManager::GetInstance();
    for (std::int32_t k = 0; k < n; ++k) {
        // Stored before the label is checked, so an id is kept even when the movie has no label
        // for it. Entry 0 belongs to labels1, entry 1 to labels2.
        m_objectiveEntries[static_cast<std::size_t>(k)] = stringIds[k];
        if (!ObjectiveLabel(k + 1, "").isValid())
            continue;
        // Puts back the frame of a label that the previous level had set to complete.
        ObjectiveLabel(k + 1, ".Obj").gotoAndStop("incomplete");
        if (menus)
            menus->SetClipHtmlText(
                (std::string(m_menuObjectives->GetName()) + ".labels" + std::to_string(k + 1) + ".lblObjective").c_str(),
                hudinput::StringText(stringIds[k]), vantle::CharacterHandle(), 0, m_hudMovieIndex);
    }
}

// Shows the label of the new objective and marks as complete the one its record names. With ids
// {40, 52}, an objective labelled 52 that completes 40 shows labels2 and sets labels1 to complete.
// Null, or an objective without a record, leaves labels and text alone and only replaces the
// current objective.
void Hud::UpdateObjectives(Objective* objective)
{
    const Structs::ObjectivePure* descriptor = objective ? objective->GetRecord() : nullptr;
    if (descriptor) {
        const std::int32_t* entries = m_objectiveEntries.get();
        const std::int32_t own = LastIndexOf(entries, m_objectiveEntryCount, descriptor->labelId);
        // -1 means that this objective completes no label, so the list is not searched for it.
        const std::int32_t completes = CompletesLabelOf(*descriptor);
        const std::int32_t done = completes == -1 ? -1 : LastIndexOf(entries, m_objectiveEntryCount, completes);
        if (own != -1)
            ObjectiveLabel(own + 1, "").setVisible(true);
        if (done != -1)
            ObjectiveLabel(done + 1, ".Obj").gotoAndStop("complete");
    }
    m_currentObjective = objective;
    if (!descriptor)
        return;
    // The objective's text on the hint clip, its box shown.
    SetObjectiveText(descriptor->textId);
    if (m_menuHud)
        m_menuHud->ShowObjective();
    if (descriptor->startSoundId != -1)
        hudinput::PlayDefaultSound(descriptor->startSoundId);
}

void Hud::ShowPerkPrivilege(bool on)
{
    // Without the message state, which SetMultiplayerMessages adds for a match, the handle is
    // empty and nothing happens.
    CallClip(StateClip(m_menuMultiMessage, m_hudMovieIndex), "showPerkPrivilege", {menuanswer::Flag(on)});
}

// Shows the killer's name, signature line, pictures and ranks on the death interface, then plays
// the signature's sound. Nothing is shown while the game is paused, without a killer, or with a
// text index outside the table or a negative background or picture index. The sound index is not
// part of that test, as it is resolved separately.
void Hud::StartKillSignature(std::int32_t textIndex, std::int32_t backgroundIndex, std::int32_t soundIndex,
                             std::int32_t pictureIndex, Character* killer, bool playSound)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay && gameplay->m_paused)
        return;
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    if (textIndex < 0 || textIndex >= signatures.GetTextCount() || backgroundIndex < 0 || !killer || pictureIndex < 0)
        return;
    // Without a synchronizer the name is left blank and both ranks are 0, and the signature is
    // still shown.
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    const char* name = sync ? sync->GetPlayerName(killer) : nullptr;
    std::string text =
        std::string(name ? name : "") + "\n" + hudinput::StringText(signatures.GetText(textIndex)->text);
    const std::int32_t rank = sync ? sync->GetPlayerRank(killer) : 0;
    const std::int32_t veteranRank = sync ? sync->GetPlayerVeteranRank(killer) : 0;
    CallClip(StateClip(m_menuDeathInterface, m_hudMovieIndex), "StartKillSignature",
             {menuanswer::Text(text), menuanswer::Number(backgroundIndex), menuanswer::Number(pictureIndex),
              menuanswer::Number(rank), menuanswer::Number(veteranRank), menuanswer::Flag(playSound)});

    // The mute setting stops only the sound started here; the clip has already been given
    // playSound unchanged.
    const GameSettings* settings = GameSettings::GetInstance();
    if (!playSound || (settings && settings->muteKillSignAudio))
        return;
    // A bad index plays the default sound; with no sounds, none.
    const Structs::MPKillSignatureSound* description = signatures.GetSoundDescription(soundIndex);
    const std::int32_t sound = description != nullptr ? description->soundId : -1;
    if (sound != -1)
        hudinput::PlayDefaultSound(sound);
}

// Puts up the death interface if the main character is a Character, is not in the armory state and
// has no block on the menu, and the in-game score may be shown. The frame times at the end are
// stored on every call, whether or not the menu goes up.
void Hud::ShowDeathMenu(std::int32_t dt)
{
    Gameplay* gameplay = Gameplay::s_instance;
    const World* world = gameplay ? gameplay->m_world : nullptr;
    const auto* player = dynamic_cast<const Character*>(world ? world->m_mainCharacter : nullptr);
    MenuManager* menus = MenuManager::GetInstance();
    if (player && menus && !(player->fpArms && player->fpArms->IsInArmoryState()) && CanShowInGameScore() &&
        !player->deathMenuBlock) {
        // A player found above implies that gameplay is not null. Open menus are popped and play
        // resumed first, so the death interface is pushed onto a HUD that is no longer paused or
        // hidden.
        if (gameplay->m_paused) {
            menus->PopAllMenus(kHudObjectivesCurrentMovie, true);
            ResumeGame(true);
        }
        menus->PushState(m_menuDeathInterface, m_hudMovieIndex, false);
        // LoadMovies turned input off for the HUD movie; the buttons of this menu need it on.
        menus->SetInputEnabled(true, m_hudMovieIndex, true);
        if (TouchScreenBase* touches = HUDControl::AppTouchScreen()) {
            // Drops touches still held from play, so that they do not carry over into the menu.
            touches->ClearTouches();
            menus->SetControllerEnabled(m_hudMovieIndex, 0, true);
        }
        if (IsInGameScoreShown())
            CallClip(StateClip(m_menuDeathInterface, m_hudMovieIndex), "showScoreboard", {});
    }
    // The control step does not run while the death menu is up.
    m_aimState.frameTime = dt;
    // A dt of 100 gives a factor of 3.0.
    m_aimState.frameFactor = static_cast<float>(dt) * 0.03f;
}

// Counterpart of Pause: clears the paused flag and brings back the states that Pause hid.
// fromPause also unhides the HUD and, outside a match, resumes the sound. It may be called when
// nothing was paused.
void Hud::ResumeGame(bool fromPause)
{
    controlsEnabled = true;
    Gameplay* gameplay = Gameplay::s_instance;
    // Read before the flag is cleared, because the glyph caches further down are rebuilt only
    // after a real pause.
    const bool wasPaused = gameplay && gameplay->m_paused;
    if (gameplay)
        gameplay->m_paused = false;
    SetCustomizeMode(false);
    if (fromPause && hidden) {
        HideInGameMenuView();
        SetHidden(false);
    }
    PauseProgressBar(false);
    if (Application* application = Application::s_instance)
        application->SetLoadingMode(false);

    MenuManager* menus = MenuManager::GetInstance();
    if (m_menuHud)
        m_menuHud->Resume();
    // Pause hides the state under this same test, so a bar that was not in use stays hidden.
    if (m_progressBar && m_progressBar->IsVisible(ProgressBar::kBar | ProgressBar::kText))
        if (MenuBase* bar =
                menus ? menus->FindState(kHudObjectivesProgressBarState, kHudObjectivesEveryMovie) : nullptr)
            bar->SetVisible(true);
    const bool match = hudinput::IsMultiplayerMatch();
    if (!match && m_menuDialog)
        m_menuDialog->Resume();
    if (m_menuDisplayName)
        m_menuDisplayName->Resume();
    if (m_menuMultiMessage) {
        m_menuMultiMessage->SetVisible(true);
        UpdateGameModeScores();
    }
    MenuManager::GetInstance()->FindClip(m_hudMovieIndex, "HUD.mc_hint").setVisible(true);
    if (wasPaused)
        RebuildGlyphCaches();
    // Frame 1 is crouched; frame 0 is standing, and also stands for having no player.
    SetCrouchButtonFrame(m_player && m_player->IsCrouched() ? 1 : 0);

    // A match never paused its sound.
    if (fromPause && !match)
        if (SoundManager* sounds = SoundManager::s_instance) {
            sounds->ResumeAll(0);
            sounds->SetPaused(false);
        }

    // Switches the visor on once in the campaign, when the profile owns the armor upgrade item.
    // State 1 keeps later resumes from activating it again.
    if (m_visorState == 0 && !m_isMultiplayer) {
        const PlayerProfileBase* profile = hudinput::CurrentProfile();
        const std::int32_t item = MultiplayerManager::GetArmorUpgradeItem(0);
        if (profile && item != -1 && profile->HasItem(item)) {
            m_visorState = 1;
            if (m_ctlEnhancedVisor) {
                m_ctlEnhancedVisor->Activate();
                m_ctlEnhancedVisor->SetAlpha(255);
                m_ctlEnhancedVisor->SetVisible(true);
            }
        }
    }
}

// Menus are popped only while the armory is open, but play resumes in either case. The caches are
// rebuilt here as well because ResumeGame skips that when the game was not paused.
void Hud::CloseInGameMenus()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay && gameplay->IsArmoryOpen())
        if (MenuManager* menus = MenuManager::GetInstance())
            menus->PopAllMenus(kHudObjectivesEveryMovie, true);
    ResumeGame(true);
    RebuildGlyphCaches();
}

// Unlike CloseInGameMenus, does nothing at all unless the pause menu is open, so a stray call
// cannot resume play.
void Hud::ClosePauseMenu()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (!gameplay || !gameplay->IsPauseMenuOpen())
        return;
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->PopAllMenus(kHudObjectivesEveryMovie, true);
    ResumeGame(true);
    RebuildGlyphCaches();
}
