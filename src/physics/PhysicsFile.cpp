/*
 * Turns the bytes of a physics file into systems of rigid bodies and joints. Read makes one parser
 * for the buffer, and the parser walks it strictly forward, system by system and body by body,
 * checking values as it goes. Joint records are set aside while a system's bodies are read and
 * become Bullet constraints afterwards, because a joint may name a body that comes later. The
 * first failure fixes the reported reason and ends the parse, and Read then empties the result so
 * that no half-read file gets out.
 */
#include "physics/PhysicsFile.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>

#include "Memory/CustomAlloc.h"
#include "physics/PhysicsBody.h"
#include "records/RecordReader.h"

namespace {

// Bytes of the smallest body (empty name, sphere, no constraints) and of a constraint.
constexpr std::int32_t kMinBodyBytes = 4 + 4 + 4 + 12 + 12 + 16 + 8 + 4;
// Two u32 words, four vectors, three limits and one impulse make 72 bytes; the smallest body makes
// 64. Both are lower bounds for CheckCount, so a count too large for the bytes left is refused
// before its loop starts. A new field in the format has to be added here as well.
constexpr std::int32_t kConstraintBytes = 8 + 4 * 12 + 12 + 4;

// A joint as read, naming its bodies by index within the system because they may not exist yet.
struct ConstraintRecord
{
    std::uint32_t kind = 0;
    std::int32_t child = 0;
    std::int32_t parent = 0;
    float pivotChild[3] = {};
    float pivotParent[3] = {};
    float axisChild[3] = {};
    float axisParent[3] = {};
    float limits[3] = {};
    float breakingImpulse = 0.0f;
};

class Parser
{
public:
    Parser(const void* data, std::int32_t size) : m_in(data, size) {}

    // Keeps only the first reason, so "cut short" survives when the caller then fails with the
    // wider "bad mass". It returns false so that a check can end in a single return statement.
    bool Fail(const char* reason)
    {
        if (!m_error)
            m_error = reason;
        m_in.MarkBad(reason);
        return false;
    }
    const char* Error() const { return m_error ? m_error : m_in.GetError(); }

    // Stops at the first NaN or infinity. The reader's state is checked once after the loop, so
    // true means that all the values were in the file and are finite.
    bool Floats(float* out, int count, const char* what)
    {
        for (int i = 0; i < count; ++i) {
            out[i] = m_in.ReadFloat();
            if (!std::isfinite(out[i]))
                return Fail(what);
        }
        return !m_in.IsBad() || Fail("cut short");
    }

    bool File(std::vector<boost::intrusive_ptr<PhysicsSystem>>& out)
    {
        if (static_cast<std::uint32_t>(m_in.ReadInt()) != PhysicsFile::kMagic || m_in.IsBad())
            return Fail("not a physics file");
        if (static_cast<std::uint32_t>(m_in.ReadInt()) != PhysicsFile::kVersion || m_in.IsBad())
            return Fail("unknown version");
        const std::int32_t systems = m_in.ReadInt();
        // A system takes at least 68 bytes: its body count and one smallest body. Zero systems
        // pass and leave out empty.
        if (m_in.IsBad() || systems < 0 || !m_in.CheckCount(systems, 4 + kMinBodyBytes))
            return Fail("bad system count");
        for (std::int32_t i = 0; i < systems; ++i) {
            boost::intrusive_ptr<PhysicsSystem> system(new PhysicsSystem());
            if (!System(*system))
                return false;
            out.push_back(system);
        }
        // Leftover bytes refuse the file, because they mean that its counts and its length
        // disagree.
        return m_in.Remaining() == 0 || Fail("bytes after the last system");
    }

private:
    bool System(PhysicsSystem& system)
    {
        const std::int32_t bodies = m_in.ReadInt();
        if (m_in.IsBad() || bodies <= 0 || !m_in.CheckCount(bodies, kMinBodyBytes))
            return Fail("bad body count");
        std::vector<ConstraintRecord> constraints;
        for (std::int32_t i = 0; i < bodies; ++i)
            if (!Body(system, i, bodies, constraints))
                return false;
        // All bodies of the system exist by now, so a joint of body 0 may have body 3 as its
        // parent.
        for (const ConstraintRecord& record : constraints)
            if (!Constraint(system, record))
                return false;
        return true;
    }

