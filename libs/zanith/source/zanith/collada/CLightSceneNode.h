#pragma once

#include "zanith/collada/IObject.h"
#include "zanith/res/SRecord.h"
#include "zanith/scene/CLightSceneNode.h"

namespace zanith {
namespace collada {

// The engine light filled once from a light record of a scene database; after
// construction it behaves as any light node.
//
// Light record: 0 id (string), 8 kind (0 ambient, 1 point, 2 spot,
// 3 directional), 12 colour bytes RGBA, 16 light value, 20 setting A (u16),
// 22 B, 23 C (u8), 24 settings D to H (5 × 32-bit), 44 self-relative offset of
// the kind's parameters (attenuation for point and spot lights, then inner and
// outer cone angle and falloff for spot lights).
class CLightSceneNode : public scene::CLightSceneNode, public IObject
{
public:
    static constexpr std::uint32_t RecordSize = 48;

    CLightSceneNode(const CColladaDatabase& database, const res::SRecord& record);

    const char* getUID() const override;
    const res::SRecord& getLightRecord() const { return m_record; }

private:
    res::SRecord m_record;
};

} // namespace collada
} // namespace zanith
