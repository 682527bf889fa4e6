#pragma once

namespace vantle {
struct FunctionCall;
}

// The menus' sounds and music: interface sounds by id (-1 none) through the
// game's sound manager, the previews of the options page's volumes, the
// main menu's music choice (the song player's natives are the music panel's,
// menus/MenuSounds). None answers a value; each does nothing while the
// object it drives does not exist. Main thread only.
void NativePlaySound(const vantle::FunctionCall& fn);
void NativeStopSound(const vantle::FunctionCall& fn);
void NativePlayOptionsSFX(const vantle::FunctionCall& fn);
void NativePlayOptionsMusic(const vantle::FunctionCall& fn);
void NativeSetDefaultMusic(const vantle::FunctionCall& fn);
void NativeSetCreditMusic(const vantle::FunctionCall& fn);
