#pragma once

#include "zanith/video/shader/IShader.h"
#include "zanith/video/material/SRenderState.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video {

// One pass of a technique: its render states and the program it draws with,
// with the binding data the material renderer fills. The tables belong to the
// renderer; the pass holds its shader.
struct SRenderPass
{
    explicit SRenderPass(const boost::intrusive_ptr<IShader>& shader);
    SRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& states);
    SRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& states,
                const detail::renderpass::SRenderState& unused, std::uint16_t* bindings, void* secondReference,
                void* thirdReference, std::uint16_t firstCounter, std::uint16_t secondCounter,
                std::uint16_t automaticParameterCount);

    // Group "Shader" (with options flag 2 only), then group "Render States".
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const;
    // Reads "Render States" over the defaults; the shader is not read.
    void deserializeAttributes(io::IAttributes* in);

    detail::renderpass::SRenderState RenderStates;
    boost::intrusive_ptr<IShader> Shader;
    std::uint16_t* Bindings = nullptr;
    void* SecondReference = nullptr;
    void* ThirdReference = nullptr;
    std::uint16_t FirstCounter = 0;
    std::uint16_t SecondCounter = 0;
    std::uint16_t AutomaticParameterCount = 0;
    std::uint8_t FirstMark = 1;
    std::uint8_t RenderStateHashMark = 1;
};

} // namespace video
} // namespace zanith
