/*
 * Serialises physics systems as nested counted lists: the systems, the bodies of each and the
 * constraints of each body. A header of magic number, version and system count comes first, and
 * everything is appended to a single RecordWriter in one pass. A body's length in bytes varies
 * with its name, shape and constraints, so a reader has to walk the fields in order.
 */
#include "contentkit/PhysicsFileWriter.h"

namespace contentkit {

namespace {

// Writes no count of its own, and the pointer carries no length, so count must not exceed the
// array behind it.
void PutReals(RecordWriter& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        out.Real(values[i]);
}

} // namespace

Bytes BuildPhysicsFile(const std::vector<std::vector<PhysicsBodySpec>>& systems, std::uint32_t version)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(PhysicsFile::kMagic)).Word(static_cast<std::int32_t>(version));
    out.Word(static_cast<std::int32_t>(systems.size()));
    for (const auto& bodies : systems) {
        out.Word(static_cast<std::int32_t>(bodies.size()));
        for (const PhysicsBodySpec& body : bodies) {
            out.String(body.name).Word(static_cast<std::int32_t>(body.shape));
            // The shape word just written tells how many sizes follow: three for a box, one for a
            // sphere, two for any other shape. A sphere with size {0.5, 0.5, 0.5} stores a single
            // 0.5 and its mass comes next.
            const int sizes = body.shape == PhysicsFile::kShapeBox ? 3 : body.shape == PhysicsFile::kShapeSphere ? 1 : 2;
            PutReals(out, body.size, sizes);
            out.Real(body.mass);
            out.Word(static_cast<std::int32_t>(body.filterInfo)).Word(static_cast<std::int32_t>(body.motionType));
            PutReals(out, body.position, 3);
            PutReals(out, body.rotation, 4);
            out.Real(body.friction);
            out.Real(body.restitution);
            out.Word(static_cast<std::int32_t>(body.constraints.size()));
            for (const PhysicsConstraintSpec& c : body.constraints) {
                out.Word(static_cast<std::int32_t>(c.kind)).Word(static_cast<std::int32_t>(c.parent));
                PutReals(out, c.pivotChild, 3);
                PutReals(out, c.pivotParent, 3);
                PutReals(out, c.axisChild, 3);
                PutReals(out, c.axisParent, 3);
                PutReals(out, c.limits, 3);
                out.Real(c.breakingImpulse);
            }
        }
    }
    return out.Get();
}

} // namespace contentkit
