#pragma once

#include <string>

#include "standin/CallLog.h"
#include "zanith/scene/ISceneNode.h"

// Stand-in for the restart of a particle emitter node's particle system
// (when it is not paused and has a system): recorded with the node's name.
inline void RestartParticleSystem(zanith::scene::ISceneNode* emitter)
{
    CallLog::Record(std::string("ParticleSystem::Restart ") + emitter->getName());
}
