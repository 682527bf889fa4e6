#pragma once

#include "standin/CallLog.h"

// Stand-in for the game's graphical model as the World's destruction sees
// it: its deletion is recorded.
class SceneObject
{
public:
    virtual ~SceneObject() { CallLog::Record("SceneObject::~SceneObject"); }
};
