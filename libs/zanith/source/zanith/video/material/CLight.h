#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/vector3d.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
}
namespace video {

class ITexture;
class IVideoDriver;

enum E_LIGHT_TYPE : std::uint16_t
{
    ELT_POINT = 0,
    ELT_SPOT = 1,
    ELT_DIRECTIONAL = 2,
    ELT_AMBIENT = 3
};

// One light as the shaders see it: colours, attenuation, cone, type, the
// matrix that places it and the lookup-table textures made from it. Lights are
// shared by reference count (global light parameters, light scene nodes).
//
// The matrix is either owned (a block of the engine's matrix pool) or attached:
// the holder of the light's transformation slot points it at a matrix it owns,
// such as a scene node's absolute transformation, which the light then follows
// without copying.
class CLight : public IReferenceCounted
{
public:
    enum E_FLAGS : std::uint8_t
    {
        ELF_CAST_SHADOWS = 0x1,
        // Copied from the source of a copy, otherwise clear.
        ELF_KEPT_ON_COPY = 0x2,
        ELF_ATTENUATION_TABLE_STALE = 0x4,
        ELF_SPOT_TABLE_STALE = 0x8
    };

    // The light's transformation pointer and its attached flag. Not attached,
    // Matrix is the light's own pool block; attached, it points at a matrix of
    // the slot's holder, which must outlive the attachment (or detach first).
    struct STransformationSlot
    {
        const core::CMatrix4* Matrix = nullptr;
        bool Attached = false;
    };

    // Attaches the light of slot to matrix: an owned matrix goes back to the
    // pool, the flag is set and the slot points at matrix.
    static void attachTransformation(STransformationSlot& slot, const core::CMatrix4* matrix);

    // The square root of one twelfth of the largest finite float.
    static const float DefaultRadius;

    // A default light with an own identity matrix.
    CLight();
    ~CLight() override;
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;

    // A default light. With slot, the light stays attached with no matrix and
    // *slot receives its transformation slot; without, it owns an identity matrix.
    static boost::intrusive_ptr<CLight> allocate(STransformationSlot** slot = nullptr);
    // A copy of source's colours, attenuation, radius, cone, falloff, type and
    // flag bits 0 and 1; both tables to rebuild and none held; the matrix as
    // for a new light.
    static boost::intrusive_ptr<CLight> allocate(const CLight& source, STransformationSlot** slot = nullptr);

    // Refused (false, logged) while attached; otherwise copies matrix into the
    // light's own.
    bool setAbsoluteTransformation(const core::CMatrix4& matrix);
    // An attached light gets an own copy of the matrix its slot points at (the
    // identity when none); an owned one stays as it is.
    void detachTransformation();
    // The matrix in effect: the owned or attached one, the identity when an
    // attached slot points nowhere.
    const core::CMatrix4& getTransformation() const;
    bool isAttached() const { return m_slot.Attached; }

    void serializeAttributes(io::IAttributes* out) const;
    void deserializeAttributes(io::IAttributes* in);

    // Called by the driver while bit 2 is set: replaces the attenuation table by
    // the one of the current coefficients (plain layout).
    void updateAttenuationLookupTable(IVideoDriver* driver);
    // Called by the driver while bit 3 is set: lets go of the spot table. No
    // spot table is ever made, so the light has none afterwards.
    void releaseSpotLookupTable(IVideoDriver* driver);
    const boost::intrusive_ptr<ITexture>& getAttenuationLookupTable() const { return m_attenuationTable; }
    const boost::intrusive_ptr<ITexture>& getSpotLookupTable() const { return m_spotTable; }

    // Reading the falloff marks the spot table to rebuild.
    float getFalloff() const
    {
        m_flags = static_cast<std::uint8_t>(m_flags | ELF_SPOT_TABLE_STALE);
        return m_falloff;
    }
    void setFalloff(float falloff) { m_falloff = falloff; }

    std::uint8_t getFlags() const { return m_flags; }
    void setFlags(std::uint8_t flags) { m_flags = flags; }
    bool getCastShadows() const { return (m_flags & ELF_CAST_SHADOWS) != 0; }
    void setCastShadows(bool cast)
    {
        m_flags = static_cast<std::uint8_t>(cast ? m_flags | ELF_CAST_SHADOWS : m_flags & ~ELF_CAST_SHADOWS);
    }

    SColorf AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    SColorf DiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Scales the light's colour; animated by light tracks beside the colour.
    float Intensity = 1.0f;
    // A value kept for the shaders as given; the light itself does not read it.
    std::uint32_t Value = 0;
    SColorf SpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Constant, linear, quadratic.
    core::vector3df Attenuation{1.0f, 0.0f, 0.0f};
    float Radius = DefaultRadius;
    float InnerConeAngle = 0.0f;
    float OuterConeAngle = 45.0f;
    std::uint16_t Type = ELT_POINT;
    // Further settings that scene files supply after the type, kept as given.
    std::uint16_t SettingA = 0;
    std::uint8_t SettingB = 0;
    std::uint8_t SettingC = 0;
    std::uint32_t SettingsDToH[5] = {};

private:
    struct SAttachedTag
    {
    };
    explicit CLight(SAttachedTag);

    // Gives the light an own pool matrix holding source (the slot must not
    // hold an owned one).
    void takeOwnMatrix(const core::CMatrix4& source);
    // Drops the light's hold on table and removes the table's entry from the
    // driver's collection when only the collection still holds it.
    static void releaseTable(boost::intrusive_ptr<ITexture>& table, IVideoDriver* driver);

    float m_falloff = 2.0f;
    STransformationSlot m_slot;
    boost::intrusive_ptr<ITexture> m_spotTable;
    boost::intrusive_ptr<ITexture> m_attenuationTable;
    mutable std::uint8_t m_flags = ELF_CAST_SHADOWS | ELF_ATTENUATION_TABLE_STALE | ELF_SPOT_TABLE_STALE;
};

} // namespace video
} // namespace zanith
