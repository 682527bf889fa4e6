#pragma once

namespace zanith {
namespace collada {

// A track applier: turns an animation record's keys into the value of its target.
// Appliers are process-wide singletons shared by every animation of one kind.
// So far each is only a named instance per selection group; evaluation comes with
// the animation code.
class IAnimationTrackEx
{
public:
    virtual ~IAnimationTrackEx() = default;
    virtual const char* getName() const = 0;
};

} // namespace collada
} // namespace zanith
