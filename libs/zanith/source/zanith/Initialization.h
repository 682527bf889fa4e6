#pragma once

#include <cstdint>

namespace zanith {

// Engine starts not yet ended. The engine is started and ended on the main thread.
extern std::uint32_t InitializationCount;

// A start-up hook is called with true when the engine starts and with false when it
// ends (hooks end in reverse order of registration).
using InitializationHook = void (*)(bool start);

// True when this call started the engine (the count became 1). The first start
// gives the calling thread its engine context, arranges one for every framework
// thread started afterwards, and runs the start-up hooks.
bool initialize();
// True when this call ended the engine (the count became 0) and ran the end hooks.
bool uninitialize();
// Called from static initialisers; answers the number of hooks registered so far.
std::uint32_t registerInitializationHook(InitializationHook hook);

} // namespace zanith
