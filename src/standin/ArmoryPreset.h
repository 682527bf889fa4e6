#pragma once

#include "standin/PerkSet.h"

// Stand-in for a multiplayer loadout preset: its perks (set by tests).
class ArmoryPreset
{
public:
    PerkSet perks;
};
