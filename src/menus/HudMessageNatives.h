#pragma once

namespace vantle {
struct FunctionCall;
}

// The HUD movie's handshake with the game's message queues, and its hint
// panel. NativeSetMsgAvailable("KilledEvent" | "GameEvent" |
// "TopScreenMessage") reports a message of that queue gone from the
// screen; NativeSetReadyState with the same names followed by "Ready"
// says the movie takes messages of the queue; other names do nothing.
// NativeCloseHints closes a shown hint. None sets a result; each does
// nothing while no level's HUD exists. Main thread only.
void NativeSetMsgAvailable(const vantle::FunctionCall& fn);
void NativeSetReadyState(const vantle::FunctionCall& fn);
void NativeCloseHints(const vantle::FunctionCall& fn);
