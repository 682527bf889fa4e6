#pragma once

#include <cstdint>
#include <string>

#include "menus/MenuBase.h"

namespace vantle {
struct FunctionCall;
}

// The music player panel's state ("SOUNDS"): its play and pause buttons,
// its playlist buttons, the enabled look of the player and the name of the
// playlist or track, all clips and script methods of the state's clip. The
// game's own movies hold no such panel, so nothing makes one; a movie that
// wants it gets one added by name. Otherwise a MenuBase.
class MenuSounds : public MenuBase
{
public:
    static constexpr const char* kStateName = "SOUNDS";
    // Names longer than this many characters are cut to
    // kPlaylistNameKept characters and "..".
    static constexpr std::size_t kPlaylistNameMax = 10;
    static constexpr std::size_t kPlaylistNameKept = 8;

    MenuSounds();

    // "btn_play" shows when playing is offered (true), "btn_pause" when
    // pausing is; each is hidden otherwise. Reads only the base's members,
    // so that it serves whatever state is on top.
    static void SetPlayButtons(MenuBase& state, bool play);
    void SetPlaylistButtonsVisible(bool visible);
    void SetPlayerEnabled(bool enabled);
    void SetPlaylistName(const char* name);
    void ShowFixedTrackName();
    // The panel steps through no playlists.
    static void StepPlaylist(MenuBase& state) { (void)state; }

    // The name as the panel shows it: cut at a character boundary.
    static std::string ShortPlaylistName(const char* name);

private:
    void CallClipMethod(const char* method, const vantle::ASValue& argument);
};

// The music panel's natives: play and pause on the top state of the current
// movie's menu stack, and the playlist steps, which only look that state up.
void NativePlaySong(const vantle::FunctionCall& fn);
void NativePauseSong(const vantle::FunctionCall& fn);
void NativeGoToNextPlayList(const vantle::FunctionCall& fn);
void NativeGoToPreviousPlayList(const vantle::FunctionCall& fn);
