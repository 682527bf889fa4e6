#pragma once

#include "brum/TaskHandler.h"

namespace zanith {

// Work that must run on the main thread, consumed there in time slices each frame:
// graphics work (handled with brum::TaskHandlerConsumeTimeSlice directly) and
// scene-node work.
struct CPU_GRAPHICS_TASK
{
};
struct SCENE_NODE_TASK
{
};

} // namespace zanith

namespace brum {

template <>
struct TaskHandlerConsumePolicy<zanith::SCENE_NODE_TASK> : TaskHandlerConsumeTimeSlice
{
    using TaskHandlerConsumeTimeSlice::TaskHandlerConsumeTimeSlice;
};

} // namespace brum
