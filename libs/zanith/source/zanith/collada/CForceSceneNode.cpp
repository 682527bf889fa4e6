/*
 * Reads the parameter block of each kind of force and implements what the force nodes share. A
 * subclass hands its block to setParameterBlock, which points the block's placement at a matrix;
 * attach then lists a particle system and gives it a force that reads the block. The list and the
 * block's address tie the two sides together: the destructor uses them to take the forces out, and
 * onForceDropped shortens the list when a system lets a force go.
 */
#include "zanith/collada/CForceSceneNode.h"

#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/io/IAttributes.h"

#include <algorithm>
#include <cfloat>

namespace zanith {
namespace collada {

void readForceParameters(const res::SRecord& record, ps::SGravityParameters& out)
{
    // The first 12 is where the record keeps the link to the block, the second the number of bytes
    // the block must have; the other overloads differ in that size.
    const res::SRecord block = record.relative(12, 12);
    out.Strength = block.f32(0);
    out.Decay = block.f32(4);
    out.Spherical = block.i32(8);
}

void readForceParameters(const res::SRecord& record, ps::SWindParameters& out)
{
    const res::SRecord block = record.relative(12, 24);
    out.Strength = block.f32(0);
    out.Decay = block.f32(4);
    out.Mode = block.i32(8);
    out.Turbulence = block.f32(12);
    out.TurbulenceScale = block.f32(16);
    out.Reserved = block.f32(20);
}

void readForceParameters(const res::SRecord& record, ps::SDeflectorParameters& out)
{
    const res::SRecord block = record.relative(12, 28);
    float* const fields[] = {&out.Bounce,          &out.BounceVariation, &out.Chaos, &out.Friction,
                             &out.InheritVelocity, &out.Width,           &out.Length};
    // The array lists the fields in record order, so field i lies at byte 4 * i: Length, with
    // index 6, is read at 24, the last four of the 28 bytes.
    for (std::uint32_t i = 0; i < 7; ++i)
        *fields[i] = block.f32(4 * i);
}

void readForceParameters(const res::SRecord& record, ps::SVortexParameters& out)
{
    // Twelve floats take 48 bytes and three single bytes follow, hence 51 with no padding.
    const res::SRecord block = record.relative(12, 51);
    out.AxialStrength = block.f32(0);
    out.Reserved1[0] = block.f32(4);
    out.Reserved1[1] = block.f32(8);
    out.AxialDamping = block.f32(12);
    out.OrbitalStrength = block.f32(16);
    out.OrbitalRange = block.f32(20);
    out.Reserved2[0] = block.f32(24);
    out.Reserved2[1] = block.f32(28);
    out.RadialPull = block.f32(32);
    out.RadialRange = block.f32(36);
    out.Reserved3[0] = block.f32(40);
    out.Reserved3[1] = block.f32(44);
    out.RadialMode = block.u8(48);
    out.Clockwise = block.u8(49) != 0;
    out.Reserved4 = block.u8(50) != 0;
}

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : scene::ISceneNode(-1, core::vector3df(0.f, 0.f, 0.f), core::quaternion(0.f, 0.f, 0.f, 1.f),
                        core::vector3df(1.f, 1.f, 1.f)),
      IObject(database), m_Record(record), m_IsAbsolute(record.u8(9) != 0)
{
    m_identifier = getUID();
    if (const char* name = record.string(4))
        setName(name);
}

CForceSceneNode::~CForceSceneNode()
{
    // The list is emptied before the loop, so an onForceDropped that arrives during a removal
    // finds nothing to erase and can't invalidate the iteration.
    std::vector<ps::CParticleSystemForcesModel*> systems;
    systems.swap(m_Systems);
    for (ps::CParticleSystemForcesModel* system : systems)
        system->removeForceBySource(m_Block);
}

const core::aabbox3df& CForceSceneNode::getBoundingBox(std::uint32_t) const
{
    static const core::aabbox3df empty(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    return empty;
}

const char* CForceSceneNode::getUID() const
{
    const char* uid = m_Record.string(0);
    return uid ? uid : "";
}

void CForceSceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const
{
    if (out)
        out->addBool("isAbsolute", m_IsAbsolute, false);
}

void CForceSceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (in)
        m_IsAbsolute = in->getBool("isAbsolute");
}

std::int32_t CForceSceneNode::addForceToEmitter(ps::CParticleSystem&) { return -1; }

void CForceSceneNode::setIsAbsolute(bool isAbsolute)
{
    m_IsAbsolute = isAbsolute;
    // Null until a subclass has called setParameterBlock; a node of no kind just stores the flag.
    if (!m_Transformation)
        return;
    // The address of the matrix is stored, not its value, so later changes to that matrix reach
    // the force by themselves. A change of parent does not: this must be called again.
    if (ISceneNode* parent = getParent())
        *m_Transformation = isAbsolute ? &parent->getRelativeTransformation() : &parent->getAbsoluteTransformation();
    else
        *m_Transformation = isAbsolute ? &getRelativeTransformation() : &getAbsoluteTransformation();
}

void CForceSceneNode::setParameterBlock(const void* block, const core::CMatrix4** transformation)
{
    // The address doubles as the key by which the destructor removes the forces, so it must be the
    // same one the subclass gives to its force objects.
    m_Block = block;
    m_Transformation = transformation;
    // The node's own matrices; the virtual getter is not used in construction.
    *m_Transformation = m_IsAbsolute ? &getRelativeTransformation() : &ISceneNode::getAbsoluteTransformation();
}

std::int32_t CForceSceneNode::attach(ps::CParticleSystem& system, ps::IForce* force)
{
    // The system is listed before it receives the force, so a drop reported from within addForce
    // already finds its entry.
    m_Systems.push_back(&system);
    return system.addForce(force);
}

void CForceSceneNode::onForceDropped(const ps::CParticleSystemForcesModel& model)
{
    // Erases one entry, not all: a system attached twice is listed twice, and the second entry
    // stands for the force that remains.
    const auto it = std::find(m_Systems.begin(), m_Systems.end(), &model);
    if (it != m_Systems.end())
        m_Systems.erase(it);
}

} // namespace collada
} // namespace zanith
