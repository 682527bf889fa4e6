#pragma once

#include "zanith/scene/ITimeController.h"

#include <cstdint>

namespace zanith {
namespace scene {

// The clock of an animator: time, clips, looping and speed. Animators forward
// clip selection to it. Only the clip operations that animators call are
// declared so far.
class ITimelineController : public ITimeController
{
public:
    virtual void setCurrentClip(std::int32_t index) = 0;
    // The clip's index, negative when no clip has the name.
    virtual std::int32_t setCurrentClipByName(const char* name) = 0;
    virtual std::int32_t findClip(const char* name) = 0;
};

} // namespace scene
} // namespace zanith
