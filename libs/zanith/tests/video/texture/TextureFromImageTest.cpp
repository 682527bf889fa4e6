/*
 * Hands images to addTexture and checks what the texture receives: its layout, pixel format and
 * levels, and whether it uses the image's own buffer or a copy. The outcome depends on the
 * manager's options, on the driver's features and, for the buffer, on whether the graphics context
 * is available. The bind options recorded by the test driver and the logged warnings show which
 * way was taken. The last test goes the other way and sends images and textures to writers, which
 * are tried in turn until one succeeds.
 */
#include "QuietApp.h"
#include "RecordingLogger.h"
#include "TempFolder.h"
#include "TextureManagerTestDriver.h"

#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/os/Timer.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/image/IImageWriter.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/App.h"
#include "brum/EventManager.h"
#include "brum/Fs.h"
#include "brum/InputManager.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using videotest::makeDesc;

namespace {

struct TextureFromImageTest : ::testing::Test
{
    // Picks the lines of one level in the order they were logged, so tests can compare the whole
    // list and notice an unexpected extra warning. The tests read warnings at level 2.
    std::vector<std::string> messages(std::int32_t level) const
    {
        std::vector<std::string> result;
        for (const auto& line : logger.lines)
            if (line.second == level)
                result.push_back(line.first);
        return result;
    }
    boost::intrusive_ptr<CImage> image(E_PIXEL_FORMAT format, std::uint32_t size, bool mipmaps = false)
    {
        boost::intrusive_ptr<CImage> result = new CImage(format, CImage::Size(size, size), mipmaps);
        // An image without data is returned unfilled. Otherwise byte i becomes i * 7 + 1 modulo
        // 256, so 256 bytes in a row all differ and data copied from a wrong offset shows up; byte
        // 37, for example, is 260 - 256 = 4.
        if (result->getData())
            for (std::uint32_t i = 0; i < result->getDataSize(); ++i)
                static_cast<std::uint8_t*>(result->getData())[i] = std::uint8_t(i * 7 + 1);
        return result;
    }

    // Members are destroyed in reverse order, so the logger outlives the driver. The manager is a
    // reference into the driver and has to be declared after it.
    test::RecordingLogger logger;
    boost::intrusive_ptr<videotest::BindingDriver> driver{new videotest::BindingDriver};
    CTextureManager& manager = driver->manager;
};

TEST_F(TextureFromImageTest, LayoutOverridesApplyOnlyWhereImagesAllowThem)
{
    driver->setFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, false);
    struct Case
    {
        E_PIXEL_FORMAT format;
        bool mipmaps;
        // The layout asked for, then the layout the texture must really get. They agree only in
        // the first case; 255 names no layout and is logged as unknown.
        std::uint32_t override;
        std::uint32_t layout;
        const char* warning; // null: none
    };
    const Case cases[] = {
        {EPF_R8G8B8A8, false, ETL_LINEAR_UNIFORM_PITCH, ETL_LINEAR_UNIFORM_PITCH, nullptr},
        {EPF_R8G8B8A8, true, ETL_LINEAR_UNIFORM_PITCH, ETL_LINEAR,
         "adding texture t: ignoring layout override Linear Uniform Pitch (not supported when creating textures from "
         "images with mipmaps)"},
        {EPF_COMPRESSED_RGBA_PVRTC_4BPP, false, ETL_LINEAR, ETL_SWIZZLED,
         "adding texture t: ignore layout override Linear (not supported when creating textures from images in some "
         "PVRTC format)"},
        {EPF_COMPRESSED_RGBA_PVRTC_4BPP, false, ETL_SWIZZLED, ETL_LINEAR,
         "adding texture t: ignoring layout override Swizzled (not supported when creating textures from images)"},
        {EPF_R8G8B8A8, false, ETL_TILED_32, ETL_LINEAR,
         "adding texture t: ignoring layout override Tiled 32 (not supported when creating textures from images)"},
        {EPF_R8G8B8A8, false, 255, ETL_LINEAR,
         "adding texture t: ignoring layout override unknown (not supported when creating textures from images)"},
    };
    for (const Case& c : cases) {
        // Earlier rounds log warnings too, and the size checks below count only those of this
        // round.
        logger.lines.clear();
        const auto added = manager.addTexture("t", image(c.format, 16, c.mipmaps), false, c.override);
        ASSERT_TRUE(added.first) << c.override;
        EXPECT_TRUE(added.second);
        EXPECT_EQ(added.first->getLayout(), c.layout) << c.override;
        const auto warnings = messages(2);
        // (A mipmapped image is also repacked: its levels are not one block.)
        if (c.warning) {
            ASSERT_EQ(warnings.size(), c.mipmaps ? 2u : 1u) << ::testing::PrintToString(warnings);
            // The warning about the override comes before the one about repacking, so index 0 is
            // right for mipmapped images as well.
            EXPECT_EQ(warnings[0], c.warning);
        } else {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        }
        std::uint32_t format = 0, layout = 0;
        ASSERT_TRUE(manager.getTextureSourceFormat(added.first->getID(), format, layout));
        EXPECT_EQ(format, std::uint32_t(c.format));
        // The recorded source layout is the override as it was asked for, even when it was
        // ignored: for 255 the texture is linear but 255 is reported here.
        EXPECT_EQ(layout, c.override);
    }
}

