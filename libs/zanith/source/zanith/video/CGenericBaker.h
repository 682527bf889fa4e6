#pragma once

#include "zanith/video/IBatchBaker.h"

namespace zanith {
namespace video {

class IShader;

// The batch baker the shader manager makes for every shader: materials are
// compatible when their passes, programs, render states and (apart from the
// ignored kinds and per-batch parameters) values agree; batches are drawn
// with one baked material over a copy of the source renderer, their vertices
// interleaved in a fixed format per attribute. It knows its shader without
// holding it: the manager's entry for the shader holds the baker. Used on the
// thread that builds batches.
class CGenericBaker : public IBatchBaker
{
public:
    explicit CGenericBaker(IShader* shader);
    ~CGenericBaker() override;

    IShader* getShader() const { return m_shader; }
    // True when a parameter of the shader is marked per-batch (flag bit 0).
    bool hasPerBatchParameters() const { return m_perBatch != 0; }
    std::uint16_t getBakedRendererID() const { return m_bakedRendererID; }

    bool canAppend(const SBatchSegment& a, const SBatchSegment& b, void* user) override;
    boost::intrusive_ptr<CMaterial> getBakedMaterial(CMaterial* source, std::uint8_t technique) override;
    // With streams, a new map of the baked renderer for them; without, the
    // baked map (null before the first getBakedMaterial).
    boost::intrusive_ptr<CMaterialVertexAttributeMap> getAttributeMap(const CVertexStreams* streams) override;
    std::pair<boost::intrusive_ptr<CVertexStreams>, boost::intrusive_ptr<SAttributeStreamMap>>
    createVertexStreams() override;
    void setupAppendBuffer(scene::CAppendMeshBuffer& buffer) override;
    bool isCompatible(CMaterial* material, std::uint8_t technique) override;
    bool areCompatible(CMaterial* a, std::uint8_t techniqueA, CMaterial* b, std::uint8_t techniqueB) override;
    // "Texture Matrix", "Bone Matrices" and "Weight Mask".
    std::uint64_t getIgnoredParameterKinds() const override { return 0x22008u; }

private:
    // Hands every baked attribute of the shader, in the shader's order, its
    // offset, value type and component count; answers the stride.
    template <class Add>
    std::uint32_t layOut(Add&& add) const;

    IShader* m_shader;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> m_attributeMap;
    boost::intrusive_ptr<CMaterial> m_bakedMaterial;
    std::uint16_t m_bakedRendererID = 0xFFFF;
    std::uint8_t m_perBatch = 0;
};

} // namespace video
} // namespace zanith
