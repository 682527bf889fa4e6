/*
 * Drives the messages of the in-game HUD movie: timed hints, the objective, and the saved or
 * not-saved checkpoint notices. Most methods first call FindClips, which fills in missing clip
 * handles, then write texts and send a clip to a frame. A hint has its own cycle: ShowHintWith
 * shows it or holds it back during a cutscene, Update releases it later and counts its time, and
 * HideHint closes it. SwapGlyphTexts drops the handles and looks them up again.
 */
#include "menus/MenuHUD.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "hud/Hud.h"
#include "menus/InGameMessage.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"

namespace {

constexpr const char* kDialogState = "DIALOG";
constexpr const char* kHintClip = "mc_hint";
constexpr const char* kHintTextField = "text_hint";
constexpr const char* kHintLabelField = "lbl";
constexpr const char* kObjectiveClip = "mc_objective";
constexpr const char* kObjectiveTextField = "text_objective";
constexpr const char* kCheckpointClip = "mc_checkpointSaved";
constexpr const char* kNotSavedClip = "mc_checkpointNotSaved";
constexpr const char* kNotSavedTextField = "lbl";
constexpr std::int32_t kMenuHUDEveryMovie = -2;

// Null for a negative id or without a string table. ShowHintWith takes null as "leave the texts
// alone", which Update uses by passing -1.
const char* MenuHUDLocalisedText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    return id >= 0 && strings != nullptr ? strings->GetString(id) : nullptr;
}

} // namespace

MenuHUD::MenuHUD() : MenuBase(kStateName)
{
    const Application* application = Application::s_instance;
    if (application == nullptr || !application->IsInNetworkSession())
        FindDialogState();
}

MenuHUD::~MenuHUD() = default;

// Keeps only whether the state exists, not a pointer to it; HideHint looks it up again before
// using it.
void MenuHUD::FindDialogState()
{
    MenuManager* menus = MenuManager::GetInstance();
    m_dialogState = menus != nullptr && menus->FindState(kDialogState, kMenuHUDEveryMovie) != nullptr;
}

// Cheap to repeat: handles that are still valid are kept, and a clip not found is searched for
// again on the next call. Fields are looked up only after the clip they go with.
void MenuHUD::FindClips()
{
    if (!clip.isValid())
        return;
    if (!m_hintClip.isValid())
        m_hintClip = FindBelow(clip, kHintClip);
    if (!m_objectiveClip.isValid())
        m_objectiveClip = FindBelow(clip, kObjectiveClip);
    if (!m_checkpointClip.isValid())
        m_checkpointClip = FindBelow(clip, kCheckpointClip);
    if (!m_notSavedClip.isValid())
        m_notSavedClip = FindBelow(clip, kNotSavedClip);
    if (m_notSavedClip.isValid() && !m_notSavedText.isValid())
        m_notSavedText = FindBelow(m_notSavedClip, kNotSavedTextField);
    if (m_hintClip.isValid() && !m_hintText.isValid())
        m_hintText = FindBelow(m_hintClip, kHintTextField);
    if (m_hintClip.isValid() && !m_hintLabel.isValid())
        m_hintLabel = FindBelow(m_hintClip, kHintLabelField);
    // Searched from the menu's own clip, unlike the other fields, though it still waits for the
    // objective clip.
    if (m_objectiveClip.isValid() && !m_objectiveText.isValid())
        m_objectiveText = FindBelow(clip, kObjectiveTextField);
}

void MenuHUD::SwapGlyphTexts(TextStore& store, bool save)
{
    MenuBase::SwapGlyphTexts(store, save);
    // FindClips skips valid handles, so without this reset it would keep the ones from before the
    // swap.
    m_hintClip = m_objectiveClip = m_checkpointClip = m_notSavedClip = vantle::CharacterHandle();
    m_hintText = m_hintLabel = m_objectiveText = m_notSavedText = vantle::CharacterHandle();
    FindClips();
    const Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr || !gameplay->IsMultiplayer())
        FindDialogState();
}

void MenuHUD::Pause() { SetVisible(false); }

void MenuHUD::Resume() { SetVisible(true); }

void MenuHUD::ShowHint(std::int32_t stringId) { ShowHintWith(MenuHUDLocalisedText(stringId)); }

void MenuHUD::ShowHintText(const char* text) { ShowHintWith(text); }

// During a cutscene the texts are filled in and the sound plays at once, but the clip waits.
// Update later comes back with a null text, which skips both and goes on to show the clip. The
// hints setting is read again then, so hints switched off meanwhile stay hidden.
void MenuHUD::ShowHintWith(const char* text)
{
    FindClips();
    const GameSettings* settings = GameSettings::GetInstance();
    m_hintsEnabled = settings != nullptr && settings->hints;
    m_hintPending = Hud::IsPlayerInCutscene();
    if (m_hintClip.isValid() && m_hintsEnabled && text != nullptr) {
        SetFieldHtmlText(m_hintText, text);
        SetFieldHtmlText(m_hintLabel, MenuHUDLocalisedText(kDefaultTitle));
        if (SoundManager* sounds = SoundManager::s_instance)
            sounds->PlaySoundEx(kHintSound, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr,
                                -1, nullptr);
    }
    // The cutscene's end shows it.
    if (m_hintPending)
        return;
    if (!m_hintClip.isValid() || !m_hintsEnabled)
        return;
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ShowControlByName(kSkipControl, 1);
    m_hintPhase = HINT_SHOWN;
    m_hintClip.gotoAndPlay(ShowIphone);
    // A new hint during a running one starts the full time again.
    m_hintElapsed = 0;
}

