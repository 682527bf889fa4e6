/*
 * Exercises the texture manager owned by a test driver: names, ids, source formats, lifetimes,
 * fallback textures, unbinding and colour keys. A typical test adds a texture, which the driver
 * creates and the manager files under a name and a 16-bit id, then checks the registry, the
 * reference count or the pixels. Local pointers matter as much as calls here, because dropping the
 * last outside reference to a driver-made texture also removes its entry. An id of 0xFFFF means
 * that no entry exists.
 */
#include "RecordingLogger.h"
#include "TextureManagerTestDriver.h"

#include "zanith/video/texture/CDefaultTexturePolicy.h"
#include "zanith/video/texture/CDefaultTexturePolicySelector.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/CTextureMemoryBudget.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using videotest::BindableTexture;
using videotest::makeDesc;

namespace {

struct TextureManagerTest : ::testing::Test
{
    // Declared before the driver, so it is destroyed after it and can still record what the driver
    // and its manager log while they go down.
    test::RecordingLogger logger;
    boost::intrusive_ptr<videotest::BindingDriver> driver{new videotest::BindingDriver};
    // The manager belongs to the driver. This reference must stay below the driver member, whose
    // pointer it reads during initialization.
    CTextureManager& manager = driver->manager;

    // Drops the "newly added" half of the result. The caller has to keep the returned pointer, or
    // the texture leaves the registry at the end of the statement.
    boost::intrusive_ptr<ITexture> add(const char* name, bool keepExisting = false)
    {
        return manager.addTexture(name, makeDesc(ETT_2D, EPF_R8G8B8A8, 4, 4), keepExisting).first;
    }
    // Matches the level exactly, not as a minimum: messages(1) leaves out the errors that
    // messages(3) returns.
    std::vector<std::string> messages(std::int32_t level) const
    {
        std::vector<std::string> result;
        for (const auto& line : logger.lines)
            if (line.second == level)
                result.push_back(line.first);
        return result;
    }
};

TEST_F(TextureManagerTest, StartsWithTheDefaultOptionsAndPolicy)
{
    EXPECT_EQ(manager.getOptions(), 0x42u);
    EXPECT_EQ(manager.getTextureCount(), 0);
    auto* selector = dynamic_cast<CDefaultTexturePolicySelector*>(manager.getTexturePolicySelector());
    ASSERT_TRUE(selector);
    auto* policy = dynamic_cast<CDefaultTexturePolicy*>(selector->getTexturePolicy(nullptr));
    ASSERT_TRUE(policy);
    // 0x4000000 is 64 × 1024 × 1024, so the default budget is 64 MiB.
    EXPECT_EQ(policy->getBudget()->getBudget(), 0x4000000u);
    EXPECT_EQ(policy->getBudget()->getManager(), &manager);
}

TEST_F(TextureManagerTest, TakenNamesGetGeneratedSuccessors)
{
    // Holding the textures keeps their names taken; without this vector every add("rock") would
    // find the plain name free again.
    std::vector<boost::intrusive_ptr<ITexture>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(add("rock"));
    EXPECT_STREQ(held[0]->getName(), "rock");
    EXPECT_STREQ(held[1]->getName(), "rockA");
    EXPECT_STREQ(held[2]->getName(), "rockB");

    // Together with the three above, this takes "rock" and all of rockA to rockZ, 27 names, so one
    // extra letter is no longer enough.
    for (char c = 'C'; c <= 'Z'; ++c)
        held.push_back(add((std::string("rock") + c).c_str()));
    // The returned pointer is a temporary, so this texture is gone after the statement and
    // "rockAA" is free again for the loop below.
    EXPECT_STREQ(add("rock")->getName(), "rockAA");
    for (char c = 'A'; c <= 'Z'; ++c)
        held.push_back(add((std::string("rockA") + c).c_str()));
    // With rockAA to rockAZ taken too, the next name is "rockBAA", not "rockBA": the suffix does
    // not count like spreadsheet columns.
    EXPECT_STREQ(add("rock")->getName(), "rockBAA");
    EXPECT_TRUE(messages(3).empty());

    // With keepExisting the registered texture comes back, with a note.
    const auto again = manager.addTexture("rock", makeDesc(ETT_2D, EPF_R8G8B8A8, 4, 4), true);
    EXPECT_EQ(again.first, held[0]);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(messages(1), std::vector<std::string>{"adding texture rock: name exists already"});
}

TEST_F(TextureManagerTest, NamesTooLongForTheNameBufferAreRefused)
{
    // The name, one letter and the terminator must fit the 1016-byte buffer.
    const std::string fits(1014, 'n'), tooLong(1015, 'n');
    // 1014 characters plus a letter plus the terminator make exactly 1016, so the second add can
    // still become the name with "A" appended.
    boost::intrusive_ptr<ITexture> first = add(fits.c_str());
    boost::intrusive_ptr<ITexture> second = add(fits.c_str());
    ASSERT_TRUE(second);
    EXPECT_EQ(std::string(second->getName()), fits + "A");

    // A free name needs no added letter, so 1015 characters still register. Only the clash on the
    // next line needs 1017 bytes, and it yields the texture already there with false instead of a
    // new one.
    boost::intrusive_ptr<ITexture> longOne = add(tooLong.c_str());
    const auto refused = manager.addTexture(tooLong.c_str(), makeDesc(ETT_2D, EPF_R8G8B8A8, 4, 4), false);
    EXPECT_EQ(refused.first, longOne);
    EXPECT_FALSE(refused.second);
    // (The recording logger keeps the first 1023 characters of a line.)
    const auto errors = messages(3);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The whole
    // line cannot be compared because the logger cuts it.
    EXPECT_EQ(errors[0].rfind("adding texture " + std::string(100, 'n'), 0), 0u);
}

TEST_F(TextureManagerTest, RegistryKeepsSourceFormatAndFile)
{
    STextureDesc desc = makeDesc(ETT_2D, EPF_R5G6B5, 8, 8);
    // A layout other than the linear one used elsewhere here shows that the entry records what the
    // description asked for.
    desc.Layout = ETL_LINEAR_UNIFORM_PITCH;
    boost::intrusive_ptr<ITexture> texture = manager.addTexture("wall", desc, false).first;
    ASSERT_TRUE(texture);
    const std::uint16_t id = texture->getID();
    EXPECT_EQ(manager.getTextureId("wall"), id);
    EXPECT_EQ(manager.getTexture(id), texture);
    EXPECT_STREQ(manager.getTextureName(id), "wall");

    std::uint32_t format = 0, layout = 0;
    ASSERT_TRUE(manager.getTextureSourceFormat(id, format, layout));
    EXPECT_EQ(format, std::uint32_t(EPF_R5G6B5));
    EXPECT_EQ(layout, std::uint32_t(ETL_LINEAR_UNIFORM_PITCH));
    // With a single texture registered, the next id is not live and the lookup reports failure.
    EXPECT_FALSE(manager.getTextureSourceFormat(std::uint16_t(id + 1), format, layout));

    EXPECT_EQ(manager.getTextureFileName(id), nullptr);
    manager.setTextureFileName(id, "textures/wall.png");
    EXPECT_STREQ(manager.getTextureFileName(id), "textures/wall.png");
    manager.setTextureFileName(std::uint16_t(id + 1), "nowhere.png"); // not live: nothing happens
    EXPECT_EQ(manager.getTextureFileName(std::uint16_t(id + 1)), nullptr);

    // Video memory is counted in the recorded source format.
    texture->getState().Flags |= ITexture::ETF_RESIDENT;
    EXPECT_EQ(texture->getVideoMemorySize(), 8u * 8u * 2u);
    // Registering a live texture again replaces its recorded format, and the size goes from 128 to
    // 256 bytes. The null file name does not erase the path stored earlier.
    manager.registerTexture(texture, EPF_R8G8B8A8, ETL_LINEAR, nullptr, texture);
    EXPECT_EQ(texture->getVideoMemorySize(), 8u * 8u * 4u);
    EXPECT_STREQ(manager.getTextureFileName(id), "textures/wall.png");
}

TEST_F(TextureManagerTest, SizeFormDescribesUsageFromTheOptions)
{
    struct Case
    {
        std::uint32_t options;
        std::uint32_t usage;
    };
    // The last row sets both usage options: system usage wins, giving 3 and not 1.
    const Case cases[] = {{0x42, 0}, {0x42 | ETMF_DYNAMIC_USAGE, 1}, {0x42 | ETMF_SYSTEM_USAGE, 3},
                          {0x42 | ETMF_SYSTEM_USAGE | ETMF_DYNAMIC_USAGE, 3}};
    const std::uint32_t size[2] = {16, 8};
    for (const Case& c : cases) {
        manager.setOptions(c.options);
        // The pointer ends with each pass, which frees the name "sized" for the next case.
        boost::intrusive_ptr<ITexture> texture = manager.addTexture(size, "sized", EPF_R8G8B8A8, false).first;
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getUsage(), c.usage) << c.options;
        EXPECT_EQ(texture->getWidth(), 16u);
        // The chain for 16 × 8 follows the larger side: 16, 8, 4, 2, 1 gives five levels.
        EXPECT_EQ(texture->getLevelCount(), 5u); // the driver's automatic-mipmaps feature is on
    }
    driver->setFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, false);
    EXPECT_EQ(manager.addTexture(size, "flat", EPF_R8G8B8A8, false).first->getLevelCount(), 1u);

    // When the driver creates nothing, the manager must not leave a half-made entry behind, so the
    // name stays unknown.
    driver->refuse = true;
    const auto failed = manager.addTexture(size, "refused", EPF_R8G8B8A8, false);
    EXPECT_FALSE(failed.first);
    EXPECT_FALSE(failed.second);
    EXPECT_EQ(manager.getTextureId("refused"), 0xFFFF);
}

