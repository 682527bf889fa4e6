#pragma once

#include "standin/CallLog.h"

// Stand-in for the physics world as the World's destruction sees it: its
// deletion is recorded.
class PhysicsManager
{
public:
    virtual ~PhysicsManager() { CallLog::Record("PhysicsManager::~PhysicsManager"); }
};
