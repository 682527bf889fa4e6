// Resolves arbitrary texture text ("file;name", as scene and GUI files hold it)
// through a real texture manager holding a few textures, and writes the text of
// what it found back.
#include "zanith/video/CNullDriver.h"
#include "zanith/video/CTextureManager.h"
#include "zanith/video/ITexture.h"
#include "zanith/video/textureString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class NamedTexture : public zanith::video::ITexture
{
public:
    explicit NamedTexture(const char* name) : ITexture(name) {}
};

boost::intrusive_ptr<zanith::video::IVideoDriver> MakeDriver()
{
    boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    zanith::video::CTextureManager* manager = driver->getTextureManager();
    manager->addTexture(new NamedTexture("wall"), "wall.png");
    manager->addTexture(new NamedTexture("sky"), "textures/sky.png");
    manager->addTexture(new NamedTexture("unnamed"), "");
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
