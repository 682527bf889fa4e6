/*
 * Holds a light's state and manages two resources behind it: the matrix that places it and its
 * lookup-table textures. All matrix access goes through one slot, whose Attached flag decides
 * whether the light frees and writes the matrix or only reads one belonging to the slot's holder.
 * Stale bits in the flags tell the driver when to call the two table methods, which swap or drop a
 * texture and clear their bit. A table is shared through the driver's collection, so letting go of
 * it also tries to remove its entry there.
 */
#include "zanith/video/material/CLight.h"

#include "zanith/core/MemoryPools.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/CAttenautionLookupTableGenerator.h"
#include "zanith/video/material/CLookupTableManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/driverNames.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <string>

namespace zanith {
namespace video {

// About 5.3e18: twelve times its square just reaches the largest finite float.
const float CLight::DefaultRadius = std::sqrt(FLT_MAX / 12.0f);

CLight::CLight() { takeOwnMatrix(core::IdentityMatrix); }

// Leaves the matrix null, so getTransformation gives the identity until the holder attaches one.
CLight::CLight(SAttachedTag) { m_slot.Attached = true; }

CLight::~CLight()
{
    m_spotTable.reset();
    m_attenuationTable.reset();
    // An attached matrix belongs to the slot's holder and must not go to the pool.
    if (!m_slot.Attached && m_slot.Matrix)
        memory::freeMatrix4(const_cast<core::CMatrix4*>(m_slot.Matrix));
}

boost::intrusive_ptr<CLight> CLight::allocate(STransformationSlot** slot)
{
    if (!slot)
        return new CLight();
    // The slot lives inside the light, so the pointer handed out is valid only as long as the
    // light is.
    boost::intrusive_ptr<CLight> light(new CLight(SAttachedTag()));
    *slot = &light->m_slot;
    return light;
}

boost::intrusive_ptr<CLight> CLight::allocate(const CLight& source, STransformationSlot** slot)
{
    boost::intrusive_ptr<CLight> light = allocate(slot);
    light->AmbientColor = source.AmbientColor;
    light->DiffuseColor = source.DiffuseColor;
    light->Intensity = source.Intensity;
    light->SpecularColor = source.SpecularColor;
    light->Attenuation = source.Attenuation;
    light->Radius = source.Radius;
    light->InnerConeAngle = source.InnerConeAngle;
    light->OuterConeAngle = source.OuterConeAngle;
    light->m_falloff = source.getFalloff();
    light->Type = source.Type;
    // Bits 0 and 1 come from the source and both stale bits are set: source flags 0x2 give 0xE
    // here.
    light->m_flags = static_cast<std::uint8_t>((source.m_flags & (ELF_CAST_SHADOWS | ELF_KEPT_ON_COPY)) |
                                               ELF_ATTENUATION_TABLE_STALE | ELF_SPOT_TABLE_STALE);
    return light;
}

void CLight::takeOwnMatrix(const core::CMatrix4& source)
{
    // When the pool has no block, the light counts as unattached with a null matrix;
    // getTransformation then gives the identity.
    void* block = memory::allocateMatrix4();
    m_slot.Attached = false;
    m_slot.Matrix = block ? new (block) core::CMatrix4(source) : nullptr;
}

void CLight::attachTransformation(STransformationSlot& slot, const core::CMatrix4* matrix)
{
    // Only an owned block is freed; a matrix attached earlier is simply replaced.
    if (!slot.Attached && slot.Matrix)
        memory::freeMatrix4(const_cast<core::CMatrix4*>(slot.Matrix));
    slot.Attached = true;
    slot.Matrix = matrix;
}

bool CLight::setAbsoluteTransformation(const core::CMatrix4& matrix)
{
    if (m_slot.Attached) {
        os::Printer::log("Can not set absolute transform on light attached to a transformation source", 3);
        return false;
    }
    // An owned matrix can be missing after a failed pool allocation, so this tries again; false
    // means that it failed once more.
    if (!m_slot.Matrix)
        takeOwnMatrix(matrix);
    else
        *const_cast<core::CMatrix4*>(m_slot.Matrix) = matrix;
    return m_slot.Matrix != nullptr;
}

void CLight::detachTransformation()
{
    if (!m_slot.Attached)
        return;
    // The old matrix is only copied, not freed, because it belongs to the slot's holder.
    takeOwnMatrix(m_slot.Matrix ? *m_slot.Matrix : core::IdentityMatrix);
}

const core::CMatrix4& CLight::getTransformation() const
{
    return m_slot.Matrix ? *m_slot.Matrix : core::IdentityMatrix;
}

void CLight::serializeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    out->addEnumByIndex("Type", Type, getLightTypeNames(), false);
    out->addColorf("AmbientColor", AmbientColor, false);
    out->addColorf("DiffuseColor", DiffuseColor, false);
    out->addColorf("SpecularColor", SpecularColor, false);
    out->addVector3D("Attenuation", Attenuation, false);
    out->addFloat("Radius", Radius, false);
    out->addFloat("InnerConeAngle", InnerConeAngle, false);
    out->addFloat("OuterConeAngle", OuterConeAngle, false);
    // Although this method is const, getFalloff sets the stale bit of the spot table.
    out->addFloat("Falloff", getFalloff(), false);
    out->addBool("CastShadows", getCastShadows(), false);
}

void CLight::deserializeAttributes(io::IAttributes* in)
{
    if (!in)
        return;
    Type = static_cast<std::uint16_t>(in->getEnumIndex("Type", getLightTypeNames()));
    AmbientColor = in->getColorf("AmbientColor");
    DiffuseColor = in->getColorf("DiffuseColor");
    SpecularColor = in->getColorf("SpecularColor");
    Attenuation = in->getVector3D("Attenuation");
    Radius = in->getFloat("Radius");
    InnerConeAngle = in->getFloat("InnerConeAngle");
    OuterConeAngle = in->getFloat("OuterConeAngle");
    m_falloff = in->getFloat("Falloff");
    setCastShadows(in->getBool("CastShadows"));
}

void CLight::releaseTable(boost::intrusive_ptr<ITexture>& table, IVideoDriver* driver)
{
    if (!table)
        return;
    CLookupTableManager* manager = driver ? driver->getLookupTableManager() : nullptr;
    if (!manager) {
        table.reset();
        return;
    }
    // The entry is looked up by the table's name, and only an entry holding
    // this very table is a candidate for removal.
    const std::string name = table->getName() ? table->getName() : "";
    const std::uint16_t id = manager->getId(name.c_str());
    // This has to be settled before the reset below, which empties the pointer being compared.
    const bool registered = id != CLookupTableManager::InvalidId && manager->get(id) == table;
    // The light's own hold goes first; otherwise it would still count when the collection decides
    // whether its hold is the last.
    table.reset();
    // Not forced: the entry goes only when the collection's hold is the last.
    if (registered)
        manager->remove(id, false);
}

void CLight::updateAttenuationLookupTable(IVideoDriver* driver)
{
    // The old table goes before the new one is requested, so unchanged coefficients can mean that
    // a table only this light used is generated again.
    releaseTable(m_attenuationTable, driver);
    CLookupTableManager* manager = driver ? driver->getLookupTableManager() : nullptr;
    if (manager) {
        const boost::intrusive_ptr<ILookupTableGenerator> generator(new CAttenautionLookupTableGenerator(
            Attenuation.X, Attenuation.Y, Attenuation.Z, ILookupTableGenerator::ELTL_PLAIN));
        m_attenuationTable = manager->getLookupTable(generator);
    }
    // Cleared even when no table could be had; the light then has none until the bit is set again.
    m_flags = static_cast<std::uint8_t>(m_flags & ~ELF_ATTENUATION_TABLE_STALE);
}

void CLight::releaseSpotLookupTable(IVideoDriver* driver)
{
    releaseTable(m_spotTable, driver);
    m_flags = static_cast<std::uint8_t>(m_flags & ~ELF_SPOT_TABLE_STALE);
}

} // namespace video
} // namespace zanith
