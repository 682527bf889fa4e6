#pragma once

// Drives a loader's texture road over bytes in memory, as texture loading does.

#include "ImageTestFiles.h"
#include "TestTextureDriver.h"

#include "zanith/video/image/IImageLoader.h"

#include <vector>

namespace imagetest {

struct LoadedTexture
{
    bool header = false, data = false;
    zanith::video::STextureDesc desc;
    boost::intrusive_ptr<zanith::video::ITexture> texture;
    std::vector<std::uint8_t> level(std::uint32_t face, std::uint32_t level) const
    {
        const auto* p = static_cast<const std::uint8_t*>(texture->getFaceLevelData(face, level));
        return p ? std::vector<std::uint8_t>(p, p + texture->getLevelSize(level)) : std::vector<std::uint8_t>();
    }
};

// loadHeader, a texture of that description (or of textureDesc when given), and
// loadData with the description the texture was created with.
inline LoadedTexture loadTexture(zanith::video::IImageLoader& loader, const std::vector<std::uint8_t>& bytes,
                                 const zanith::video::STextureDesc* textureDesc = nullptr)
{
    static boost::intrusive_ptr<videotest::TestDriver> driver = [] {
        boost::intrusive_ptr<videotest::TestDriver> d(new videotest::TestDriver);
        d->enableCapability(zanith::video::ETCAP_MAP_WITHOUT_CLIENT_DATA);
        for (std::uint32_t type = 3; type <= 7; ++type)
            d->enableCapability(type);
        return d;
    }();
    LoadedTexture out;
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(bytes));
    out.desc.Width = out.desc.Height = out.desc.Depth = 1;
    out.header = loader.loadHeader(file.get(), out.desc);
    if (!out.header)
        return out;
    const zanith::video::STextureDesc& created = textureDesc ? *textureDesc : out.desc;
    out.texture = new zanith::video::ITexture("loaded", driver.get(), created);
    out.data = loader.loadData(file.get(), created, out.texture);
    return out;
}

} // namespace imagetest
