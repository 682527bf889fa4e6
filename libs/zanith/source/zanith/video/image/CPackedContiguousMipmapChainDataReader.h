#pragma once

#include "zanith/video/image/IImageLoader.h"

namespace zanith {
namespace video {

// Reads files that store, for each face in turn, the complete chain of the
// file's levels (level 0 first) with nothing between levels or faces.
class IImageLoader::CPackedContiguousMipmapChainDataReader : public IImageLoader::IDataReader
{
public:
    // desc must outlive the reader.
    CPackedContiguousMipmapChainDataReader(io::IReadFile* file, const STextureDesc& desc, bool flip,
                                           bool nativeByteOrder);

    bool setLevelRange(const std::uint8_t range[2]) override;
    bool readAll(void* destination) override;
    bool readFace(ITexture* texture, std::uint8_t* base) override;
    bool readLevel(IOutputBufferPolicy& policy, std::uint32_t& face, std::uint8_t& level) override;

    std::uint8_t getLevelCount() const { return m_levelCount; }
    std::uint32_t getGap() const { return m_gap; }

    // Bytes of one level of the file, and of the levels [first, end); exact in 64 bits.
    std::uint64_t getLevelSize(std::uint32_t level) const;
    std::uint64_t getChainSize(std::uint32_t first, std::uint32_t end) const;

private:
    bool skip(std::uint64_t bytes);

    const STextureDesc* m_desc;
    std::uint32_t m_gap = 0;
    std::uint8_t m_faceCount;
    std::uint8_t m_levelCount;
    std::uint8_t m_currentFace = 0;
    std::uint8_t m_currentLevel = 0;
};

} // namespace video
} // namespace zanith
