#pragma once

#include "menus/MenuBase.h"
#include "vantle/render/CharacterHandle.h"

#include <cstdint>

// The HUD movie's dialogue subtitles, the state "DIALOG": one spoken line
// of the campaign at a time, with the speaker's portrait (the panel's
// frame) and name above it. The ordinary panel "mc_dialog" and the
// cutscene panel "mc_dialogCS" have the same fields; the line goes to the
// one that fits whether the player is in a cutscene. A line stays up for a
// time that grows with its stored length in bytes and then plays the
// state's hide animation. The HUD owns and calls it on the main thread.
class MenuDialog : public MenuBase
{
public:
    static constexpr const char* kStateName = "DIALOG";
    // Speaker names: keys "NAME_1"... of this pack, frame n taking n + 1.
    static constexpr const char* kNamePack = "str_HUD";

    MenuDialog();
    ~MenuDialog() override;

    // The portrait of the coming lines (clamped to the panel's frames) and
    // the speaker's name, looked up with the frame as given.
    void SetSpeaker(std::int32_t frame);
    // A line shown and its time started at startElapsed ms (-1: at 0); the
    // show animation plays unless the panel is already up for the same
    // speaker.
    void PlayLine(std::int32_t lineId, std::int32_t startElapsed);
    // The text part of PlayLine alone.
    void ShowLine(std::int32_t lineId);
    // The line's time stopped and the hide animation played.
    void Stop();
    // The HUD's reset after a checkpoint reload: a resume leaves the state
    // hidden until the next line.
    void SetSuppressed(bool suppressed) { m_suppressed = suppressed; }

    // A short line's time and a long one's (ms), and the stored lengths
    // (bytes) up to which a line is short and from which it is long.
    static constexpr std::int32_t kMinDuration = 3000;
    static constexpr std::int32_t kMaxDuration = 11000;
    static constexpr std::int32_t kMinLength = 10;
    static constexpr std::int32_t kMaxLength = 150;
    // The time a line of that many stored bytes stays up, in ms.
    static std::int32_t LineDuration(std::int32_t bytes);

    std::int32_t GetLineId() const { return m_lineId; }
    std::int32_t GetElapsed() const { return m_elapsed; }
    std::int32_t GetDuration() const { return m_duration; }
    bool IsPlaying() const { return m_playing; }

    // ---- The state's slots.
    void OnEvent(vantle::RenderFX::InputEvent&) override {}
    void Update(std::int32_t milliseconds) override;
    // Pausing hides the state and leaves its timeline; resuming shows it
    // again once a line has been played, unless it is suppressed.
    void Pause() override;
    void Resume() override;
    // The movie's "StopDialog" is not the HUD's to obey: the line goes on.
    void OnCommand(const char* command, const char* argument) override;
    // The four line and name fields kept aside and given the level's
    // subtitle glyphs and the name glyphs, or given their texts back.
    void SwapGlyphTexts(TextStore& store, bool save) override;

private:
    // The panels below the state's clip, found again (a later load may
    // have replaced the movie).
    void FindPanels();

    std::int32_t m_lineId = -1;
    std::int32_t m_elapsed = 0;
    std::int32_t m_duration = 0;
    bool m_speakerChanged = true;
    bool m_playing = false;
    bool m_suppressed = false;
    vantle::CharacterHandle m_dialogClip;
    vantle::CharacterHandle m_cutsceneClip;
};
