// Loads arbitrary bytes as a texture file through a real texture manager: the
// split and multi-texture zip containers and every image loader behind them.
// The first byte chooses the manager's options, the rest is the file.
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

boost::intrusive_ptr<zanith::video::IVideoDriver> MakeDriver()
{
    boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    // Textures of the sizes games use: a few bytes cannot ask for gigabytes.
    driver->setMaxTextureSize(zanith::core::dimension2di(1024, 1024));
    return driver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith::video;
    static boost::intrusive_ptr<IVideoDriver> driver = MakeDriver();
    if (size < 1)
        return 0;
    CTextureManager* manager = driver->getTextureManager();
    const std::uint8_t mode = data[0];
    manager->setOptions(ETMF_SPLIT_ARCHIVES | ETMF_BIND_ON_LOAD | ((mode & 1) ? ETMF_FILE_MIPMAPS : 0)
                        | ((mode & 2) ? ETMF_KEEP_CLIENT_DATA : 0) | ((mode & 4) ? ETMF_SYSTEM_USAGE : 0));
    auto* bytes = new std::uint8_t[size];
    std::memcpy(bytes, data + 1, size - 1);
    boost::intrusive_ptr<zanith::io::IReadFile> file(
        new zanith::io::CMemoryReadFile(bytes, std::int32_t(size - 1), (mode & 8) ? "t.zip" : "t.tex", true));
    boost::intrusive_ptr<ITexture> texture = manager->getTexture(file, "t");
    if (texture) {
        ITexture* bound = manager->getTextureForBinding(texture.get());
        if (bound)
            bound->bind(1, 0);
    }
    // Releasing the last outside reference takes the texture (and its alpha
    // texture) out of the registry, so every input starts from an empty one.
    return 0;
}
