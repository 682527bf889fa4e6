#pragma once

#include "zanith/collada/detail/ISkinTechnique.h"

namespace zanith {
namespace collada {
namespace detail {

// Skinning on the processor. Stand-in until the technique is built: it
// prepares the output buffer the interface builds and skins nothing.
class CSoftwareSkinTechnique : public ISkinTechnique
{
public:
    CSoftwareSkinTechnique(const SSkinRecord* skin, SSkinState* state) : ISkinTechnique(skin, state) {}

    bool isSoftware() const override { return true; }
    bool writesVertexData() const override { return true; }
    bool prepare(SBufferEntry& entry, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool,
                 const CColladaFactory::SSkinnedBufferConfig&, std::uint32_t) override
    {
        if (m_skin)
            prepareOutputBuffer(source, entry, *m_skin, driver);
        return false;
    }
    void update(std::uint32_t, SBufferEntry&, scene::CMeshBuffer*) override {}
    void update(std::uint32_t, SBufferEntry&, scene::CMeshBuffer*, video::CMaterial*) override {}
    bool supports(const video::STechnique*, std::int32_t) override { return true; }
    std::uint32_t process(std::uint32_t, std::uint32_t, video::IVideoDriver*, SBufferEntry&,
                          scene::CMeshBuffer*) override
    {
        return 16;
    }
};

} // namespace detail
} // namespace collada
} // namespace zanith
