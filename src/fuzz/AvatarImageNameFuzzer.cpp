// Asks the avatar manager for arbitrary movie image names while its groups
// hold pictures. Nothing may read outside the input; every answer is the
// default avatar or a picture of a group.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TestTextureDriver.h"
#include "menus/AvatarsManager.h"

namespace {

struct Environment
{
    Environment()
    {
        defaultAvatar = videotest::addNamedTexture(
            driver, driver.manager.normalizeTextureName(AvatarsManager::kDefaultTexture).c_str(),
            AvatarsManager::kDefaultTexture);
        avatars.Init();
        for (std::int32_t group = 0; group < AvatarsManager::kGroupCount; ++group)
            for (const char* name : {"Kestrel", "", "a.b", "Wren_2", "SixteenLetters16"})
                avatars.RequestAvatar(group, name, "");
    }
    videotest::TestDriver driver;
    boost::intrusive_ptr<zanith::video::ITexture> defaultAvatar;
    AvatarsManager avatars{&driver.manager};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Environment environment;
    const std::string name(reinterpret_cast<const char*>(data), size);
    // The movie player's names are C strings: they end at the first zero.
    if (environment.avatars.GetAvatarTexture(name.c_str()) != environment.defaultAvatar)
        std::abort();
    return 0;
}
