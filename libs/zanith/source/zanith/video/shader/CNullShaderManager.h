#pragma once

#include "zanith/video/shader/IShaderManager.h"

namespace zanith {
namespace video {

// The shader manager of the driver that draws nothing; its shaders are null
// shaders made through getOrCreateNullShader.
class CNullShaderManager : public IShaderManager
{
public:
    std::uint16_t removeUnusedShaders() override { return IShaderManager::removeUnusedShaders(); }
};

} // namespace video
} // namespace zanith
