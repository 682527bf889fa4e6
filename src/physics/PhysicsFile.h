#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

#include "physics/PhysicsSystem.h"

// The game's physics file: the rigid bodies and constraints of a level's
// props, a ragdoll or an object, little-endian, read as outside data.
//
//   u32 magic "PHYS", u32 version (1), u32 system count, then per system:
//   u32 body count (at least 1), then per body:
//     u32 name length and the name's bytes
//     u32 shape kind: 0 box (3 f32 half extents), 1 sphere (f32 radius),
//         2 capsule along y (f32 radius, f32 half height of the cylinder)
//     f32 mass (0 or more), u32 collision filter info, u32 motion type
//         (1 dynamic, 4 keyframed, 5 fixed)
//     3 f32 position, 4 f32 rotation (x, y, z, w; not zero), physics metres
//     f32 friction, f32 restitution (0 or more)
//     u32 constraint count, then per constraint this body owns (the child):
//       u32 kind: 0 ball and socket, 1 hinge, 7 ragdoll (cone and twist)
//       u32 parent body index (another body of the system)
//       3 f32 pivot in the child's frame, 3 f32 pivot in the parent's frame
//       3 f32 axis in the child's frame, 3 f32 axis in the parent's frame
//           (hinge and twist axes; not zero for kinds 1 and 7)
//       3 f32 limits: hinge low and high angle (no limit when low > high);
//           ragdoll swing 1, swing 2 and twist spans
//       f32 breaking impulse (0: unbreakable)
//
// Every count is checked against the bytes left, every value must be finite
// and within the ranges above; a file with anything else is refused whole.
class PhysicsFile
{
public:
    static constexpr std::uint32_t kMagic = 0x53594850u; // "PHYS"
    static constexpr std::uint32_t kVersion = 1;

    static constexpr std::uint32_t kShapeBox = 0;
    static constexpr std::uint32_t kShapeSphere = 1;
    static constexpr std::uint32_t kShapeCapsule = 2;

    static constexpr std::uint32_t kConstraintBallAndSocket = 0;
    static constexpr std::uint32_t kConstraintHinge = 1;
    static constexpr std::uint32_t kConstraintRagdoll = 7;

    // The systems of a whole file into out. False, with the reason in error,
    // for a file that is not one or is damaged (out is left empty). A file of
    // no systems holds no physics data: true with out empty.
    static bool Read(const void* data, std::int32_t size, std::vector<boost::intrusive_ptr<PhysicsSystem>>& out,
                     const char** error);
};
