#pragma once

#include "zanith/collada/detail/ISkinTechnique.h"

namespace zanith {
namespace collada {
namespace detail {

// Skinning by joint matrices in the vertex shader. Stand-in until the
// technique is built: it supports no material technique, so the mesh skins
// every buffer with the software technique.
class CHardwareMatrixSkinTechnique : public ISkinTechnique
{
public:
    CHardwareMatrixSkinTechnique(const SSkinRecord* skin, SSkinState* state) : ISkinTechnique(skin, state) {}

    bool isSoftware() const override { return false; }
    bool writesVertexData() const override { return false; }
    bool prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool,
                 const CColladaFactory::SSkinnedBufferConfig&, std::uint32_t) override
    {
        if (m_skin)
            prepareOutputBuffer(source, entry, *m_skin, driver);
        return false;
    }
    void update(std::uint32_t, SBufferEntry&, scene::CMeshBuffer*) override {}
    void update(std::uint32_t, SBufferEntry&, scene::CMeshBuffer*, video::CMaterial*) override {}
    bool supports(const video::STechnique*, std::int32_t) override { return false; }
    std::uint32_t process(std::uint32_t, std::uint32_t, video::IVideoDriver*, SBufferEntry&,
                          scene::CMeshBuffer*) override
    {
        return 16;
    }
};

} // namespace detail
} // namespace collada
} // namespace zanith
