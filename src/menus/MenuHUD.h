#pragma once

#include "menus/MenuBase.h"
#include "vantle/render/CharacterHandle.h"

#include <cstdint>
#include <optional>
#include <string>

// The HUD movie's state "HUD": what the game, not the player, puts on the
// screen during play. A hint panel "mc_hint" (its text, a title line and
// the HUD's "skip_hints" button; closed by the player, a level script or
// after ten seconds), the mission objective ("mc_objective" and its text
// "text_objective") and the checkpoint notices "mc_checkpointSaved" and
// "mc_checkpointNotSaved". A hint
// asked for during a cutscene is filled in and heard at once but shown
// when the cutscene ends. The HUD owns and calls it on the main thread;
// every operation does nothing where the movie lacks its clip.
class MenuHUD : public MenuBase
{
public:
    static constexpr const char* kStateName = "HUD";
    // The HUD control that closes a hint, shown with it.
    static constexpr const char* kSkipControl = "skip_hints";
    // A hint's default title, and the sound a new hint plays.
    static constexpr std::int32_t kDefaultTitle = 262580;
    static constexpr std::int32_t kHintSound = 16;
    // How long a shown hint stays, in ms.
    static constexpr std::int32_t kHintDuration = 10000;

    // The hint's phases.
    enum HintPhase : std::int32_t
    {
        HINT_NONE = 0,
        HINT_SHOWN = 1,
        HINT_CLOSING = 2,
    };

    MenuHUD();
    ~MenuHUD() override;

    // A hint by string id (below 0: none, the text already filled in), or
    // by ready text (null: none). With the settings' hints off nothing
    // happens.
    void ShowHint(std::int32_t stringId);
    void ShowHintText(const char* text);
    // Closes a shown hint: the dialogue state shown again, the skip button
    // hidden and disabled, the hint's "hide" played. Nothing unless a hint
    // is shown.
    void HideHint();
    // The hint's title, replacing the default one.
    void SetHintLabel(std::int32_t stringId);
    // The hint's and the objective's texts (null leaves one unchanged),
    // while the state is attached; the objective's animation plays on the
    // next ShowObjective only when its text changed.
    void SetTexts(const char* hintText, const char* objectiveText);
    void SetTextIds(std::int32_t hintId, std::int32_t objectiveId);
    // The state shown outside a cutscene (hidden in one), the objective's
    // "show" played when its text changed; and the state hidden, the
    // objective at its hidden pose, its text forgotten.
    void ShowObjective();
    void HideObjective();
    // The checkpoint notice played, and put back at rest; the notice of a
    // checkpoint that could not be written ("mc_checkpointNotSaved", its
    // text what was not saved and why) takes its place and stays until a
    // checkpoint is saved, or is put back at rest with it.
    void ShowCheckpointSaved();
    void ShowCheckpointNotSaved(const char* text);
    void ResetCheckpointSaved();

    std::int32_t GetHintPhase() const { return m_hintPhase; }
    bool IsHintPending() const { return m_hintPending; }

    // ---- The state's slots.
    void Update(std::int32_t milliseconds) override;
    // Pausing hides the whole state (hint, objective and checkpoint notice
    // alike) and leaves its timelines; resuming shows it in their poses.
    void Pause() override;
    void Resume() override;
    void SwapGlyphTexts(TextStore& store, bool save) override;

private:
    void ShowHintWith(const char* text);
    // The clips below the state's clip, found where they are not yet (the
    // glyph swap finds them again).
    void FindClips();
    void FindDialogState();

    bool m_hintPending = false;
    bool m_hintsEnabled = false;
    vantle::CharacterHandle m_hintText;
    vantle::CharacterHandle m_hintLabel;
    bool m_objectiveChanged = false;
    // The objective text last set, kept as a copy: the string table's own
    // storage goes with a reload of its packs.
    std::optional<std::string> m_objective;
    vantle::CharacterHandle m_hintClip;
    vantle::CharacterHandle m_objectiveClip;
    vantle::CharacterHandle m_objectiveText;
    vantle::CharacterHandle m_checkpointClip;
    vantle::CharacterHandle m_notSavedClip;
    vantle::CharacterHandle m_notSavedText;
    // Whether a "DIALOG" state was found to show again when a hint closes;
    // it is looked up by name when needed, as its movie may have gone.
    bool m_dialogState = false;
    const std::int32_t m_hintDuration = kHintDuration;
    std::int32_t m_hintElapsed = 0;
    // Kept apart from the state's own transition mark, which the movie's
    // frame uses to hide the whole state once its "hide" has played.
    std::int32_t m_hintPhase = HINT_NONE;
};
