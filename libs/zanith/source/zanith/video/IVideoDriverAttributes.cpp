// The driver's description of itself as an attribute set.

#include "zanith/video/IVideoDriver.h"

#include "zanith/io/IAttributes.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterialRendererManager.h"

#include <string>
#include <vector>

namespace zanith {
namespace video {

// Entry i is the name of map i. An unnamed map still gets an entry, an empty string, because
// serializeAttributes uses the map index as a position in this list; leaving one out would shift
// the names after it. Without a renderer manager the list is empty.
std::vector<std::string> IVideoDriver::getTechniqueMapNames() const
{
    std::vector<std::string> names;
    if (m_materialRendererManager) {
        for (std::uint32_t i = 0; i < m_materialRendererManager->getTechniqueMapCount(); ++i) {
            if (const char* name = m_materialRendererManager->getTechniqueMapName(i))
                names.emplace_back(name);
            else
                names.emplace_back();
        }
    }
    return names;
}

void IVideoDriver::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    // An unnamed map is listed as "": a null would end the literal list early.
    const std::vector<std::string> names = getTechniqueMapNames();
    // These pointers refer to the strings in names, which must stay alive and unchanged until
    // addEnumByIndex has returned.
    std::vector<const char*> literals;
    // The two extra places are for "(none)" and the closing null.
    literals.reserve(names.size() + 2);
    for (const std::string& name : names)
        literals.push_back(name.c_str());
    literals.push_back("(none)");
    literals.push_back(nullptr);
    // The position of "(none)" equals the number of maps. With three maps, a current map of 1
    // gives index 1, while 3 or any larger value gives 3, which selects "(none)".
    const std::int32_t none = static_cast<std::int32_t>(names.size());
    const std::int32_t index =
        m_currentTechniqueMap < static_cast<std::uint32_t>(none) ? static_cast<std::int32_t>(m_currentTechniqueMap) : none;
    out->addEnumByIndex("Material Technique Map", index, literals.data(), false);

    // The group is written even without a parameter manager; it is then empty.
    out->enterGroup("Global parameters");
    if (m_globalParameters)
        m_globalParameters->serializeAttributes(out);
    out->leaveGroup();

    const detail::driver::SRenderState& s = m_outputState;
    out->enterGroup("Render states");
    out->addBool("RedMask", s.getColorMask(0), false);
    out->addBool("GreenMask", s.getColorMask(1), false);
    out->addBool("BlueMask", s.getColorMask(2), false);
    out->addBool("AlphaMask", s.getColorMask(3), false);
    out->addColor("ClearColor", SColor(s.ClearColor), false);
    out->addFloat("DepthRangeNear", s.DepthRangeNear, false);
    out->addFloat("DepthRangeFar", s.DepthRangeFar, false);
    out->addFloat("ClearDepth", s.ClearDepth, false);
    out->addBool("DitherEnable", (s.Word >> 20) & 1, false);
    out->addBool("ScissorEnable", s.getScissorEnable(), false);
    out->addRect("Scissor", s.Scissor, false);
    // The low eight bits of the state word, so the value lies between 0 and 255.
    out->addInt("StencilMask", static_cast<int>(s.Word & 0xFF), false);
    out->addInt("ClearStencil", static_cast<int>(s.getClearStencil()), false);
    out->leaveGroup();

    out->enterGroup("Matrices");
    out->addMatrix("Projection", m_matrices[ETS_PROJECTION], false);
    out->addMatrix("View", m_matrices[ETS_VIEW], false);
    out->addMatrix((std::string("World ") + std::to_string(0)).c_str(), m_matrices[ETS_WORLD], false);
    out->leaveGroup();
}

} // namespace video
} // namespace zanith
