#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>

namespace contentkit {

// What a soldier does before it sees an enemy, and how often it fires once it
// does.
struct SoldierAutomatonSpec
{
    // A guard holds its post; a patrol walks its route: the numbered targets
    // its record's initial target names, from the first, looping.
    bool patrols = false;
    // Milliseconds between two shots at a target in sight.
    std::int32_t shotInterval = 600;
};

// The states of a soldier's automaton, in resource order. A guard starts at
// its post, a patrol on its way to its route's first point; either goes to
// engage once it has a target it is aware of.
enum SoldierState : std::int32_t
{
    kSoldierPost = 0,
    // The patrol's two legs, each taking the route's next point.
    kSoldierWalk = 1,
    kSoldierWalkOn = 2,
};

// The engaging states follow the behaviour's own: engage (walk towards the
// target, facing it), then, every shot interval, aim (turn to the target,
// standing) and fire (one shot, then engage again). Last come dead, which
// every other state leaves for once the soldier's health is gone (neither
// walking nor firing, its body falls once and lies as it fell), and gone,
// where it is hidden after a while.
std::int32_t SoldierEngageState(const SoldierAutomatonSpec& spec);
std::int32_t SoldierFireState(const SoldierAutomatonSpec& spec);

// The soldier's automaton resource, read by the character's state machine.
Bytes BuildSoldierAutomaton(const SoldierAutomatonSpec& spec);

} // namespace contentkit
