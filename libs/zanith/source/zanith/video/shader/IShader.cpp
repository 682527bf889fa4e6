/*
 * Writes and reads a shader's description as attributes, and finds parameters and vertex
 * attributes by name or type. The definition arrays are only walked here, never allocated, so the
 * derived kind has to set them up before a description is read into them. Searches answer the
 * first match as an index, with 0xFFFF or 255 for none. Batch bakers are not stored in the shader:
 * those calls go through the driver to its shader manager, using the shader's id.
 */
#include "zanith/video/shader/IShader.h"

#include "zanith/core/SSharedString.h"
#include "zanith/io/IAttributes.h"
#include "zanith/video/shader/IShaderManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include <cstring>

namespace zanith {
namespace video {

// The id has to be the one the shader is registered under, because the baker calls use it to find
// the manager's entry.
IShader::IShader(std::uint16_t id, const char* name, IVideoDriver* driver)
    : m_driver(driver), m_name(name ? name : ""), m_id(id)
{
}

void IShader::serializeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    out->addString("Name", m_name.c_str(), true);
    out->enterGroup("Vertex Attributes");
    // A null array is treated as empty, but the group is still written, so the layout is the same
    // for every shader.
    for (std::uint32_t i = 0; m_vertexAttributes && i < m_vertexAttributeCount; ++i)
        m_vertexAttributes[i].serializeAttributes(out);
    out->leaveGroup();
    out->addInt("VertexAttributeMask", static_cast<int>(m_vertexAttributeMask), true);
    char stageName[] = "Stage 0";
    for (std::uint32_t stage = 0; stage < 2; ++stage) {
        // sizeof counts the NUL, so for the 8 bytes of "Stage 0" the index is 6, the digit.
        stageName[sizeof stageName - 2] = static_cast<char>('0' + stage);
        out->enterGroup(stageName);
        out->addInt("ParameterCount", m_stages[stage].count, true);
        out->enterGroup("Parameters");
        for (std::uint32_t i = 0; m_stages[stage].parameters && i < m_stages[stage].count; ++i)
            m_stages[stage].parameters[i].serializeAttributes(out);
        out->leaveGroup();
        out->leaveGroup();
    }
    out->addBool("HasDiscard", m_hasDiscard != 0, true);
}

// Has to enter and leave the groups in the same nesting as serializeAttributes. "ParameterCount"
// is written but not read back: the existing counts decide how many definitions are read.
void IShader::deserializeAttributes(io::IAttributes* in)
{
    if (!in)
        return;
    if (in->existsAttribute("Name"))
        m_name = in->getString("Name");
    in->enterGroup("Vertex Attributes");
    for (std::uint32_t i = 0; m_vertexAttributes && i < m_vertexAttributeCount; ++i)
        m_vertexAttributes[i].deserializeAttributes(in);
    in->leaveGroup();
    char stageName[] = "Stage 0";
    for (std::uint32_t stage = 0; stage < 2 && m_stages[0].parameters; ++stage) {
        stageName[sizeof stageName - 2] = static_cast<char>('0' + stage);
        in->enterGroup(stageName);
        in->enterGroup("Parameters");
        for (std::uint32_t i = 0; m_stages[stage].parameters && i < m_stages[stage].count; ++i)
            m_stages[stage].parameters[i].deserializeAttributes(in);
        in->leaveGroup();
        in->leaveGroup();
    }
    m_vertexAttributeMask = static_cast<std::uint32_t>(in->getInt("VertexAttributeMask"));
    m_hasDiscard = in->getBool("HasDiscard") ? 1 : 0;
}

std::uint16_t IShader::getParameterID(const char* name, std::uint32_t stage, std::uint16_t first) const
{
    if (stage >= 2)
        return 0xFFFF;
    // Only looks the name up among the interned strings, without adding it. A name that was never
    // interned cannot belong to a parameter, so the search ends before the loop.
    const core::SSharedString wanted = core::SSharedString::acquire(name, false);
    if (!wanted)
        return 0xFFFF;
    // To go on after a match at 2, pass 3 as first. A first at or beyond the count gives no match.
    for (std::uint32_t i = first; i < m_stages[stage].count; ++i) {
        if (m_stages[stage].parameters[i].Name == wanted)
            return static_cast<std::uint16_t>(i);
    }
    return 0xFFFF;
}

std::uint16_t IShader::getParameterIDByType(std::uint8_t type, std::uint32_t stage, std::uint16_t first) const
{
    if (stage >= 2)
        return 0xFFFF;
    for (std::uint32_t i = first; i < m_stages[stage].count; ++i) {
        if (m_stages[stage].parameters[i].Type == type)
            return static_cast<std::uint16_t>(i);
    }
    return 0xFFFF;
}

std::uint8_t IShader::getVertexAttributeIndex(std::uint8_t attribute) const
{
    for (std::uint32_t i = 0; m_vertexAttributes && i < m_vertexAttributeCount; ++i) {
        if (m_vertexAttributes[i].Type == attribute)
            return static_cast<std::uint8_t>(i);
    }
    return 255;
}

boost::intrusive_ptr<IBatchBaker> IShader::getBatchBaker() const
{
    // A shader without a driver, or a driver without a shader manager, has no baker.
    IShaderManager* manager = m_driver ? m_driver->getShaderManager() : nullptr;
    return manager ? manager->getBatchBaker(m_id) : nullptr;
}

void IShader::resetBatchBaker() const
{
    if (IShaderManager* manager = m_driver ? m_driver->getShaderManager() : nullptr)
        manager->resetBatchBaker(m_id);
}

bool IShader::retypeParameter(std::uint32_t stage, std::uint16_t index, std::uint8_t type)
{
    // An index of 0xFFFF, the answer of a failed search, is refused here, since a 16-bit count can
    // never exceed it.
    if (stage >= 2 || index >= m_stages[stage].count || !m_stages[stage].parameters)
        return false;
    // Changes the definition in place, so getParameterIDByType finds the parameter under the new
    // type from now on.
    m_stages[stage].parameters[index].Type = type;
    return true;
}

} // namespace video
} // namespace zanith
