// Resolves arbitrary texture text ("file;name", as scene and GUI files hold it)
// through a real texture manager holding a few textures, and writes the text of
// what it found back.
#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/texture/textureString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void AddTexture(zanith::video::CTextureManager* manager, const char* name, const char* fileName)
{
    zanith::video::STextureDesc desc;
    desc.PixelFormat = 15; // EPF_R8G8B8A8
    desc.Width = desc.Height = 1;
    // The registry keeps the texture; the result's reference is dropped at once.
    boost::intrusive_ptr<zanith::video::ITexture> texture = manager->addTexture(name, desc, false).first;
    if (texture)
        manager->setTextureFileName(texture->getID(), fileName);
}

boost::intrusive_ptr<zanith::video::IVideoDriver> MakeDriver()
{
    boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    zanith::video::CTextureManager* manager = driver->getTextureManager();
    AddTexture(manager, "wall", "wall.png");
    AddTexture(manager, "sky", "textures/sky.png");
    AddTexture(manager, "unnamed", "");
    return driver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static boost::intrusive_ptr<zanith::video::IVideoDriver> driver = MakeDriver();
    const std::string text(reinterpret_cast<const char*>(data), size);
    boost::intrusive_ptr<zanith::video::ITexture> texture = zanith::video::getTextureFromString(text, driver);
    if (texture) {
        const std::string back = zanith::video::getTextureString(texture, driver);
        if (back.empty())
            std::abort();
    }
    return 0;
}
