/*
 * Drives the music panel by showing and hiding its child clips and by calling script methods on
 * its own clip. Missing clips are skipped, so a movie may hold only part of the panel. The natives
 * look up the top state of the current movie and act on it as a plain MenuBase, whatever its type.
 */
#include "menus/MenuSounds.h"

#include "menus/MenuManager.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

namespace {

constexpr const char* kFixedTrackName = "Arkwarden Theme";
constexpr std::int32_t kMenuSoundsCurrentMovie = -1;

vantle::CharacterHandle MenuSoundsBelow(MenuBase& state, const char* name) { return state.FindBelow(name); }

MenuBase* CurrentTopState()
{
    MenuManager* menus = MenuManager::GetInstance();
    return menus != nullptr ? menus->GetTopState(kMenuSoundsCurrentMovie) : nullptr;
}

} // namespace

MenuSounds::MenuSounds() : MenuBase(kStateName) {}

void MenuSounds::SetPlayButtons(MenuBase& state, bool play)
{
    vantle::CharacterHandle playButton = MenuSoundsBelow(state, "btn_play");
    vantle::CharacterHandle pauseButton = MenuSoundsBelow(state, "btn_pause");
    if (playButton.isValid())
        playButton.setVisible(play);
    if (pauseButton.isValid())
        pauseButton.setVisible(!play);
}

void MenuSounds::SetPlaylistButtonsVisible(bool visible)
{
    for (const char* name : {"btn_prevList", "btn_nextList"}) {
        vantle::CharacterHandle button = MenuSoundsBelow(*this, name);
        if (button.isValid())
            button.setVisible(visible);
    }
}

// The common way out for the setters; without a valid clip the call is dropped and not kept for
// later.
void MenuSounds::CallClipMethod(const char* method, const vantle::ASValue& argument)
{
    if (clip.isValid())
        clip.invokeMethod(vantle::String(method), &argument, 1);
}

void MenuSounds::SetPlayerEnabled(bool enabled)
{
    vantle::ASValue value;
    value.setBool(enabled);
    CallClipMethod("setPlayerEnabled", value);
}

// Counts characters, not bytes. "Arkwarden Theme" has 15, more than 10, so it becomes
// "Arkwarde.."; a name of exactly 10 stays whole. Null is treated as an empty name.
std::string MenuSounds::ShortPlaylistName(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    // Characters are counted by their first bytes; the cut falls before the
    // first byte of the character after the kept ones.
    std::size_t characters = 0;
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so it is not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // True at the first byte of the ninth character, so eight whole characters lie before the
        // cut.
        if (characters == kPlaylistNameKept)
            cut = i;
        ++characters;
    }
    // Names of 9 or 10 characters have set a cut too, but it is not used.
    if (characters <= kPlaylistNameMax)
        return text;
    return text.substr(0, cut) + "..";
}

void MenuSounds::SetPlaylistName(const char* name)
{
    vantle::ASValue value;
    value.setString(vantle::String(ShortPlaylistName(name).c_str()));
    CallClipMethod("setPlaylistName", value);
}

void MenuSounds::ShowFixedTrackName() { SetPlaylistName(kFixedTrackName); }

void NativePlaySong(const vantle::FunctionCall&)
{
    if (MenuBase* top = CurrentTopState())
        MenuSounds::SetPlayButtons(*top, true);
}

void NativePauseSong(const vantle::FunctionCall&)
{
    if (MenuBase* top = CurrentTopState())
        MenuSounds::SetPlayButtons(*top, false);
}

void NativeGoToNextPlayList(const vantle::FunctionCall&)
{
    if (MenuBase* top = CurrentTopState())
        MenuSounds::StepPlaylist(*top);
}

void NativeGoToPreviousPlayList(const vantle::FunctionCall&)
{
    if (MenuBase* top = CurrentTopState())
        MenuSounds::StepPlaylist(*top);
}
