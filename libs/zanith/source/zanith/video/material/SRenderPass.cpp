/*
 * Constructs render passes and moves their state to and from attribute groups. Writing and reading
 * share the "Render States" group, whose contents are left to the state block itself. The shader
 * can be written but is never read back, so a pass keeps the one it was constructed with.
 */
#include "zanith/video/material/SRenderPass.h"

#include "zanith/io/IAttributes.h"
#include "zanith/io/SAttributeReadWriteOptions.h"

namespace zanith {
namespace video {

SRenderPass::SRenderPass(const boost::intrusive_ptr<IShader>& shader) : Shader(shader) {}

SRenderPass::SRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& states)
    : RenderStates(states), Shader(shader)
{
}

// The second state block is ignored. The three pointers are stored as given, so what they point to
// must outlive its use through the pass.
SRenderPass::SRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& states,
                         const detail::renderpass::SRenderState&, std::uint16_t* bindings, void* secondReference,
                         void* thirdReference, std::uint16_t firstCounter, std::uint16_t secondCounter,
                         std::uint16_t automaticParameterCount)
    : RenderStates(states), Shader(shader), Bindings(bindings), SecondReference(secondReference),
      ThirdReference(thirdReference), FirstCounter(firstCounter), SecondCounter(secondCounter),
      AutomaticParameterCount(automaticParameterCount)
{
}

void SRenderPass::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    // Option bit 1 adds the shader's own description.
    if (options && (options->Flags & 2u)) {
        out->enterGroup("Shader");
        if (Shader)
            Shader->serializeAttributes(out);
        out->leaveGroup();
    }
    out->enterGroup("Render States");
    RenderStates.serializeAttributes(out);
    out->leaveGroup();
}

void SRenderPass::deserializeAttributes(io::IAttributes* in)
{
    if (!in)
        return;
    // Reading starts from a default block, so an enumeration that is missing or too wide ends up
    // at its default, not at the pass's previous value.
    detail::renderpass::SRenderState states;
    in->enterGroup("Render States");
    states.deserializeAttributes(in);
    in->leaveGroup();
    RenderStates = states;
    // Both marks return to the value a new pass starts with, since the states may have changed.
    FirstMark = 1;
    RenderStateHashMark = 1;
}

} // namespace video
} // namespace zanith
