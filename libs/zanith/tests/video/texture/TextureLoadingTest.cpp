/*
 * Loads PNG files and zip containers through the texture manager and checks names, keys, pixels
 * and error messages. A request is turned into a key, looked up among the registered textures and,
 * if it is new, read from the data folder, decoded and registered; failures must leave nothing
 * behind. Containers marked SPLIT give a colour and an alpha texture, those marked MULTI a single
 * one. The file system's count of opened files shows when a lookup, a deferred load or a refusal
 * touched the disk, so the order of calls matters wherever that count is checked.
 */
#include "TextureFileFixture.h"

#include "zanith/io/IReadFile.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using namespace zanith::video;
using namespace texturefiles;
using zanith::test::SZipMember;

namespace {

struct TextureLoadingTest : ::testing::Test, TextureFiles
{
    // Replaces the fixture's options so that each test starts from the same three; tests that need
    // others add to these or replace them again.
    TextureLoadingTest() { manager.setOptions(ETMF_BIND_ON_LOAD | ETMF_FILE_MIPMAPS | ETMF_SPLIT_ARCHIVES); }

    static Bytes level0(const boost::intrusive_ptr<ITexture>& texture)
    {
        // Compares as empty when the texture holds no data, so a texture that lost its pixels
        // fails the check instead of crashing it.
        const auto* p = static_cast<const std::uint8_t*>(texture->getFaceLevelData(0, 0));
        return p ? Bytes(p, p + texture->getLevelSize(0)) : Bytes();
    }
    // The pixels pngFile(w, h, seed) holds.
    static Bytes pixels(std::uint32_t width, std::uint32_t height, std::uint8_t seed)
    {
        Bytes out;
        for (std::uint32_t i = 0; i < width * height * 4; ++i)
            out.push_back(std::uint8_t(seed + i));
        return out;
    }
};

TEST_F(TextureLoadingTest, FileTexturesAreLoadedOnceAndFoundByTheirKeyAfterwards)
{
    // Content decides before the name: a PNG named ".tga" is read by the PNG loader.
    write("wall.tga", pngFile(4, 2, 10));
    boost::intrusive_ptr<ITexture> wall = manager.getTexture("wall.tga");
    ASSERT_TRUE(wall);
    EXPECT_STREQ(wall->getName(), "wall.tga");
    EXPECT_EQ(wall->getWidth(), 4u);
    EXPECT_EQ(wall->getHeight(), 2u);
    EXPECT_EQ(level0(wall), pixels(4, 2, 10));
    EXPECT_STREQ(manager.getTextureFileName(wall->getID()), "wall.tga");
    EXPECT_TRUE(logged("Loaded texture: wall.tga"));
    EXPECT_EQ(fileSystem->opens.load(), 1);

    EXPECT_EQ(manager.getTexture("wall.tga"), wall);
    // The key decides, not the file name: other.png does not exist, yet the texture already known
    // under the key is returned and nothing is opened.
    EXPECT_EQ(manager.getTexture("other.png", "wall.tga"), wall);
    EXPECT_EQ(fileSystem->opens.load(), 1);

    // Another key loads the same file again, as another texture.
    boost::intrusive_ptr<ITexture> alias = manager.getTexture("wall.tga", "alias");
    ASSERT_TRUE(alias);
    EXPECT_NE(alias, wall);
    EXPECT_EQ(manager.getTextureId("alias"), alias->getID());

    // An open file, with the key of its own name.
    boost::intrusive_ptr<ITexture> fromFile = manager.getTexture(fileSystem->createAndOpenFile("wall.tga"));
    EXPECT_EQ(fromFile, wall);
    // A null file gives a null texture.
    EXPECT_FALSE(manager.getTexture(io::IReadFilePtr()));

    EXPECT_FALSE(manager.getTexture("missing.png"));
    EXPECT_TRUE(logged("Could not find texture file: missing.png"));
    // Only the first load and the alias are registered; the lookups, the null file and the missing
    // file added nothing.
    EXPECT_EQ(manager.getTextureCount(), 2);
}

TEST_F(TextureLoadingTest, FailuresRegisterNothing)
{
    Bytes corrupt = pngFile(4, 4, 0);
    corrupt.resize(20); // the signature and part of the header
    write("corrupt.png", corrupt);
    // No loader knows this content, so the search itself fails. The PNG above is recognised by its
    // signature and fails later, in its header.
    write("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    struct Case
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"corrupt.png", "loading corrupt.png: corrupt header"},
        {"notes.txt", "loading notes.txt: no available loader"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(manager.getTexture(c.file)) << c.file;
        EXPECT_TRUE(logged(c.message)) << c.message;
        // Each failure logs two lines, first the reason and then the name of the texture that
        // could not be loaded.
        EXPECT_TRUE(logged(std::string("Could not load texture: ") + c.file)) << c.file;
    }
    EXPECT_EQ(manager.getTextureCount(), 0);
}

TEST_F(TextureLoadingTest, NamesCannotLeaveTheDataFolder)
{
    // The file exists, one folder above the data, so a refusal cannot be mistaken for a missing
    // file.
    folder.write("secret.png", text(pngFile(2, 2, 0)));
    ::mkdir(folder.path("data/sub").c_str(), 0755);
    write("inside.png", pngFile(2, 2, 0));
    // A name that starts by climbing, one that enters a folder and then climbs two levels, and an
    // absolute path.
    for (const char* name : {"../secret.png", "sub/../../secret.png", "/etc/passwd"}) {
        EXPECT_FALSE(manager.getTexture(name)) << name;
        EXPECT_TRUE(logged(std::string("Texture file name outside the data folders refused: ") + name)) << name;
        EXPECT_FALSE(manager.createImageFromFile(name)) << name;
    }
    // The same file through its absolute path is refused too.
    EXPECT_FALSE(manager.getTexture(folder.path("secret.png").c_str()));
    EXPECT_EQ(manager.getTextureCount(), 0);
    // The names are refused before any file is opened.
    EXPECT_EQ(fileSystem->opens.load(), 0);
    // A ".." that stays inside is only a longer name.
    EXPECT_TRUE(manager.getTexture("sub/../inside.png"));
}

TEST_F(TextureLoadingTest, KeysFollowTheNameOptions)
{
    write("textures.zip", zipFile({{"Tex/Wall.PNG", text(pngFile(2, 2, 0))}}));
    ASSERT_TRUE(fileSystem->addZipFileArchive("textures.zip", true, false, 0));
    write("plain.png", pngFile(2, 2, 0));

    EXPECT_EQ(manager.normalizeTextureName("TEX/WALL.PNG"), "TEX/WALL.PNG");
    // Returning the name as it was given opens nothing, so the count still stands at the one from
    // the mount.
    EXPECT_EQ(fileSystem->opens.load(), 1); // mounting the archive

    // The name the opened file reports (the archive's file reports the name asked for).
    manager.setOptions(ETMF_OPENED_FILE_NAMES);
    EXPECT_EQ(manager.normalizeTextureName("TEX/WALL.PNG"), "TEX/WALL.PNG");
    EXPECT_EQ(manager.normalizeTextureName("missing.png"), "missing.png");
    // Each of the two calls opened a file or tried to, which takes the count from 1 to 3. When the
    // file is missing, the name that was asked for serves as the key.
    EXPECT_EQ(fileSystem->opens.load(), 3);

    // The absolute path takes effect only without opened-file names.
    manager.setOptions(ETMF_ABSOLUTE_PATH_NAMES);
    EXPECT_EQ(manager.normalizeTextureName("sub/../plain.png"), folder.path("data/plain.png"));
    boost::intrusive_ptr<ITexture> plain = manager.getTexture("plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->getName()), folder.path("data/plain.png"));
    const int opens = fileSystem->opens.load();
    // This spelling leads to the same absolute path, so the loaded texture is found by its key and
    // nothing is opened.
    EXPECT_EQ(manager.getTexture("./plain.png"), plain);
    EXPECT_EQ(fileSystem->opens.load(), opens);
}

struct SplitCase
{
    // The members in the order they are stored, and the log line that must explain the refusal.
    std::vector<SZipMember> members;
    const char* message;
};

TEST_F(TextureLoadingTest, BadSplitContainersAreRefused)
{
    const std::string png = text(pngFile(2, 2, 0));
    // The SPLIT entry must be exactly four bytes and holds the channel of the alpha image to use,
    // from 0 to 3. Lengths of 3 and 5 are corrupt and channel 4 is out of range. The value
    // 0xFFFFFFFF is refused as well, though the message prints it as -1.
    const SplitCase cases[] = {
        {{{"SPLIT", text(channelWord(4))}, {"rgb.png", png}, {"alpha.png", png}},
         "loading t: invalid alpha channel: 4"},
        // Read unsigned: no large value passes as a negative one.
        {{{"SPLIT", text(channelWord(0xFFFFFFFFu))}, {"rgb.png", png}, {"alpha.png", png}},
         "loading t: invalid alpha channel: -1"},
        {{{"SPLIT", std::string(3, '\0')}, {"rgb.png", png}, {"alpha.png", png}}, "loading t: corrupt SPLIT file"},
        {{{"SPLIT", std::string(5, '\0')}, {"rgb.png", png}, {"alpha.png", png}}, "loading t: corrupt SPLIT file"},
        {{{"SPLIT", text(channelWord(1))}, {"rgb.png", png}}, "loading t: incomplete split texture (no alpha)"},
        {{{"SPLIT", text(channelWord(1))}, {"alpha.png", png}}, "loading t: incomplete split texture (no rgb)"},
        {{{"SPLIT", text(channelWord(1))}, {"other.png", png}},
         "loading t: incomplete split texture (no rgb and no alpha)"},
    };
    for (const SplitCase& c : cases) {
        // The same file and key serve every round, which works because a refused container
        // registers nothing.
        write("t.zip", zipFile(c.members));
        EXPECT_FALSE(manager.getTexture("t.zip", "t")) << c.message;
        EXPECT_TRUE(logged(c.message)) << c.message;
    }
    EXPECT_EQ(manager.getTextureCount(), 0);

    // Without the option a container is only an unknown file.
    manager.setOptions(ETMF_BIND_ON_LOAD);
    // This container is complete and valid, so only the missing option can explain the refusal.
    write("t.zip", zipFile({{"SPLIT", text(channelWord(1))}, {"rgb.png", png}, {"alpha.png", png}}));
    EXPECT_FALSE(manager.getTexture("t.zip", "t"));
    EXPECT_TRUE(logged("loading t.zip: no available loader"));
}

TEST_F(TextureLoadingTest, SplitContainersGiveAColourAndAnAlphaTextureThatReloadTogether)
{
    // The alpha member is deflated, the colour member stored; members come in stored order.
    write("t.zip", zipFile({{"alpha.png", text(pngFile(2, 2, 50)), 8},
                            {"SPLIT", text(channelWord(2))},
                            {"rgb2.png", text(pngFile(8, 8, 0))},
                            {"rgb.png", text(pngFile(4, 4, 0))}}));
    // Two members could be the colour image. The first one stored is taken, rgb2.png with a width
    // of 8, and not rgb.png with 4.
    boost::intrusive_ptr<ITexture> colour = manager.getTexture("t.zip", "t");
    ASSERT_TRUE(colour);
    // The alpha part is a texture of its own, registered under the key with "-alpha" added.
    boost::intrusive_ptr<ITexture> alpha = manager.getTexture(manager.getTextureId("t-alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(colour->getState().AlphaTexture, alpha);
    EXPECT_EQ(colour->getAlphaChannel(), 2u);
    EXPECT_EQ(colour->getWidth(), 8u);
    EXPECT_EQ(level0(alpha), pixels(2, 2, 50));
    EXPECT_TRUE(logged("Loaded texture: t.zip/rgb2.png"));
    EXPECT_TRUE(logged("Loaded texture: t.zip/alpha.png"));
    EXPECT_STREQ(manager.getTextureFileName(alpha->getID()), "t.zip");
    // The recorded source is the container, at the member's data.
    EXPECT_EQ(colour->getState().SourceFileName, "t.zip");
    EXPECT_GT(colour->getState().SourceOffset, 0u);

    // Reloading through the alpha part reloads both into the same objects.
    write("t.zip", zipFile({{"SPLIT", text(channelWord(1))},
                            {"rgb.png", text(pngFile(4, 4, 0))},
                            {"alpha.png", text(pngFile(4, 4, 90)), 8}}));
    // The numbers are kept to show that the reload fills the same two textures instead of
    // registering new ones.
    const std::uint16_t colourId = colour->getID(), alphaId = alpha->getID();
    // A copy is passed because the reload changes the pointer it is given: it goes in as the alpha
    // texture and comes back as the colour one.
    boost::intrusive_ptr<ITexture> pointer = alpha;
    ASSERT_TRUE(manager.reloadTexture(pointer, "t.zip"));
    EXPECT_EQ(pointer, colour);
    EXPECT_EQ(colour->getWidth(), 4u);
    EXPECT_EQ(alpha->getWidth(), 4u);
    EXPECT_EQ(level0(alpha), pixels(4, 4, 90));
    EXPECT_EQ(colour->getID(), colourId);
    EXPECT_EQ(alpha->getID(), alphaId);
    EXPECT_EQ(colour->getState().AlphaTexture, alpha);
    // The channel follows the new SPLIT entry, from 2 to 1.
    EXPECT_EQ(colour->getAlphaChannel(), 1u);
    EXPECT_EQ(manager.getTextureCount(), 2);

    // A failed alpha part leaves the colour texture loaded, without alpha texture.
    write("u.zip", zipFile({{"SPLIT", text(channelWord(0))}, {"rgb.png", text(pngFile(2, 2, 0))},
                            {"alpha.png", "not an image"}}));
    boost::intrusive_ptr<ITexture> lone = manager.getTexture("u.zip", "u");
    ASSERT_TRUE(lone);
    // The split texture is still returned, so callers must expect a colour texture whose alpha
    // texture is null.
    EXPECT_FALSE(lone->getState().AlphaTexture);
    EXPECT_TRUE(logged("Could not load texture: u.zip/alpha.png"));
}

TEST_F(TextureLoadingTest, MultiContainersGiveTheMemberNamedLikeTheContainer)
{
    write("m.zip", zipFile({{"MULTI", ""}, {"other.png", text(pngFile(2, 2, 0))},
                            {"m.zip", text(pngFile(4, 4, 30)), 8}}));
    boost::intrusive_ptr<ITexture> texture = manager.getTexture("m.zip");
    ASSERT_TRUE(texture);
    // The width of 4 shows that the member named like the container was chosen, although other.png
    // is stored before it and is 2 wide. The ".zip" in the member's name does not matter, since
    // its content is a PNG.
    EXPECT_EQ(texture->getWidth(), 4u);
    EXPECT_EQ(level0(texture), pixels(4, 4, 30));
    EXPECT_TRUE(logged("Loaded texture: m.zip"));
    // The member's name is remembered so that a later load can find it in the archive again.
    EXPECT_EQ(texture->getState().SourceMember, "m.zip");
}

TEST_F(TextureLoadingTest, GenericAlphaTextureGoesToEveryTextureButSplitOnes)
{
    // It is registered before the other two, because they get it attached while they load.
    genericAlphaTexture = manager.addTexture("white", videotest::makeDesc(ETT_2D, EPF_R8G8B8A8, 1, 1), false).first;
    write("plain.png", pngFile(2, 2, 0));
    write("t.zip", zipFile({{"SPLIT", text(channelWord(3))}, {"rgb.png", text(pngFile(2, 2, 0))},
                            {"alpha.png", text(pngFile(2, 2, 0))}}));
    boost::intrusive_ptr<ITexture> plain = manager.getTexture("plain.png");
    boost::intrusive_ptr<ITexture> split = manager.getTexture("t.zip", "t");
    ASSERT_TRUE(plain && split);
    EXPECT_EQ(plain->getState().AlphaTexture, genericAlphaTexture);
    EXPECT_EQ(plain->getAlphaChannel(), 0u);
    // The alpha part from the container wins over the generic texture.
    EXPECT_STREQ(split->getState().AlphaTexture->getName(), "t-alpha");
    EXPECT_EQ(split->getAlphaChannel(), 3u);

    // Reloading keeps a generic alpha texture attached.
    ASSERT_TRUE(manager.reloadTexture(plain, "plain.png"));
    EXPECT_EQ(plain->getState().AlphaTexture, genericAlphaTexture);
    // Drops this extra reference before the fixture is taken down.
    genericAlphaTexture.reset();
}

TEST_F(TextureLoadingTest, DeferredTexturesReadTheirDataAtTheFirstBind)
{
    manager.setOptions(manager.getOptions() | ETMF_DEFERRED_LOADING);
    // A deflated member is read again through the archive, not as stored bytes.
    write("m.zip", zipFile({{"MULTI", ""}, {"m.zip", text(pngFile(4, 2, 7)), 8}}));
    write("plain.png", pngFile(2, 2, 1));
    for (const char* name : {"m.zip", "plain.png"}) {
        boost::intrusive_ptr<ITexture> texture = manager.getTexture(name);
        ASSERT_TRUE(texture) << name;
        // The size is already known, but no pixels are held; the reload mark tells the first bind
        // to fetch them.
        EXPECT_FALSE(texture->getState().ClientData) << name;
        EXPECT_TRUE(texture->getDirtyMask() & ITexture::ETD_RELOAD) << name;
        const int opens = fileSystem->opens.load();
        ASSERT_TRUE(texture->bind(1, 0)) << name;
        // The bind opens the source exactly once more, which shows that the data is read now and
        // was not kept from getTexture.
        EXPECT_EQ(fileSystem->opens.load(), opens + 1) << name;
        EXPECT_FALSE(texture->getDirtyMask() & ITexture::ETD_RELOAD) << name;
        EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT) << name;
        EXPECT_EQ(level0(texture), pixels(texture->getWidth(), texture->getHeight(),
                                          std::strcmp(name, "m.zip") == 0 ? 7 : 1))
            << name;
    }
    // This line would be logged if the PNG loader had been given the deflated bytes as they are
    // stored.
    EXPECT_FALSE(logged("loading m.zip: corrupt header"));
}

TEST_F(TextureLoadingTest, MapsReloadDroppedDataUnderTheReloadOption)
{
    write("m.zip", zipFile({{"MULTI", ""}, {"m.zip", text(pngFile(2, 2, 40)), 8}}));
    boost::intrusive_ptr<ITexture> texture = manager.getTexture("m.zip");
    ASSERT_TRUE(texture);
    // Drops the pixels and leaves the texture registered with its source, which is the state the
    // maps below start from.
    CTextureManager::unbindTexture(texture, false);
    ASSERT_FALSE(texture->getState().ClientData);

    // Without the option the map gets fresh zeroed data.
    auto* data = static_cast<const std::uint8_t*>(texture->map(1, 0, 0));
    ASSERT_TRUE(data);
    // A 2x2 level of 4-byte pixels is 16 bytes.
    EXPECT_EQ(Bytes(data, data + 16), Bytes(16, 0));
    texture->unmap();
    // The zeroed data from the first map has to go, or the second map would find data and have no
    // reason to reload.
    CTextureManager::unbindTexture(texture, false);

    manager.setOptions(manager.getOptions() | ETMF_RELOAD_ON_MAP);
    // Saved to check that the reload inside map leaves the manager's options as they were.
    const std::uint32_t options = manager.getOptions();
    data = static_cast<const std::uint8_t*>(texture->map(1, 0, 0));
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(data, data + 16), pixels(2, 2, 40));
    texture->unmap();
    EXPECT_EQ(manager.getOptions(), options);

    // loadTextureDataNow refuses a source that is gone.
    ::remove(folder.path("data/m.zip").c_str());
    CTextureManager::unbindTexture(texture, false);
    // With the file removed the source cannot be read, so the call reports failure.
    EXPECT_FALSE(manager.loadTextureDataNow(texture));
}

TEST_F(TextureLoadingTest, ImagesAreDecodedWithoutTextures)
{
    write("picture.png", pngFile(4, 4, 0));
    boost::intrusive_ptr<CImage> image = manager.createImageFromFile("picture.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 4u);
    EXPECT_EQ(manager.getTextureCount(), 0);

    EXPECT_FALSE(manager.createImageFromFile("missing.png"));
    // Guards the call to back(), which must not be made on an empty list.
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.back(), std::make_pair(std::string("Could not open file of image: missing.png"), 2));
}

} // namespace
