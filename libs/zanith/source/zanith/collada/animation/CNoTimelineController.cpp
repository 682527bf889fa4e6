/*
 * Sets the current time straight from the value passed in, without accumulating anything between
 * updates.
 */
#include "zanith/collada/animation/CNoTimelineController.h"

#include <cmath>

namespace zanith {
namespace collada {

CNoTimelineController::~CNoTimelineController() = default;

void CNoTimelineController::update(float time)
{
    // A range of 2 to 5 has length 3, so time 7 gives 1. The length test keeps fmod from dividing
    // by zero.
    const float length = getEnd() - getStart();
    setCurrentTime(length > 0.0f ? std::fmod(time, length) : 0.0f);
}

} // namespace collada
} // namespace zanith