TEST_F(TextureManagerTest, LastOutsideReleaseRemovesTheEntry)
{
    boost::intrusive_ptr<ITexture> texture = add("wall");
    const std::uint16_t id = texture->getID();
    // One reference is the local pointer and the other is the manager's entry; a count of two
    // therefore means a single outside holder.
    EXPECT_EQ(texture->getReferenceCount(), 2);
    // True means that the entry went as well. The caller's pointer is cleared either way, and a
    // second call with the now null pointer returns false.
    EXPECT_TRUE(manager.releaseTexture(texture));
    EXPECT_FALSE(texture);
    EXPECT_EQ(manager.getTextureName(id), nullptr);
    EXPECT_FALSE(manager.releaseTexture(texture));

    // Also held by a material: the release is not the last one.
    boost::intrusive_ptr<ITexture> mine = add("shared");
    boost::intrusive_ptr<ITexture> material = mine;
    EXPECT_FALSE(manager.removeTexture(mine.get())); // held: refused
    // Three references become two: mine is given up, but material still holds the texture, so the
    // entry stays.
    EXPECT_FALSE(manager.releaseTexture(mine));
    EXPECT_EQ(manager.getTextureId("shared"), material->getID());
    // A plain pointer reset is enough here. The texture offers itself back when the manager is
    // left as its only holder, without a call to releaseTexture.
    material.reset();
    EXPECT_EQ(manager.getTextureId("shared"), 0xFFFF);
}

