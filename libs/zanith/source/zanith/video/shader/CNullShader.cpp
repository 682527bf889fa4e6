/*
 * Gives a shader without a GL program a handle equal to its id, set on construction and after
 * loading attributes, and renewed by the getters when it is marked stale.
 */
#include "zanith/video/shader/CNullShader.h"

namespace zanith {
namespace video {

CNullShader::CNullShader(std::uint16_t id, const char* name, IVideoDriver* driver) : IShader(id, name, driver)
{
    refresh();
    m_vertexAttributeMask = 1; // the position only
}

void CNullShader::deserializeAttributes(io::IAttributes* in)
{
    IShader::deserializeAttributes(in);
    // Runs after the base has read its attributes.
    refresh();
}

void CNullShader::refresh()
{
    m_handle = m_id;
    m_stale = 0;
}

std::uint32_t CNullShader::getHandle()
{
    if (m_stale)
        refresh();
    return m_handle;
}

std::uint32_t CNullShader::getAuxiliaryHandle()
{
    if (m_stale)
        refresh();
    return m_auxiliaryHandle;
}

} // namespace video
} // namespace zanith
