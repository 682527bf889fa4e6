#pragma once

#include "zanith/core/vector3d.h"

namespace zanith {
namespace scene {

// One rotational degree of freedom of an IK joint. Angles in radians.
struct SIKAxisConstraint
{
    // The rotation axis in the joint's local frame.
    core::vector3df axis{1.0f, 0.0f, 0.0f};
    // Whether the joint turns about this axis; only an enabled axis takes settings.
    bool enabled = false;
    // On the hinge of a two-bone limb, switches the bend off.
    bool locked = false;
    // The widest range the data may ask for.
    float rangeMin = -3.1415927f;
    float rangeMax = 3.1415927f;
    // The range in use, kept inside [rangeMin, rangeMax] by the solver.
    float limitMin = -3.1415927f;
    float limitMax = 3.1415927f;
};

// The three axes of one joint, about x, y and z by default, none enabled.
struct SIKJointConstraint
{
    SIKJointConstraint()
    {
        axes[1].axis.set(0.0f, 1.0f, 0.0f);
        axes[2].axis.set(0.0f, 0.0f, 1.0f);
    }

    SIKAxisConstraint axes[3];
};

} // namespace scene
} // namespace zanith
