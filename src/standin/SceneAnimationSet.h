#pragma once

#include "standin/CallLog.h"

// Stand-in for the shared animation sets: releasing them is recorded.
class SceneAnimationSet
{
public:
    static void ReleaseSharedSets() { CallLog::Record("SceneAnimationSet::ReleaseSharedSets"); }
};
