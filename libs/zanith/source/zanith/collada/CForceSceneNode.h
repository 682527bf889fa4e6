#pragma once

#include "zanith/collada/IObject.h"
#include "zanith/collada/particlesystem/IForce.h"
#include "zanith/collada/particlesystem/SForceParameters.h"
#include "zanith/res/SRecord.h"
#include "zanith/scene/ISceneNode.h"

#include <vector>

namespace zanith {
namespace collada {

namespace ps {
class CParticleSystem;
}

constexpr std::uint32_t ESNT_DAE_FORCE = scene::makeTypeCode('d', 'a', 'e', 'f');

// The parameter block of a force record (at its self-relative offset 12), per
// kind; a block that does not lie whole in the file reads as zeros.
// Gravity: 0 Strength, 4 Decay (f32), 8 Spherical (i32).
void readForceParameters(const res::SRecord& record, ps::SGravityParameters& out);
// Wind: 0 Strength, 4 Decay (f32), 8 Mode (i32), 12 Turbulence,
// 16 TurbulenceScale, 20 a value the force does not use (f32).
void readForceParameters(const res::SRecord& record, ps::SWindParameters& out);
// Deflector: seven f32: Bounce, BounceVariation, Chaos, Friction,
// InheritVelocity, Width, Length.
void readForceParameters(const res::SRecord& record, ps::SDeflectorParameters& out);
// Vortex: 0 AxialStrength, 12 AxialDamping, 16 OrbitalStrength,
// 20 OrbitalRange, 32 RadialPull, 36 RadialRange (f32), 48 RadialMode,
// 49 Clockwise (u8); offsets 4, 8, 24, 28, 40, 44 and byte 50 are kept unused.
void readForceParameters(const res::SRecord& record, ps::SVortexParameters& out);

// A force placed in a scene (gravity, wind, vortex or deflector), built from a
// force record of a scene database: 0 UID (string), 4 name (string),
// 9 isAbsolute (u8, non-zero = true), 12 self-relative offset of the kind's
// parameter block. The node holds its parameters; each attachment to a
// particle system adds a force that reads them in place.
//
// The node remembers the systems that hold its forces and takes its forces
// out of them when it is destroyed, so a system never reads a dead node.
class CForceSceneNode : public scene::ISceneNode, public IObject, private ps::IForceOwner
{
public:
    CForceSceneNode(const CColladaDatabase& database, const res::SRecord& record);
    ~CForceSceneNode() override;

    void render(std::uint32_t) override {}
    const core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    const char* getUID() const override;
    std::uint32_t getType() const override { return ESNT_DAE_FORCE; }
    // Only the bool "isAbsolute".
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    // Reads "isAbsolute" into the flag; the placement matrix is not re-pointed.
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;
    // Forces are not copied.
    Ptr clone() override { return nullptr; }

    // Adds one new force of this node's kind to the system; answers the
    // system's number of forces, or -1 for a node of no kind.
    virtual std::int32_t addForceToEmitter(ps::CParticleSystem& system);
    // Stores the flag and re-points the placement: the parent's relative (true)
    // or absolute (false) transformation, or the node's own without a parent.
    virtual void setIsAbsolute(bool isAbsolute);

    bool isAbsolute() const { return m_IsAbsolute; }
    const core::CMatrix4* getPlacement() const { return m_Transformation ? *m_Transformation : nullptr; }

protected:
    // The subclass's parameter block and its placement pointer; set by each
    // subclass's constructor.
    void setParameterBlock(const void* block, const core::CMatrix4** transformation);
    // Hands force to system's forces model and remembers the system.
    std::int32_t attach(ps::CParticleSystem& system, ps::IForce* force);
    ps::IForceOwner* asOwner() { return this; }

    res::SRecord m_Record;
    bool m_IsAbsolute;

private:
    void onForceDropped(const ps::CParticleSystemForcesModel& model) final;

    const void* m_Block = nullptr;
    const core::CMatrix4** m_Transformation = nullptr;
    std::vector<ps::CParticleSystemForcesModel*> m_Systems;
};

} // namespace collada
} // namespace zanith