// Textures without a driver are not offered back by the release rule, so they
// stay registered with the manager as their only holder until removeAllTextures.
TEST_F(TextureManagerTest, RemoveAllCountsATextureWithItsAlphaTextureOnce)
{
    // Names whose entries the walk visits colour first and alpha next.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The walk order cannot be chosen directly, so each attempt tries a new pair of names
        // until the alpha entry directly follows the colour entry.
        const std::string name = "split" + std::to_string(attempt);
        // Made without a driver, so dropping the local pointer later leaves the entry in place for
        // removeAllTextures to find.
        boost::intrusive_ptr<ITexture> colour = new ITexture(name.c_str());
        // The alpha texture has a driver: released by the colour texture, it is offered back.
        boost::intrusive_ptr<ITexture> alpha =
            new BindableTexture((name + "-alpha").c_str(), driver.get(), makeDesc(ETT_2D, EPF_A8, 4, 4));
        manager.registerTexture(colour, EPF_R8G8B8A8, ETL_LINEAR, nullptr);
        manager.registerTexture(alpha, EPF_A8, ETL_LINEAR, nullptr);
        const auto& textures = manager.getTextures();
        auto it = textures.begin();
        while (it != textures.end() && it.value() != colour)
            ++it;
        ASSERT_NE(it, textures.end());
        ++it;
        const bool inOrder = it != textures.end() && it.value() == alpha;
        // The colour texture now holds a reference of its own, so the alpha texture survives the
        // reset below and can only go once the colour texture does.
        ASSERT_TRUE(colour->setAlphaTexture(alpha, 0));
        alpha.reset(); // held by its entry and by the colour texture
        boost::intrusive_ptr<ITexture> held = new ITexture("held");
        manager.registerTexture(held, EPF_R8G8B8A8, ETL_LINEAR, nullptr);
        boost::intrusive_ptr<ITexture> loose = new ITexture("loose");
        manager.registerTexture(loose, EPF_R8G8B8A8, ETL_LINEAR, nullptr);
        colour.reset();
        loose.reset();
        ASSERT_EQ(manager.getTextureCount(), 4);
        // Wrong order: held is let go too, so that all four entries can be removed and the next
        // attempt starts empty with "held" and "loose" free again.
        if (!inOrder) {
            held.reset();
            manager.removeAllTextures();
            ASSERT_EQ(manager.getTextureCount(), 0);
            continue;
        }
        // colour with its alpha count 2, loose 1; held stays.
        EXPECT_EQ(manager.removeAllTextures(), 3);
        EXPECT_EQ(manager.getTextureCount(), 1);
        EXPECT_EQ(manager.getTextureId("held"), held->getID());
        return;
    }
    // Reached only when none of the 64 name pairs came out in the needed order, so the case itself
    // was never tested.
    FAIL() << "no name pair in walk order";
}