    bool Body(PhysicsSystem& system, std::int32_t index, std::int32_t bodies, std::vector<ConstraintRecord>& constraints)
    {
        PhysicsBody::Desc desc;
        char* name = m_in.ReadString();
        if (name) {
            // The description takes a copy and the reader's buffer is freed at once, so the early
            // returns below have nothing to release.
            desc.name = name;
            CustomFree(name);
        }
        if (m_in.IsBad())
            return Fail("bad body name");
        std::shared_ptr<btCollisionShape> shape = Shape();
        if (!shape)
            return false;
        if (!Floats(&desc.mass, 1, "bad mass") || desc.mass < 0.0f)
            return Fail("bad mass");
        desc.filterInfo = static_cast<std::uint32_t>(m_in.ReadInt());
        desc.motionType = m_in.ReadInt();
        if (desc.motionType != PhysicsBody::kMotionDynamic && desc.motionType != PhysicsBody::kMotionKeyframed
            && desc.motionType != PhysicsBody::kMotionFixed)
            return Fail("bad motion type");
        if (!Floats(desc.position, 3, "bad position") || !Floats(desc.rotation, 4, "bad rotation"))
            return false;
        // The squares are summed in double, so large finite floats cannot overflow. A stored (0,
        // 0, 0, 2) has length 2 and becomes (0, 0, 0, 1); a length near zero gives no direction
        // and is refused.
        const double length = std::sqrt(double(desc.rotation[0]) * desc.rotation[0]
                                        + double(desc.rotation[1]) * desc.rotation[1]
                                        + double(desc.rotation[2]) * desc.rotation[2]
                                        + double(desc.rotation[3]) * desc.rotation[3]);
        if (!(length > 1e-6))
            return Fail("bad rotation");
        for (float& q : desc.rotation)
            q = static_cast<float>(q / length);
        if (!Floats(&desc.friction, 1, "bad friction") || !Floats(&desc.restitution, 1, "bad restitution")
            || desc.friction < 0.0f || desc.restitution < 0.0f)
            return Fail("bad friction or restitution");
        const std::int32_t count = m_in.ReadInt();
        if (m_in.IsBad() || count < 0 || !m_in.CheckCount(count, kConstraintBytes))
            return Fail("bad constraint count");
        for (std::int32_t i = 0; i < count; ++i) {
            ConstraintRecord record;
            record.child = index;
            record.kind = static_cast<std::uint32_t>(m_in.ReadInt());
            record.parent = m_in.ReadInt();
            if (record.kind != PhysicsFile::kConstraintBallAndSocket && record.kind != PhysicsFile::kConstraintHinge
                && record.kind != PhysicsFile::kConstraintRagdoll)
                return Fail("bad constraint kind");
            // A body cannot be joined to itself, so a system of one body can have no joints.
            if (record.parent < 0 || record.parent >= bodies || record.parent == index)
                return Fail("bad constraint parent");
            if (!Floats(record.pivotChild, 3, "bad pivot") || !Floats(record.pivotParent, 3, "bad pivot")
                || !Floats(record.axisChild, 3, "bad axis") || !Floats(record.axisParent, 3, "bad axis")
                || !Floats(record.limits, 3, "bad limits") || !Floats(&record.breakingImpulse, 1, "bad breaking impulse"))
                return false;
            if (record.breakingImpulse < 0.0f)
                return Fail("bad breaking impulse");
            // A ball and socket joint never uses its axes. The other two kinds normalise theirs
            // and so need a length.
            if (record.kind != PhysicsFile::kConstraintBallAndSocket
                && (IsZero(record.axisChild) || IsZero(record.axisParent)))
                return Fail("bad axis");
            constraints.push_back(record);
        }
        system.AddBody(std::make_unique<PhysicsBody>(desc, std::move(shape)));
        return true;
    }

    std::shared_ptr<btCollisionShape> Shape()
    {
        const std::uint32_t kind = static_cast<std::uint32_t>(m_in.ReadInt());
        float size[3] = {};
        switch (kind) {
        case PhysicsFile::kShapeBox:
            if (!Floats(size, 3, "bad box") || !(size[0] > 0.0f && size[1] > 0.0f && size[2] > 0.0f))
                break;
            return std::make_shared<btBoxShape>(btVector3(size[0], size[1], size[2]));
        case PhysicsFile::kShapeSphere:
            if (!Floats(size, 1, "bad sphere") || !(size[0] > 0.0f))
                break;
            return std::make_shared<btSphereShape>(size[0]);
        case PhysicsFile::kShapeCapsule:
            if (!Floats(size, 2, "bad capsule") || !(size[0] > 0.0f) || !(size[1] >= 0.0f))
                break;
            // Bullet takes the distance between the cap centres, which is twice the stored half
            // height: radius 0.3 and half height 0.5 give a cylinder 1.0 long and a capsule 1.6
            // tall.
            return std::make_shared<btCapsuleShape>(size[0], 2.0f * size[1]);
        default:
            break;
        }
        Fail("bad shape");
        return nullptr;
    }

