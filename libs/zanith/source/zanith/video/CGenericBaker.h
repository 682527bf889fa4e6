#pragma once

#include "zanith/video/IBatchBaker.h"

namespace zanith {
namespace video {

class IShader;

// The batch baker the shader manager makes for a shader. It knows its shader
// without holding it: the manager's entry for the shader holds the baker.
class CGenericBaker : public IBatchBaker
{
public:
    explicit CGenericBaker(IShader* shader) : m_shader(shader) {}

    IShader* getShader() const { return m_shader; }
    // "Texture Matrix", "Bone Matrices" and "Weight Mask".
    std::uint64_t getIgnoredParameterKinds() const override { return 0x22008u; }

private:
    IShader* m_shader;
};

} // namespace video
} // namespace zanith
