#pragma once

#include "zanith/video/shader/IShader.h"

namespace zanith {
namespace video {

// A shader with a name and an id but no program and no parameters: the null
// driver's shader, and a named placeholder in any shader manager.
class CNullShader : public IShader
{
public:
    CNullShader(std::uint16_t id, const char* name, IVideoDriver* driver);

    void deserializeAttributes(io::IAttributes* in) override;
    void unload() override {}

    // handle = the id; clears the stale flag.
    void refresh();
    std::uint32_t getHandle();
    std::uint32_t getAuxiliaryHandle();

private:
    std::uint32_t m_handle = 0;
    std::uint8_t m_stale = 0;
    std::uint32_t m_auxiliaryHandle = 0;
};

} // namespace video
} // namespace zanith
