#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/CallLog.h"

namespace zanith::collada {
class CColladaFactory;
}

// Stand-in for the game's scene-database factory as level loading and scene
// objects use it: the per-load counter, the world-geometry mode, the
// loading-mode stack (it starts holding one 0; a pop to empty resets its
// start index to 0) and the three options that scene objects switch on and
// off around one tree construction. Pushes and pops are recorded. The
// factory object itself is null until the real factory exists: databases
// then build through the engine's default factory.
class CustomColladaFactory
{
public:
    static inline zanith::collada::CColladaFactory* factory = nullptr;

    static void ResetLoadCounter()
    {
        s_loadCounter = 0;
        CallLog::Record("CustomColladaFactory::ResetLoadCounter");
    }
    static void SetWorldGeometryMode(bool on)
    {
        s_worldGeometry = on;
        CallLog::Record(std::string("CustomColladaFactory::SetWorldGeometryMode ") + (on ? "on" : "off"));
    }
    static void PushLoadOption(std::int32_t option)
    {
        s_modes.push_back(option);
        CallLog::Record("CustomColladaFactory::PushLoadOption " + std::to_string(option));
    }
    static void PopLoadOption()
    {
        if (!s_modes.empty())
            s_modes.pop_back();
        if (s_modes.empty())
            s_modeStart = 0;
        CallLog::Record("CustomColladaFactory::PopLoadOption");
    }
    // The top loading mode; 0 when the stack is empty.
    static std::int32_t GetLoadMode() { return s_modes.empty() ? 0 : s_modes.back(); }
    static std::size_t GetLoadModeDepth() { return s_modes.size(); }
    // Back to the state at start-up (tests).
    static void ResetLoadModes()
    {
        s_modes.assign(1, 0);
        s_modeStart = 0;
        s_delayedNodes = s_hdOption = s_l2Option = false;
    }

    static inline std::int32_t s_loadCounter = 0;
    static inline bool s_worldGeometry = false;
    static inline std::vector<std::int32_t> s_modes{0};
    static inline std::int32_t s_modeStart = 0;
    // Build delayed nodes; the "HD" option; the "l2_" option.
    static inline bool s_delayedNodes = false;
    static inline bool s_hdOption = false;
    static inline bool s_l2Option = false;
};
