#pragma once

namespace vantle {
struct FunctionCall;
}

// The kill-signature screen of the older menu movies: the four lists of
// signature parts (texts, backgrounds, pictures, sounds) with what the
// player owns and what is on sale, the four choices, and the whole
// signature for the preview. The choices live in the current profile's
// multiplayer settings, in memory: the screen's save event writes them.
// An array argument that is not an object is skipped. Main thread only.

// (names, locked, onSale): per text, its localised title ("" and lock 2
// for a text without one), 0 owned or 1 not, and whether it is on sale;
// answers the chosen text index (255: none).
void NativeGetKillSignatureStrings(const vantle::FunctionCall& fn);
// (names, locked, onSale): names are always ""; answers the chosen index.
void NativeGetKillSignatureBackgrounds(const vantle::FunctionCall& fn);
// (locked, onSale): answers the chosen picture index.
void NativeGetKillSignaturePicture(const vantle::FunctionCall& fn);
// (names, locked, soundIds, onSale): as the texts, with each sound's id;
// answers the chosen sound index.
void NativeGetKillSignatureSounds(const vantle::FunctionCall& fn);
// (index): stores the low byte of the index as the choice (-1: 255, none).
// Ownership and the list's length are not tested: the screen shows the
// lock flags and sells through the purchase natives.
void NativeSetKillSignatureString(const vantle::FunctionCall& fn);
void NativeSetKillSignatureBackground(const vantle::FunctionCall& fn);
void NativeSetKillSignaturePicture(const vantle::FunctionCall& fn);
void NativeSetKillSignatureSound(const vantle::FunctionCall& fn);
// A new object for the preview: "KillTitle" (text 132275 with the player's
// name and the chosen title), "BgIndex", "AvatarIndex", "XPIndex" (the
// rank), "RankIcon" (the displayed rank, above the last one for a veteran)
// and "SoundId" (the chosen sound index). Changes nothing.
void NativeSetOverallKillSignature(const vantle::FunctionCall& fn);