    // Works on the squared length, so an axis shorter than about 1e-6 counts as zero.
    static bool IsZero(const float v[3]) { return !(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-12f); }

    // Bullet's cone twist joint twists about the x axis of each frame. The frame is therefore the
    // shortest turn that carries x onto the stored axis, placed at the pivot; the axis (0, 2, 0)
    // gives a quarter turn about z.
    static btTransform Frame(const float pivot[3], const float axis[3])
    {
        btVector3 x(axis[0], axis[1], axis[2]);
        x.normalize();
        btTransform frame;
        frame.setIdentity();
        frame.setRotation(shortestArcQuat(btVector3(1.0f, 0.0f, 0.0f), x));
        frame.setOrigin(btVector3(pivot[0], pivot[1], pivot[2]));
        return frame;
    }

    bool Constraint(PhysicsSystem& system, const ConstraintRecord& record)
    {
        // The child goes in as body A and the parent as body B. PhysicsManager finds a bone's
        // parent and its broken joints by that order, so the two must not be swapped.
        btRigidBody& child = *system.GetBody(record.child)->GetRigidBody();
        btRigidBody& parent = *system.GetBody(record.parent)->GetRigidBody();
        const btVector3 pivotChild(record.pivotChild[0], record.pivotChild[1], record.pivotChild[2]);
        const btVector3 pivotParent(record.pivotParent[0], record.pivotParent[1], record.pivotParent[2]);
        std::unique_ptr<btTypedConstraint> constraint;
        if (record.kind == PhysicsFile::kConstraintBallAndSocket) {
            constraint = std::make_unique<btPoint2PointConstraint>(child, parent, pivotChild, pivotParent);
        } else if (record.kind == PhysicsFile::kConstraintHinge) {
            btVector3 axisChild(record.axisChild[0], record.axisChild[1], record.axisChild[2]);
            btVector3 axisParent(record.axisParent[0], record.axisParent[1], record.axisParent[2]);
            auto hinge = std::make_unique<btHingeConstraint>(child, parent, pivotChild, pivotParent,
                                                             axisChild.normalized(), axisParent.normalized());
            // A low angle above the high one leaves the hinge free, as Bullet makes it: 1 and -1
            // set no limit, -0.5 and 0.5 do.
            if (record.limits[0] <= record.limits[1])
                hinge->setLimit(record.limits[0], record.limits[1]);
            constraint = std::move(hinge);
        } else {
            auto ragdoll = std::make_unique<btConeTwistConstraint>(child, parent,
                                                                   Frame(record.pivotChild, record.axisChild),
                                                                   Frame(record.pivotParent, record.axisParent));
            ragdoll->setLimit(record.limits[0], record.limits[1], record.limits[2]);
            constraint = std::move(ragdoll);
        }
        // Zero leaves Bullet's infinite threshold in place, which is how PhysicsManager tells
        // joints that cannot break from those that can.
        if (record.breakingImpulse > 0.0f)
            constraint->setBreakingImpulseThreshold(record.breakingImpulse);
        system.AddConstraint(std::move(constraint));
        return true;
    }

    RecordReader m_in;
    const char* m_error = nullptr;
};

} // namespace

bool PhysicsFile::Read(const void* data, std::int32_t size, std::vector<boost::intrusive_ptr<PhysicsSystem>>& out,
                       const char** error)
{
    out.clear();
    if (!data || size <= 0) {
        if (error)
            *error = "empty file";
        return false;
    }
    Parser parser(data, size);
    if (!parser.File(out)) {
        // File adds each system as soon as it is complete, so a failure in a later one leaves
        // earlier ones to drop here.
        out.clear();
        // The reasons passed to Fail are string literals, so the pointer outlives both the parser
        // and the caller's buffer.
        if (error)
            *error = parser.Error();
        return false;
    }
    if (error)
        *error = "";
    return true;
}
