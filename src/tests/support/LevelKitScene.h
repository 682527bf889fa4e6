#pragma once

// The level kit's scene pieces: a node of any type code that shows a list of
// materials, and materials over one small renderer, for the object code's
// scene walks. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "MaterialBuilders.h"
#include "SceneTestNodes.h"

namespace gametest {

class MaterialNode : public zanith::test::TestNode
{
public:
    MaterialNode(const char* name, std::uint32_t nodeType) : TestNode(name) { type = nodeType; }

    boost::intrusive_ptr<zanith::video::CMaterial> getMaterial(std::uint32_t index) const override
    {
        return index < materials.size() ? materials[index] : nullptr;
    }
    std::uint32_t getMaterialCount() const override { return static_cast<std::uint32_t>(materials.size()); }

    std::vector<boost::intrusive_ptr<zanith::video::CMaterial>> materials;
};

// Materials over one renderer of their own; they live as long as the kit.
class MaterialKit
{
public:
    boost::intrusive_ptr<zanith::video::CMaterial> Make(const char* name)
    {
        return zanith::video::CMaterial::allocate(m_base.renderer, name, 0);
    }
    // A material whose renderer's four techniques are the game's fog (bit 0)
    // and lighting (bit 1) variants, marked switchable, at the technique.
    boost::intrusive_ptr<zanith::video::CMaterial> MakeSwitchable(const char* name, std::uint8_t technique)
    {
        if (!m_switchable) {
            std::vector<materialtest::STechniqueSpec> techniques;
            for (const char* t : {"plain", "fog", "lit", "lit_fog"})
                techniques.push_back({t, {{m_base.shader, {}, false}}});
            m_switchable = materialtest::buildRenderer(m_base.driver.get(), "switchable", {}, techniques);
        }
        auto material = zanith::video::CMaterial::allocate(m_switchable, name, technique);
        material->setSwitchableTechniques(true);
        return material;
    }

private:
    materialtest::ParameterMaterial m_base{{"value", zanith::video::ESPVT_FLOAT}};
    boost::intrusive_ptr<zanith::video::CMaterialRenderer> m_switchable;
};

} // namespace gametest
