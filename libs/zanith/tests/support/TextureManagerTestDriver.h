#pragma once

// A driver whose textures follow the bind contract (bound and clean after a
// bind, unbound with everything dirty after an unbind), for the texture
// manager and policy tests.

#include "TestTextureDriver.h"

#include "zanith/io/IFileSystem.h"
#include "zanith/video/texture/ITexture.h"

#include <utility>
#include <vector>

namespace videotest {

class BindableTexture : public zanith::video::ITexture
{
public:
    BindableTexture(const char* name, zanith::video::IVideoDriver* driver, const zanith::video::STextureDesc& desc)
        : ITexture(name, driver, desc)
    {
    }
    bool bindImpl(std::uint32_t options, std::uint32_t) override
    {
        lastBindOptions = options;
        bindHistory.push_back(options);
        getState().Flags |= ETF_BOUND;
        getState().DirtyMask &= 0x001F & ~ETD_DATA;
        return true;
    }
    // As a driver's map of a bound texture whose client data was dropped: the
    // client data is made again.
    void* mapImpl(std::uint32_t access, std::uint32_t face, std::uint32_t level) override
    {
        zanith::video::STextureState& s = getState();
        if (!s.ClientData)
            setClientData(new std::uint8_t[getDataSize()](), true, s.Flags & ETF_ONLY_LEVEL0);
        s.MapState = std::uint8_t(access << 5 | 1);
        s.MappedFaceLevel = std::uint8_t(face | level << 3);
        if (face == 0 && level == 0)
            s.Flags |= ETF_LEVEL0_MAPPED;
        markLevelDirty(face, level, false);
        return getFaceLevelData(face, level);
    }
    bool unbindImpl(std::uint32_t, std::uint32_t) override
    {
        ++unbinds;
        getState().Flags &= std::uint8_t(~(ETF_BOUND | ETF_BIND_FAILED));
        getState().DirtyMask |= 0xFFE0;
        markAllLevelsDirty(true);
        return true;
    }
    int unbinds = 0;
    std::uint32_t lastBindOptions = 0xFFFFFFFF;
    std::vector<std::uint32_t> bindHistory;
};

class BindingDriver : public TestDriver
{
public:
    boost::intrusive_ptr<zanith::video::ITexture> createTexture(const char* name,
                                                                const zanith::video::STextureDesc& desc) override
    {
        if (refuse)
            return nullptr;
        zanith::video::STextureDesc made = desc;
        if (made.PixelFormat == substitute.first)
            made.PixelFormat = substitute.second;
        return new BindableTexture(name, this, made);
    }
    zanith::io::IFileSystem* getFileSystem() const override { return fileSystem.get(); }

    bool refuse = false;
    // A pixel format the driver makes textures of in place of another.
    std::pair<std::uint32_t, std::uint32_t> substitute{52, 52};
    boost::intrusive_ptr<zanith::io::IFileSystem> fileSystem;
};

inline zanith::video::STextureDesc makeDesc(std::uint32_t type, std::uint32_t format, std::uint32_t width,
                                            std::uint32_t height, bool mipmaps = false)
{
    zanith::video::STextureDesc desc;
    desc.Type = type;
    desc.PixelFormat = format;
    desc.Width = width;
    desc.Height = height;
    desc.HasMipmaps = mipmaps;
    return desc;
}

} // namespace videotest
