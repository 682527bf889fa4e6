/*
 * Fills the engine light from one light record at construction: value and colour first, then the
 * fields of the record's kind, then the refresh and the plain settings. The record is kept,
 * because getUID reads the identifier from it on demand. A kind outside the four known ones leaves
 * the light's type as it was.
 */
#include "zanith/collada/CLightSceneNode.h"

namespace zanith {
namespace collada {

namespace {

enum E_RECORD_LIGHT_KIND : std::int32_t { ERLK_AMBIENT = 0, ERLK_POINT = 1, ERLK_SPOT = 2, ERLK_DIRECTIONAL = 3 };

} // namespace

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : IObject(database), m_record(record)
{
    video::CLight& light = *getLight();
    light.Value = m_record.u32(16);

    // One 255th: a stored byte of 255 becomes about 1.0, and 51 becomes 0.2.
    const float scale = 0.003921569f;
    const video::SColorf color(m_record.u8(12) * scale, m_record.u8(13) * scale, m_record.u8(14) * scale,
                               m_record.u8(15) * scale);
    light.SpecularColor = color;

    // The kind also sets how many parameter bytes must be readable: six floats (24 bytes) for a
    // spot light, three (12) otherwise.
    const std::int32_t kind = m_record.i32(8);
    // The parameter block is an offset from the file: it is read only when all
    // of its values lie inside the image; otherwise the light keeps its
    // defaults for them.
    const res::SRecord parameters = m_record.relative(44, kind == ERLK_SPOT ? 24 : 12);
    switch (kind) {
    case ERLK_AMBIENT:
        light.Type = video::ELT_AMBIENT;
        // The record's single colour goes to the ambient term, so the specular colour set above is
        // cleared again.
        light.AmbientColor = color;
        light.DiffuseColor = video::SColorf(0.0f, 0.0f, 0.0f, 0.0f);
        light.SpecularColor = video::SColorf(0.0f, 0.0f, 0.0f, 0.0f);
        break;
    case ERLK_POINT:
    case ERLK_SPOT:
        light.Type = kind == ERLK_SPOT ? video::ELT_SPOT : video::ELT_POINT;
        light.DiffuseColor = color;
        if (parameters) {
            light.Attenuation = core::vector3df(parameters.f32(0), parameters.f32(4), parameters.f32(8));
            // ORed in, so flags already set stay.
            light.setFlags(static_cast<std::uint8_t>(light.getFlags() | video::CLight::ELF_ATTENUATION_TABLE_STALE));
            if (kind == ERLK_SPOT) {
                light.InnerConeAngle = parameters.f32(12);
                light.OuterConeAngle = parameters.f32(16);
                light.setFalloff(parameters.f32(20));
                light.setFlags(static_cast<std::uint8_t>(light.getFlags() | video::CLight::ELF_SPOT_TABLE_STALE));
            }
        }
        break;
    case ERLK_DIRECTIONAL:
        light.Type = video::ELT_DIRECTIONAL;
        light.DiffuseColor = color;
        break;
    default:
        break;
    }
    updateLight();

    light.SettingA = m_record.u16(20);
    light.SettingB = m_record.u8(22);
    light.SettingC = m_record.u8(23);
    // Reads offsets 24, 28, 32, 36 and 40, ending where the parameter offset at 44 begins.
    for (std::uint32_t i = 0; i < 5; ++i)
        light.SettingsDToH[i] = m_record.u32(24 + 4 * i);
}

const char* CLightSceneNode::getUID() const
{
    // A missing string becomes an empty one, so the answer is never null.
    const char* uid = m_record.string(0);
    return uid ? uid : "";
}

} // namespace collada
} // namespace zanith