// Does nothing unless a hint is showing, so a repeated call is harmless.
void MenuHUD::HideHint()
{
    FindClips();
    if (!m_hintClip.isValid() || m_hintPhase != HINT_SHOWN)
        return;
    if (m_dialogState)
        if (MenuManager* menus = MenuManager::GetInstance())
            if (MenuBase* dialog = menus->FindState(kDialogState, kMenuHUDEveryMovie))
                dialog->SetVisible(true);
    // Hidden and no longer touchable.
    if (Hud* hud = Gameplay::CurrentHud())
        hud->HideControlByName(kSkipControl, 0);
    // Leaving HINT_SHOWN also stops the timer in Update.
    m_hintPhase = HINT_CLOSING;
    m_hintClip.gotoAndPlay(HideIphone);
}

// Call it after the hint is shown: ShowHintWith writes the default title whenever it writes a
// text.
void MenuHUD::SetHintLabel(std::int32_t stringId)
{
    FindClips();
    SetFieldHtmlText(m_hintLabel, MenuHUDLocalisedText(stringId));
}

// While the menu is detached nothing is written or remembered.
void MenuHUD::SetTexts(const char* hintText, const char* objectiveText)
{
    if (!IsAttached())
        return;
    FindClips();
    // By content: the same text of the same id counts as unchanged, and a
    // reloaded string table leaves the kept copy intact.
    const bool same = objectiveText == nullptr ? !m_objective.has_value()
                                               : m_objective.has_value() && *m_objective == objectiveText;
    // Decided before the kept copy is replaced below, as the comparison needs the previous
    // objective.
    m_objectiveChanged = !same;
    if (objectiveText != nullptr)
        m_objective = std::string(objectiveText);
    else
        m_objective.reset();
    SetFieldHtmlText(m_hintText, hintText);
    SetFieldHtmlText(m_objectiveText, objectiveText);
}

void MenuHUD::SetTextIds(std::int32_t hintId, std::int32_t objectiveId)
{
    SetTexts(MenuHUDLocalisedText(hintId), MenuHUDLocalisedText(objectiveId));
}

void MenuHUD::ShowObjective()
{
    FindClips();
    SetVisible(!Hud::IsPlayerInCutscene());
    // The flag is cleared only when the clip exists, so a change with no clip to play waits for a
    // later call.
    if (m_objectiveChanged && m_objectiveClip.isValid()) {
        m_objectiveChanged = false;
        m_objectiveClip.gotoAndPlay(ShowIphone);
        // Once a change: the objective the player now reads on the screen.
        AKLogger::Log(AKLP_MENU, 1, "HUD objective: %s\n", m_objective ? m_objective->c_str() : "");
    }
}

// Hides the whole menu, even when the objective clip is missing.
void MenuHUD::HideObjective()
{
    FindClips();
    SetVisible(false);
    if (!m_objectiveClip.isValid())
        return;
    // Forgetting the text makes the same objective count as changed next time, so its animation
    // plays again.
    m_objective.reset();
    m_objectiveClip.gotoAndStop(0);
}

// The two checkpoint notices exclude each other: showing one sends the other back to frame 0.
void MenuHUD::ShowCheckpointSaved()
{
    FindClips();
    m_notSavedClip.gotoAndStop(0);
    m_checkpointClip.gotoAndPlay(ShowIphone);
}

// A null text clears the field. The escaped copy is a temporary that lives only until the end of
// that statement.
void MenuHUD::ShowCheckpointNotSaved(const char* text)
{
    FindClips();
    m_checkpointClip.gotoAndStop(0);
    // The text names a file, whose path is no markup.
    SetFieldHtmlText(m_notSavedText, InGameMessage::EscapeMarkup(text != nullptr ? text : "").c_str());
    // Held at "show": it stays until a checkpoint is saved or play restarts.
    m_notSavedClip.gotoAndStop(ShowIphone);
}

void MenuHUD::ResetCheckpointSaved()
{
    FindClips();
    m_checkpointClip.gotoAndStop(0);
    m_notSavedClip.gotoAndStop(0);
}

// While detached or paused, neither the hint's time nor a waiting hint moves on.
void MenuHUD::Update(std::int32_t milliseconds)
{
    if (!IsAttached() || IsPaused())
        return;
    if (m_hintPending && !Hud::IsPlayerInCutscene()) {
        m_hintPending = false;
        // Filled in when it was asked for: no new text and no sound.
        ShowHint(-1);
        return;
    }
    if (m_hintPhase != HINT_SHOWN)
        return;
    // Added in 64 bits and capped, so the count can't wrap to a negative number and keep the hint
    // open. A negative step counts as 0. With 4990 elapsed, a step of 16 and a duration of 5000,
    // the sum 5006 closes the hint.
    const std::int64_t elapsed = static_cast<std::int64_t>(m_hintElapsed) + std::max(milliseconds, 0);
    m_hintElapsed = static_cast<std::int32_t>(std::min<std::int64_t>(elapsed, std::numeric_limits<std::int32_t>::max()));
    if (m_hintElapsed >= m_hintDuration)
        HideHint();
}