TEST_F(TextureManagerTest, DestroyedManagerLeavesHeldTexturesWithAStaleId)
{
    boost::intrusive_ptr<ITexture> held = new ITexture("held");
    int destroyed = 0;
    // Reports its destruction through a reference to a local of the test, which outlives the
    // manager and the texture.
    struct Counted : ITexture
    {
        Counted(int& d) : ITexture("gone"), destroyed(d) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    {
        // The inner block ends this second manager while held is still referenced from outside.
        // The Counted texture has no holder but the manager and must be destroyed with it.
        CTextureManager own(driver.get());
        own.registerTexture(held, EPF_R8G8B8A8, ETL_LINEAR, nullptr);
        own.registerTexture(new Counted(destroyed), EPF_R8G8B8A8, ETL_LINEAR, nullptr);
        EXPECT_NE(held->getID(), 0xFFFF);
    }
    EXPECT_EQ(destroyed, 1);
    // The surviving texture loses its id, since no entry answers to it any more, and the count of
    // 1 shows that the manager gave up its reference.
    EXPECT_EQ(held->getID(), 0xFFFF);
    EXPECT_EQ(held->getReferenceCount(), 1);
}

TEST_F(TextureManagerTest, RenameKeepsTheOldNameOnFailure)
{
    boost::intrusive_ptr<ITexture> a = add("a"), b = add("b");
    // The new name is much longer than the old one, so the name cannot simply be overwritten in
    // the space of "a". The old name must stop resolving.
    EXPECT_TRUE(manager.renameTexture(a, "a-renamed-to-a-longer-name-than-before"));
    EXPECT_STREQ(a->getName(), "a-renamed-to-a-longer-name-than-before");
    EXPECT_EQ(manager.getTextureId("a-renamed-to-a-longer-name-than-before"), a->getID());
    EXPECT_EQ(manager.getTextureId("a"), 0xFFFF);

    // Unlike addTexture, a rename to a taken name gets no generated successor: it fails and both
    // entries stay as they were.
    EXPECT_FALSE(manager.renameTexture(a, "b"));
    EXPECT_STREQ(a->getName(), "a-renamed-to-a-longer-name-than-before");
    EXPECT_EQ(manager.getTextureId("a-renamed-to-a-longer-name-than-before"), a->getID());
    EXPECT_EQ(manager.getTextureId("b"), b->getID());

    // Never registered, so there is no entry to rename, although "c" is free.
    boost::intrusive_ptr<ITexture> loose = new ITexture("loose");
    EXPECT_FALSE(manager.renameTexture(loose, "c"));
    EXPECT_STREQ(loose->getName(), "loose");
}

TEST_F(TextureManagerTest, VirtualTexturesAreRegisteredWindows)
{
    boost::intrusive_ptr<ITexture> parent = manager.addTexture("atlas", makeDesc(ETT_2D, EPF_R8G8B8A8, 64, 64), false).first;
    const std::int32_t window[3] = {16, 16, 0};
    const auto made = manager.addVirtualTexture("icon", parent, window, 16, 16, 1, false);
    ASSERT_TRUE(made.first);
    EXPECT_TRUE(made.second);
    EXPECT_EQ(manager.getTextureId("icon"), made.first->getID());

    // keepExisting returns the registered window with false, and unlike addTexture this form logs
    // no level 1 note, as the check below confirms.
    const auto kept = manager.addVirtualTexture("icon", parent, window, 16, 16, 1, true);
    EXPECT_EQ(kept.first, made.first);
    EXPECT_FALSE(kept.second);
    const auto renamed = manager.addVirtualTexture("icon", parent, window, 8, 8, 1, false);
    ASSERT_TRUE(renamed.first);
    EXPECT_STREQ(renamed.first->getName(), "iconA");
    EXPECT_TRUE(messages(1).empty());

    // The window would span x from 60 to 76 in a parent 64 wide, so it is refused and no entry is
    // made.
    const std::int32_t outside[3] = {60, 0, 0};
    EXPECT_FALSE(manager.addVirtualTexture("bad", parent, outside, 16, 16, 1, false).first);
    EXPECT_EQ(manager.getTextureId("bad"), 0xFFFF);
}

TEST_F(TextureManagerTest, FallbackTexturesAreMadeOnceWithTheirColour)
{
    struct Case
    {
        std::uint32_t kind, type;
        const char* name;
        std::uint8_t rgba[4];
    };
    const Case cases[] = {
        {0, ETT_2D, "zanith::texture-not-found-2d", {255, 0, 128, 255}},
        {1, ETT_CUBE_MAP, "zanith::texture-bind-failed-cube-map", {55, 215, 55, 255}},
        {0, ETT_SHADOW_CUBE, "zanith::texture-not-found-shadow-cube", {255, 0, 128, 255}},
    };
    // Gives the threshold a known value, so the check after the loop can tell whether it was
    // restored after the textures were made.
    logger.threshold = 0;
    for (const Case& c : cases) {
        ITexture* fallback = manager.getFallbackTexture(c.kind, c.type);
        ASSERT_TRUE(fallback) << c.name;
        EXPECT_STREQ(fallback->getName(), c.name);
        EXPECT_EQ(fallback->getType(), c.type);
        EXPECT_EQ(fallback->getWidth(), 1u);
        EXPECT_EQ(fallback->getPixelFormat(), std::uint32_t(EPF_R8G8B8A8));
        EXPECT_EQ(fallback->getMinFilter(), std::uint32_t(ETF_NEAREST));
        EXPECT_EQ(fallback->getMagFilter(), std::uint32_t(ETF_NEAREST));
        // The textures are 1 × 1 with four bytes per pixel, so four bytes cover a whole face; the
        // loop makes sure that no cube face is left unfilled.
        for (std::uint32_t face = 0; face < fallback->getFaceCount(); ++face)
            EXPECT_EQ(std::memcmp(fallback->getFaceLevelData(face, 0), c.rgba, 4), 0) << c.name << face;
        // A second request returns the same pointer, so the texture is made on first use and then
        // kept.
        EXPECT_EQ(manager.getFallbackTexture(c.kind, c.type), fallback);
    }
    // A kind or type out of range gives null instead of reading past the slots.
    EXPECT_EQ(manager.getFallbackTexture(2, ETT_2D), nullptr);
    EXPECT_EQ(manager.getFallbackTexture(0, 200), nullptr);
    // Nothing was logged while they were made, and the level came back.
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(logger.threshold, 0);

    // A texture of the game's own, filed under its own type.
    boost::intrusive_ptr<ITexture> own = add("pink");
    manager.setFallbackTexture(1, own, 255);
    EXPECT_EQ(manager.getFallbackTexture(1, ETT_2D), own.get());
    // Clearing a slot needs the type spelled out, as there is no texture to take it from. The next
    // request then makes the built-in texture for it.
    manager.setFallbackTexture(1, nullptr, ETT_2D);
    EXPECT_STREQ(manager.getFallbackTexture(1, ETT_2D)->getName(), "zanith::texture-bind-failed-2d");

    // removeAllTextures clears the slots, and the fallback textures go.
    EXPECT_EQ(manager.getTextureCount(), 5);
    manager.removeAllTextures();
    EXPECT_EQ(manager.getTextureCount(), 1);
    EXPECT_EQ(manager.getTextureId("pink"), own->getID());
}

TEST_F(TextureManagerTest, UnbindOperationsReleaseVideoMemory)
{
    STextureDesc listed = makeDesc(ETT_2D, EPF_R8G8B8A8, 4, 4);
    // Puts the texture on the manager's own list, which is what unbindFlaggedTextures works
    // through; the plain texture must stay bound.
    listed.ManagerKeepsList = true;
    boost::intrusive_ptr<ITexture> flagged = manager.addTexture("listed", listed, false).first;
    boost::intrusive_ptr<ITexture> plain = add("plain");
    for (ITexture* t : {flagged.get(), plain.get()}) {
        ASSERT_TRUE(t->bind(4, 0));
        ASSERT_TRUE(t->getFlags() & ITexture::ETF_RESIDENT);
    }
    manager.unbindFlaggedTextures();
    EXPECT_FALSE(flagged->getFlags() & (ITexture::ETF_BOUND | ITexture::ETF_RESIDENT));
    EXPECT_TRUE(plain->getFlags() & ITexture::ETF_BOUND);

    // Bound again so that unbindAllTextures has both a listed and an unlisted texture to release.
    ASSERT_TRUE(flagged->bind(4, 0));
    manager.unbindAllTextures();
    for (ITexture* t : {flagged.get(), plain.get()})
        EXPECT_FALSE(t->getFlags() & (ITexture::ETF_BOUND | ITexture::ETF_RESIDENT)) << t->getName();

    // A removed texture leaves the list.
    ITexture* raw = flagged.get();
    // This was the last outside reference, so the texture is destroyed. The next
    // unbindFlaggedTextures would touch freed memory if the list still named it.
    flagged.reset();
    EXPECT_EQ(manager.getTextureId("listed"), 0xFFFF);
    manager.unbindFlaggedTextures();
    (void)raw;

    // unbindTexture drops the client data as well, on the main thread at once.
    ASSERT_TRUE(plain->map(1, 0, 0));
    plain->unmap();
    ASSERT_TRUE(plain->bind(4, 0));
    CTextureManager::unbindTexture(plain, false);
    EXPECT_EQ(plain->getData(), nullptr);
    EXPECT_FALSE(plain->getFlags() & ITexture::ETF_BOUND);
}

TEST_F(TextureManagerTest, ColorKeysTurnTheKeyTransparentAndTheRestOpaque)
{
    // EPF_A8R8G8B8 keeps bytes A, R, G, B in memory.
    boost::intrusive_ptr<ITexture> wide = manager.addTexture("wide", makeDesc(ETT_2D, EPF_A8R8G8B8, 2, 2), false).first;
    // The first two pixels match the key despite alpha 0x10 and 0x20, because alpha is not
    // compared. The last one differs from the key by one in blue and must stay, with its alpha
    // raised to 0xFF.
    const std::uint8_t pixels[16] = {0x10, 1, 2, 3,  0x20, 1, 2, 3,  0x00, 9, 9, 9,  0x7F, 1, 2, 4};
    std::memcpy(wide->map(1, 0, 0), pixels, sizeof pixels);
    wide->unmap();
    manager.makeColorKeyTexture(wide, SColor(1, 2, 3, 0));
    const std::uint8_t keyed[16] = {0, 0, 0, 0,  0, 0, 0, 0,  0xFF, 9, 9, 9,  0xFF, 1, 2, 4};
    EXPECT_EQ(std::memcmp(wide->getData(), keyed, 16), 0);
    EXPECT_EQ(wide->getState().MapState, 0);

    // EPF_A1R5G5B5 keyed by the pixel at (1, 0).
    boost::intrusive_ptr<ITexture> small = manager.addTexture("small", makeDesc(ETT_2D, EPF_A1R5G5B5, 2, 2), false).first;
    // Bit 15 is alpha. The pixel at (1, 0) is 0x7C00, and 0xFC00 is the same colour with alpha
    // set, so both become 0; the other two gain the bit, as in 0x001F to 0x801F.
    const std::uint16_t words[4] = {0x001F, 0x7C00, 0xFC00, 0x03E0};
    std::memcpy(small->map(1, 0, 0), words, sizeof words);
    small->unmap();
    const std::int32_t position[2] = {1, 0};
    manager.makeColorKeyTexture(small, position);
    const std::uint16_t smallKeyed[4] = {0x801F, 0, 0, 0x83E0};
    EXPECT_EQ(std::memcmp(small->getData(), smallKeyed, 8), 0);
    EXPECT_TRUE(logger.lines.empty());

    // x runs from 0 to 1 in a texture 2 wide. The pixels must stay untouched and the texture must
    // not be left mapped.
    const std::int32_t outside[2] = {2, 0};
    manager.makeColorKeyTexture(small, outside);
    EXPECT_EQ(std::memcmp(small->getData(), smallKeyed, 8), 0);
    EXPECT_EQ(small->getState().MapState, 0);

    // All 16 bits of this format hold colour, which leaves no alpha to write. The call stops
    // before any client data is made.
    boost::intrusive_ptr<ITexture> other = manager.addTexture("565", makeDesc(ETT_2D, EPF_R5G6B5, 2, 2), false).first;
    manager.makeColorKeyTexture(other, SColor(0, 0, 0, 0));
    EXPECT_EQ(other->getData(), nullptr);
    const auto errors = messages(3);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Error: Unsupported texture color format for making color key channel.");
}

} // namespace