TEST_F(TextureFromImageTest, CopiedImagesAreBoundAndCountedResident)
{
    // An arbitrary tick that must come back as the texture's resident time.
    os::Timer::TickCount = 77;
    boost::intrusive_ptr<CImage> source = image(EPF_R8G8B8A8, 8, true);
    const auto added = manager.addTexture("copied", source, false, 0);
    ASSERT_TRUE(added.first);
    ITexture& texture = *added.first;
    auto* bindable = static_cast<videotest::BindableTexture*>(added.first.get());
    EXPECT_EQ(bindable->lastBindOptions, 1u); // copied buffer, client data not kept
    EXPECT_TRUE(texture.getFlags() & ITexture::ETF_RESIDENT);
    EXPECT_EQ(texture.getState().ResidentTime, 77u);
    ASSERT_NE(texture.getData(), source->getData());
    EXPECT_TRUE(texture.getFlags() & ITexture::ETF_OWNS_CLIENT_DATA);
    // File mipmaps are used: every level is copied.
    ASSERT_EQ(texture.getLevelCount(), 4u);
    // An 8x8 image has levels of 8, 4, 2 and 1 pixels a side, which is 256, 64, 16 and 4 bytes to
    // compare.
    for (std::uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(std::memcmp(texture.getLevelData(level), source->getLevelData(level),
                              pixel_format::computeSizeInBytes(EPF_R8G8B8A8, 8 >> level, 8 >> level)),
                  0)
            << level;
    // The image keeps its lower levels apart from level 0: the chain is repacked.
    EXPECT_EQ(messages(2), std::vector<std::string>{"adding texture copied: repacking"});

    // With ETMF_KEEP_CLIENT_DATA the second bind option is used.
    manager.setOptions(manager.getOptions() | ETMF_KEEP_CLIENT_DATA);
    const auto kept = manager.addTexture("kept", source, false, 0);
    EXPECT_EQ(static_cast<videotest::BindableTexture*>(kept.first.get())->lastBindOptions, 0u);

    // Without ETMF_FILE_MIPMAPS only level 0 is taken, and the driver generates the rest.
    driver->enableCapability(ETCAP_MIPMAP_GENERATION);
    // This replaces the whole option set, so both ETMF_KEEP_CLIENT_DATA and ETMF_FILE_MIPMAPS are
    // gone.
    manager.setOptions(ETMF_BIND_ON_LOAD);
    const auto single = manager.addTexture("single", source, false, 0);
    EXPECT_TRUE(single.first->getFlags() & ITexture::ETF_ONLY_LEVEL0);
}

TEST_F(TextureFromImageTest, ImageBufferIsUsedInPlaceOnlyWithTheGraphicsContext)
{
    boost::intrusive_ptr<CImage> source = image(EPF_R8G8B8A8, 8);
    // No thread holds a graphics context yet, so the pixels must be copied.
    const auto without = manager.addTexture("copy", source, false, 0);
    EXPECT_NE(without.first->getData(), source->getData());

    brum::ThreadRegistry registry;
    registry.StartThread(); // the main thread, which holds the context
    brum::EventManager events;
    brum::InputManager input;
    test::QuietApp app(&events, &input);
    brum::App::GraphicsContextInfo info;
    // Only the address is used, as a non-null context; nothing is ever drawn with it.
    static int context;
    info.context = &context;
    app.SetGraphicsContext(info);
    const auto in = manager.addTexture("in-place", source, false, 0);
    // The texture now points into the image's buffer without owning it, so the image has to stay
    // alive as long as that data is in use. The options 3 are the 1 of a copied buffer plus 2 for
    // a foreign one.
    EXPECT_EQ(in.first->getData(), source->getData());
    EXPECT_FALSE(in.first->getFlags() & ITexture::ETF_OWNS_CLIENT_DATA);
    EXPECT_EQ(static_cast<videotest::BindableTexture*>(in.first.get())->lastBindOptions, 3u);

    // Keeping client data means a copy, even with the context.
    manager.setOptions(manager.getOptions() | ETMF_KEEP_CLIENT_DATA);
    EXPECT_NE(manager.addTexture("kept", source, false, 0).first->getData(), source->getData());
    registry.EndThread();
}

TEST_F(TextureFromImageTest, FormatTheDriverSubstitutesIsConvertedAndLogged)
{
    // The driver answers a request for the first format with the second.
    driver->substitute = {EPF_B8G8R8A8, EPF_R8G8B8A8};
    boost::intrusive_ptr<CImage> source = new CImage(EPF_B8G8R8A8, CImage::Size(2, 1));
    const std::uint8_t bgra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(source->getData(), bgra, 8);
    driver->setFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, false);
    const auto added = manager.addTexture("swapped", source, false, 0);
    ASSERT_TRUE(added.first);
    // Red and blue change places in each pixel and alpha stays: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    const std::uint8_t rgba[8] = {3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(std::memcmp(added.first->getData(), rgba, 8), 0);
    EXPECT_EQ(messages(2), std::vector<std::string>{
                               "adding texture swapped: slow path pixel format conversion from B8G8R8A8 to R8G8B8A8"});

    // A null image gives a null texture and no crash.
    EXPECT_FALSE(manager.addTexture("none", nullptr, false, 0).first);
}

