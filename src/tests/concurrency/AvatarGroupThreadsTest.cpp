// Pictures added to the avatar groups from a second thread while the main
// thread looks names up, prunes and removes: every entry access holds the
// group's lock (run under ThreadSanitizer by scripts/test.sh --tsan).

#include "menus/AvatarGroup.h"
#include "menus/AvatarsManager.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/CImageWriterPNG.h"

#include "ImageTestFiles.h"
#include "TestTextureDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// Encodes a small picture in memory with the engine's own PNG writer, so the test depends on no
// image file; the bytes are copied out before the writer's file object goes.
std::vector<std::uint8_t> PngBytes()
{
    // 4 x 4 pixels of 4 bytes, 64 in all. Declared before the image that takes its pointer, so it
    // is destroyed after it.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 0x80);
    zanith::video::CImagePtr image(new zanith::video::CImage(zanith::video::EPF_R8G8B8A8,
                                                             zanith::video::CImage::Size(4, 4), pixels.data(),
                                                             false, false));
    boost::intrusive_ptr<imagetest::VectorWriteFile> out(new imagetest::VectorWriteFile("picture.png"));
    boost::intrusive_ptr<zanith::video::CImageWriterPNG> writer(new zanith::video::CImageWriterPNG);
    EXPECT_TRUE(writer->writeImage(out.get(), image, 0));
    return out->bytes;
}

TEST(AvatarGroupThreads, PicturesAddedOnAnotherThreadWhileNamesAreLookedUp)
{
    videotest::TestDriver driver;
    const boost::intrusive_ptr<zanith::video::ITexture> defaultAvatar = videotest::addNamedTexture(
        driver, driver.manager.normalizeTextureName(AvatarsManager::kDefaultTexture).c_str(),
        AvatarsManager::kDefaultTexture);
    AvatarsManager avatars(&driver.manager);
    avatars.Init();
    const std::vector<std::uint8_t> png = PngBytes();
    constexpr int kPictures = 200;

    // The texture manager is the source thread's alone: the main thread
    // only reads the groups.
    std::atomic<int> added{0};
    std::thread source([&] {
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "p" + std::to_string(i);
            avatars.AddAvatarPicture(AvatarsManager::kFriends, png.data(), png.size(), name.c_str());
            // Stored only once the add has returned: a count of 5 means p0 to p4 have been handed
            // over.
            added.store(i + 1);
        }
    });
    while (added.load() < kPictures) {
        const int i = added.load();
        // The newest finished picture: a count of 5 asks for p4. At 0 it asks for p0, which may
        // not be there yet.
        const std::string image = "avatar_friend_p" + std::to_string(i > 0 ? i - 1 : 0) + ".png";
        avatars.GetAvatarTexture(image.c_str());
        avatars.HasAvatar(AvatarsManager::kFriends, "p0");
        avatars.RemoveAvatar(AvatarsManager::kFriends, "nobody");
        // The list names all 200 pictures, those still to come too, so the prune runs against the
        // adds without dropping one; a shorter list would upset the final count.
        avatars.KeepAvatars(AvatarsManager::kFriends, [&] {
            std::vector<std::string> all;
            for (int k = 0; k < kPictures; ++k)
                all.push_back("p" + std::to_string(k));
            return all;
        }());
    }
    // Joined before the count is read, and before the manager and the PNG bytes the thread uses
    // are destroyed.
    source.join();
    EXPECT_EQ(static_cast<std::size_t>(kPictures), avatars.GetGroup(AvatarsManager::kFriends)->GetCount());
}

} // namespace
