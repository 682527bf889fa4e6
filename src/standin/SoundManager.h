#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the game's sound manager: its incremental start-up answers
// complete after the number of steps tests set (1 by default), and its
// update and the audio engine's three statistics counts are recorded or set.
class SoundManager
{
public:
    static SoundManager* GetInstance()
    {
        static SoundManager manager;
        return &manager;
    }

    bool InitStep()
    {
        CallLog::Record("SoundManager::InitStep");
        ++initSteps;
        return initSteps >= stepsToComplete;
    }
    void Update(std::int32_t dt) { CallLog::Record("SoundManager::Update " + std::to_string(dt)); }
    bool IsSuspended() const { return suspended; }
    void Suspend()
    {
        CallLog::Record("SoundManager::Suspend");
        suspended = true;
    }
    void Resume()
    {
        CallLog::Record("SoundManager::Resume");
        suspended = false;
    }

    bool suspended = false;

    std::int32_t stepsToComplete = 1;
    std::int32_t initSteps = 0;
    std::int32_t statistics[3] = {};
};
