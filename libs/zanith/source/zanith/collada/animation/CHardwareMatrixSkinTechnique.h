#pragma once

#include "zanith/collada/animation/ISkinTechnique.h"

#include <map>
#include <utility>

namespace zanith {
namespace collada {
namespace detail {

// Skinning by joint matrices in the vertex shader: the output buffer draws
// the source's streams unchanged plus the two skin streams over the skin's
// blend data; before each draw one skinning matrix per joint goes into the
// material's "Bone Matrices" array and a weight mask into its "Weight Mask".
class CHardwareMatrixSkinTechnique : public ISkinTechnique
{
public:
    // Shader-parameter semantics.
    static constexpr std::uint8_t BoneMatricesSemantic = 13;
    static constexpr std::uint8_t WeightMaskSemantic = 17;
    // What the shader side can take: four joint-index bytes per vertex and a
    // four-component mask; joint indices are bytes.
    static constexpr std::uint32_t MaxInfluences = 4;
    static constexpr std::int32_t MaxJoints = 255;

    CHardwareMatrixSkinTechnique(const SSkinRecord* skin, SSkinState* state) : ISkinTechnique(skin, state) {}

    bool isSoftware() const override { return false; }
    bool writesVertexData() const override { return false; }
    // Builds the output buffer; the blend data becomes static. Always false:
    // the buffer is processed at each draw.
    bool prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool pooledOutput,
                 const CColladaFactory::SSkinnedBufferConfig& usage, std::uint32_t hint) override;
    void update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source) override;
    // Writes the joint matrices and the weight mask into the material.
    void update(std::uint32_t index, SBufferEntry& entry, scene::CMeshBuffer* source,
                video::CMaterial* material) override;
    bool supports(const video::STechnique* technique, std::int32_t jointCount) override;
    // Mode 1 (drawing) updates the material; always 16.
    std::uint32_t process(std::uint32_t mode, std::uint32_t index, video::IVideoDriver* driver, SBufferEntry& entry,
                          scene::CMeshBuffer* source) override;

    // Whether the technique's shaders read both skin streams and its first
    // pass has a "Bone Matrices" array of at least jointCount elements; skins
    // with more influences or joints than the shader side can take are
    // refused.
    bool supportsTechnique(const video::STechnique* technique, std::int32_t jointCount) const;

private:
    // Per renderer id, its "Bone Matrices" and "Weight Mask" parameters
    // (0xFFFF when it has none).
    std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> m_parameters;
};

} // namespace detail
} // namespace collada
} // namespace zanith
