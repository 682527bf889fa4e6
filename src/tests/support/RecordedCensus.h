#pragma once

#include <cstdint>
#include <string>

#include "characters/CharacterManager.h"
#include "support/CallLog.h"
#include "world/World.h"

namespace gametest {

// A census that records its update and its deletion in the call log, for
// tests of the World's order of steps.
class RecordedCensus : public CharacterManager
{
public:
    explicit RecordedCensus(World* world) : CharacterManager(world, false) {}
    ~RecordedCensus() override { CallLog::Record("CharacterManager::~CharacterManager"); }
    void Update(std::int32_t dt) override
    {
        CallLog::Record("CharacterManager::Update " + std::to_string(dt));
        CharacterManager::Update(dt);
    }
};

} // namespace gametest