// A writer that records what it was asked and answers as told.
class FakeWriter : public IImageWriter
{
public:
    FakeWriter(const char* extension, bool succeed) : extension(extension), succeed(succeed) {}
    bool isAWriteableFileExtension(const char* fileName) const override
    {
        const std::size_t length = std::strlen(fileName);
        // A case-sensitive suffix test. The length is checked first so that the pointer cannot
        // start before the name: for "out.fake" and ".fake" the comparison begins at 8 - 5 = 3.
        return length >= extension.size() && extension == fileName + length - extension.size();
    }
    bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>&, std::uint32_t parameter) override
    {
        // The call is recorded before the answer, so a writer that fails still shows that it was
        // asked.
        calls.push_back(parameter);
        if (succeed)
            file->write("x", 1);
        return succeed;
    }
    bool writeTexture(io::IWriteFile* file, const boost::intrusive_ptr<ITexture>& texture,
                      std::uint32_t parameter) override
    {
        // The added 1000 marks calls that came with a texture, so parameter 5 is recorded as 1005
        // and cannot be taken for an image call.
        return writeImage(file, nullptr, parameter + (texture ? 1000 : 0));
    }
    bool writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t) override
    {
        return false;
    }
    std::string extension;
    bool succeed;
    std::vector<std::uint32_t> calls;
};

TEST_F(TextureFromImageTest, WritersAreTriedInOrderUntilOneSucceeds)
{
    test::TempFolder folder;
    brum::Fs frameworkFs;
    driver->fileSystem = new io::CBrumFileSystem(&frameworkFs);
    // A separate manager, so the fake writers are not added to the driver's own one.
    CTextureManager own(driver.get());
    boost::intrusive_ptr<FakeWriter> failing = new FakeWriter(".fake", false), working = new FakeWriter(".fake", true),
                                     other = new FakeWriter(".other", true);
    // The built-in writers know neither extension.
    own.addImageWriter(other);
    own.addImageWriter(failing);
    own.addImageWriter(working);
    // A null writer must do no harm to the searches that follow.
    own.addImageWriter(nullptr);

    const std::string path = folder.path("out.fake");
    EXPECT_TRUE(own.writeImageToFile(image(EPF_R8G8B8A8, 4), path.c_str(), 85));
    // This proves the order: had the working writer been asked first, the search would have ended
    // before reaching this one. The writer for the other extension is passed over without a call.
    EXPECT_EQ(failing->calls, std::vector<std::uint32_t>{85});
    EXPECT_EQ(working->calls, std::vector<std::uint32_t>{85});
    EXPECT_TRUE(other->calls.empty());

    boost::intrusive_ptr<ITexture> texture = own.addTexture("t", makeDesc(ETT_2D, EPF_R8G8B8A8, 4, 4), false).first;
    EXPECT_TRUE(own.writeTextureToFile(texture, path.c_str(), 5));
    EXPECT_EQ(working->calls.back(), 1005u);

    EXPECT_FALSE(own.writeImageToFile(image(EPF_R8G8B8A8, 4), folder.path("out.none").c_str(), 0));
    // Now both writers for this extension refuse, and with none left the call reports failure.
    working->succeed = false;
    EXPECT_FALSE(own.writeImageToFile(image(EPF_R8G8B8A8, 4), path.c_str(), 0));
    // The file system was built on the local frameworkFs, while the driver outlives this function,
    // so it is released before that object goes.
    driver->fileSystem.reset();
}

} // namespace
