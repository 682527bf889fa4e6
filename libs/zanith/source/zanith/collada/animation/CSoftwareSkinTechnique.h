#pragma once

#include "zanith/collada/animation/ISkinTechnique.h"

#include <vector>

namespace zanith {
namespace collada {
namespace detail {

// Skinning on the processor: the source buffer's bind-pose positions (and its
// normals, tangents and binormals where both sides have them) are blended
// with one matrix per joint into output streams from the driver's stream
// output, either dedicated storage made once at preparation and filled when
// the node registers, or a pool buffer lent for one draw.
class CSoftwareSkinTechnique : public ISkinTechnique
{
public:
    CSoftwareSkinTechnique(const SSkinRecord* skin, SSkinState* state) : ISkinTechnique(skin, state) {}

    bool isSoftware() const override { return true; }
    bool writesVertexData() const override { return true; }
    // Detaches the output's skinned streams from the source's data; dedicated
    // output gets its storage now (true: processed outside drawing).
    bool prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool pooledOutput,
                 const CColladaFactory::SSkinnedBufferConfig& usage, std::uint32_t hint) override;
    void update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source) override;
    void update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source,
                video::CMaterial* material) override;
    bool supports(const video::STechnique*, std::int32_t) override { return true; }
    // Mode 0 (registration) fills dedicated storage, mode 1 (drawing) borrows
    // a pool buffer and fills it; answers the driver's status.
    std::uint32_t process(std::uint32_t mode, std::uint32_t index, video::IVideoDriver* driver, SBufferEntry& entry,
                          scene::CMeshBuffer* source) override;
    // Binds every joint whose scope id is oldNames[k] (first match) under
    // newNames[k] for this call; the skin record is never written.
    void rebindJoints(const char* const* oldNames, const char* const* newNames, std::int32_t count) override;
    void invalidateJoints() override;

    // Whether a buffer is skinned at most once per engine tick: the mesh's
    // skin-once-per-tick choice with dedicated output, never with pooled.
    bool isOncePerTick() const { return m_oncePerTick; }

    // The vertex attributes the shader of the first pass of the material's
    // technique in effect reads; all of them when there is no program.
    static std::uint32_t getShaderAttributeMask(const video::CMaterial* material);

private:
    // The skinning pass; writeDiscard maps the output positions with the
    // write-discard hint.
    void skin(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source, video::CMaterial* material,
              bool writeDiscard);

    bool m_oncePerTick = false;
    // Buffers whose out-of-range influences were reported already.
    std::vector<bool> m_reported;
};

} // namespace detail
} // namespace collada
} // namespace zanith
