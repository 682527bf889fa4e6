/*
 * Loads movies and images into clips of a small stage the way a script would, and checks what ends
 * up in the display list, what is logged and which references remain. A load passes from the stage
 * helper through a script environment to the player, which prefixes its folder, so the fake host
 * is asked for names such as "data/menu.swf". The host keeps its files, images, requested names
 * and log lines in memory, and tests compare those with the state before the load. The last test
 * uses real files and the engine's texture manager instead.
 */
#include "support/DisplayFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include "TextureFileFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::CapturingHost;
using vantle_test::MovieSession;
using Lines = std::vector<CapturingHost::Line>;

namespace {

// The frame count goes into the header and is matched by as many show-frame tags, so a test can
// recognise a loaded movie by its frame count.
Bytes emptyMovie(std::uint16_t frames)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, frames);
    for (std::uint16_t i = 0; i < frames; ++i)
        vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 8);
}

// A top-level sprite of the player whose folder is "data/", holding a clip
// "slot" at depth 3; scripts load into targets through an environment.
class Stage
{
public:
    // With a video driver, the player's context holds it.
    explicit Stage(zanith::video::IVideoDriver* driver = nullptr)
    {
        // The session's player is replaced before anything is loaded, so that the movie and both
        // sprites belong to the player that has the context.
        if (driver) {
            context = new vantle::PlayerContext();
            context->setVideoDriver(driver);
            session.player = new vantle::Player(context.get());
        }
        session.player->setWorkdir("data/");
        movie = session.load(emptyMovie(1), "stage.swf");
        top = static_cast<SpriteInstance*>(session.player->createSpriteInstance(movie, nullptr, nullptr, -1));
        slot = top->createEmptyMovieClip(String("slot"), 3);
    }
    // Members are destroyed in reverse order of declaration, which would end the context before
    // the session and its player. Letting go by hand gives the order sprites, player, context.
    ~Stage()
    {
        top->clearDisplayList();
        // The player leaves its context before the context goes.
        top = nullptr;
        slot = nullptr;
        session.player = nullptr;
    }

    void load(const char* url, vantle::Character* target)
    {
        vantle::ASEnvironment env(session.player.get());
        // The top-level sprite is the environment's own target; the clip to be replaced travels
        // separately, as an object value.
        env.setTarget(top.get());
        vantle::ASValue value;
        value.setObject(target);
        env.loadMovie(url, value);
    }

    MovieSession session;
    vantle::SmartPtr<vantle::PlayerContext> context;
    vantle::MovieDefImpl* movie = nullptr;
    SmartPtr<SpriteInstance> top;
    SmartPtr<SpriteInstance> slot;
};

} // namespace

// The extension is compared as exactly four characters with at least one more before them.
// "photo.jpeg" ends in "jpeg" without its dot, so it is not taken for a JPEG.
TEST(LoadIntoTargetTest, FileKindsComeFromTheLastFourCharactersInAnyCase)
{
    const struct
    {
        const char* name;
        int kind;
    } cases[] = {
        {"menu.swf", vantle::FILE_KIND_MOVIE},
        {"MENU.SWF", vantle::FILE_KIND_MOVIE},
        {"a.SwF", vantle::FILE_KIND_MOVIE},
        {"photo.jpg", vantle::FILE_KIND_JPEG},
        {"photo.JPG", vantle::FILE_KIND_JPEG},
        {"photo.jpeg", vantle::FILE_KIND_OTHER},
        {"icon.png", vantle::FILE_KIND_OTHER},
        // Four characters alone name nothing.
        {".swf", vantle::FILE_KIND_OTHER},
        {".jpg", vantle::FILE_KIND_OTHER},
        {"", vantle::FILE_KIND_OTHER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vantle::getFileKind(c.name), c.kind) << c.name;
}

// A name is refused when it is empty, starts with a slash or backslash, has a drive letter, or
// contains ".." as a whole path component with either separator. "..menu.swf" passes because its
// dots are part of a longer component, while "menus/.." is refused even though it would lead back
// to the base folder itself.
TEST(LoadIntoTargetTest, PathsStayInsideTheBaseFolder)
{
    const struct
    {
        const char* base;
        const char* name;
        const char* path; // "" when refused
    } cases[] = {
        {"data/", "menu.swf", "data/menu.swf"},
        {"data/", "menus/hud.swf", "data/menus/hud.swf"},
        {"", "menu.swf", "menu.swf"},
        {"data/", "..menu.swf", "data/..menu.swf"},
        {"data/", "", ""},
        {"data/", "/etc/passwd", ""},
        {"data/", "\\server\\share.swf", ""},
        {"data/", "C:/games/menu.swf", ""},
        {"data/", "c:menu.swf", ""},
        {"data/", "../menu.swf", ""},
        {"data/", "menus/../../menu.swf", ""},
        {"data/", "menus\\..\\..\\menu.swf", ""},
        {"data/", "menus/..", ""},
    };
    vantle_test::PlayerSession session;
    for (const auto& c : cases)
        EXPECT_STREQ(vantle::combinePath(c.base, c.name).c_str(), c.path) << c.name;
}

TEST(LoadIntoTargetTest, AnEmptyUrlRemovesAChildAndEmptiesTheTopLevelMovie)
{
    Stage stage;
    stage.top->createEmptyMovieClip(String("other"), 4);
    // The two children are "slot" at depth 3, made by the stage, and "other" at depth 4.
    ASSERT_EQ(stage.top->getDisplayList().size(), 2);

    stage.load("", stage.slot.get());
    EXPECT_EQ(stage.top->getDisplayList().getCharacterAtDepth(3), nullptr);
    EXPECT_NE(stage.top->getDisplayList().getCharacterAtDepth(4), nullptr);

    // The top-level movie stays, empty.
    stage.load("", stage.top.get());
    EXPECT_EQ(stage.top->getDisplayList().size(), 0);
    // An empty url is a request to unload and logs nothing, not even for the top-level movie.
    EXPECT_EQ(stage.session.lines(), Lines{});
}

TEST(LoadIntoTargetTest, UnloadingRunsTheUnloadEventsOfWhatGoes)
{
    Stage stage;
    vantle_test::CallLog log;
    // The local smart pointer ends with the call, so afterwards the display list is what keeps the
    // logging character.
    auto addLogged = [&log](SpriteInstance* parent, const char* label, int depth) {
        SmartPtr<vantle_test::LoggingCharacter> c(new vantle_test::LoggingCharacter(parent->getPlayer(), parent, &log, label));
        parent->getDisplayList().addDisplayObject(c.get(), depth, false, nullptr, nullptr, nullptr, 0, 0);
    };
    addLogged(stage.slot.get(), "inside", 1);
    addLogged(stage.top.get(), "beside", 5);
    vantle_test::NativeRecorder recorder;
    // The clip itself is not a logging character, so its own unload is observed through a script
    // member, while its contents report to the log.
    stage.slot->setMember(String("onUnload"), vantle_test::nativeValue(stage.session.player, recorder.record));

    // The child and its contents get their unload events.
    stage.load("", stage.slot.get());
    EXPECT_EQ(log, (vantle_test::CallLog{"inside killfocus", "inside unload"}));
    ASSERT_EQ(recorder.calls.size(), 1u);
    // The stage still holds the removed clip, so its address remains valid for this comparison.
    EXPECT_EQ(recorder.calls[0].thisPtr, stage.slot.get());

    // Emptying the top-level movie unloads each of its children.
    log.clear();
    // The slot has already gone with its contents, which leaves "beside" as the one child to
    // report.
    stage.load("", stage.top.get());
    EXPECT_EQ(log, (vantle_test::CallLog{"beside killfocus", "beside unload"}));
}

TEST(LoadIntoTargetTest, MoviesLoadFromThePlayersFolderIntoTheTargetsPlace)
{
    Stage stage;
    // The host is keyed by the resolved path, so finding the file also proves that the player's
    // folder was put in front of the name.
    stage.session.host.files["data/menu.swf"] = emptyMovie(2);

    stage.load("menu.swf", stage.slot.get());
    vantle::Character* loaded = stage.top->getDisplayList().getCharacterAtDepth(3);
    ASSERT_NE(loaded, nullptr);
    // The old clip is still held by the stage, so the new character cannot have been given the
    // same address.
    EXPECT_NE(loaded, stage.slot.get());
    EXPECT_STREQ(loaded->getName().c_str(), "slot");
    EXPECT_EQ(loaded->getFrameCount(), 2);

    // A file that cannot be read changes nothing.
    stage.load("missing.swf", loaded);
    EXPECT_EQ(stage.top->getDisplayList().getCharacterAtDepth(3), loaded);
}

TEST(LoadIntoTargetTest, JpegsAndPathsLeavingTheFolderAreRefused)
{
    Stage stage;
    // The file sits where "../secret.swf" would lead from "data/", so the load cannot fail merely
    // because nothing is there.
    stage.session.host.files["secret.swf"] = emptyMovie(2);
    stage.session.host.requested.clear();
    // Lines logged while the stage was built are skipped by remembering how many there were.
    const std::size_t before = stage.session.lines().size();

    stage.load("photo.JPG", stage.slot.get());
    stage.load("../secret.swf", stage.slot.get());
    stage.load("/secret.swf", stage.slot.get());
    EXPECT_EQ(stage.top->getDisplayList().getCharacterAtDepth(3), stage.slot.get());
    // Refusal comes before any access: the host was not asked for a single one of the three names.
    EXPECT_TRUE(stage.session.host.requested.empty());
    const Lines lines(stage.session.host.lines.begin() + std::ptrdiff_t(before), stage.session.host.lines.end());
    EXPECT_EQ(lines, (Lines{
                         {1, "vantle is not linked to jpeglib -- can't load jpeg image data!\n"},
                         {1, "error: refused file name '../secret.swf'\n"},
                         {1, "error: refused file name '/secret.swf'\n"},
                     }));
}

TEST(LoadIntoTargetTest, ImagesReplaceAChildAndKeepItsSlot)
{
    Stage stage;
    vantle_test::CallLog calls;
    // The handler turns textures into recorded bitmaps, which lets the test look at the size and
    // texture behind the new character.
    vantle_test::DrawRecordingHandler handler(calls);
    stage.session.host.images["data/icon.png"] = vantle_test::HostTexture{64, 16};
    vantle::Matrix moved;
    // An offset away from the origin shows that the image takes over the matrix of the clip it
    // replaces, not just its depth and name.
    moved.m[0][2] = 25.0f;
    moved.m[1][2] = -5.0f;
    stage.slot->setMatrix(moved);

    // A script still holds the old clip.
    SmartPtr<SpriteInstance> held(stage.slot);
    stage.load("icon.png", stage.slot.get());
    vantle::Character* image = stage.top->getDisplayList().getCharacterAtDepth(3);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, held.get());
    EXPECT_STREQ(image->getName().c_str(), "slot");
    EXPECT_EQ(image->getMatrix().m[0][2], 25.0f);
    EXPECT_EQ(image->getMatrix().m[1][2], -5.0f);
    EXPECT_EQ(image->getParent(), stage.top.get());
    ASSERT_NE(image->getCharacterDef(), nullptr);
    ASSERT_TRUE(image->getCharacterDef()->is(vantle::CLASS_BITMAP_CHARACTER));
    auto* bitmap = static_cast<vantle::BitmapCharacterDef*>(image->getCharacterDef());
    EXPECT_EQ(bitmap->getBitmapInfo()->width, 64);
    EXPECT_EQ(bitmap->getBitmapInfo()->height, 16);
    // The bounds follow the texture one to one: a 64 by 16 image reaches to 64 and 16 in the
    // definition's own units.
    vantle::Rect bounds;
    image->getCharacterDef()->getBound(&bounds);
    EXPECT_EQ(bounds.xMax, 64.0f);
    EXPECT_EQ(bounds.yMax, 16.0f);
    // The bitmap holds the one reference left: the load's own went back.
    EXPECT_EQ(static_cast<const vantle_test::RecordedBitmap*>(bitmap->getBitmapInfo())->texture,
        stage.session.host.images["data/icon.png"].texture);
    EXPECT_EQ(stage.session.host.images["data/icon.png"].references(), 1);
    // One child before and one after: the image was swapped in, not added beside the old clip.
    EXPECT_EQ(stage.top->getDisplayList().size(), 1);
    EXPECT_NE(stage.top->getDisplayList().getCharacter(0), held.get());
}

TEST(LoadIntoTargetTest, ImagesNeedAParentAndAnImage)
{
    Stage stage;
    vantle_test::CallLog calls;
    vantle_test::DrawRecordingHandler handler(calls);
    stage.session.host.images["data/icon.png"] = vantle_test::HostTexture{8, 8};
    const std::size_t before = stage.session.lines().size();

    // The top-level sprite has no parent whose display list could take the image, so this load is
    // refused with a message.
    stage.load("icon.png", stage.top.get());
    // An image that nobody has leaves the clip in place and adds no line, which is why a single
    // line is expected below.
    stage.load("absent.png", stage.slot.get());
    EXPECT_EQ(stage.top->getDisplayList().getCharacterAtDepth(3), stage.slot.get());
    const Lines lines(stage.session.host.lines.begin() + std::ptrdiff_t(before), stage.session.host.lines.end());
    EXPECT_EQ(lines, (Lines{{1, "character can't replace _root\n"}}));
    // No bitmap was placed, so whatever reference the refused load took has been given back.
    EXPECT_EQ(stage.session.host.images["data/icon.png"].references(), 0);
}

namespace {

// Bitmaps from the engine's textures: their size, and the texture they show,
// which the handler keeps a reference on as a renderer's bitmap would.
class EngineTextureHandler : public vantle_test::DrawRecordingHandler
{
public:
    using vantle_test::DrawRecordingHandler::DrawRecordingHandler;
    vantle::BitmapInfo::Params createBitmapParams(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override
    {
        // Recording before the base class call makes the vector a count of the bitmaps created
        // from textures, in order.
        shown.push_back(texture);
        return vantle_test::DrawRecordingHandler::createBitmapParams(texture);
    }
    std::vector<boost::intrusive_ptr<zanith::video::ITexture>> shown;
};

} // namespace

TEST(LoadIntoTargetTest, ImagesTheHostDoesNotHaveComeFromTheEnginesTextureManager)
{
    // A PNG in the engine's data folder, read by its texture manager.
    texturefiles::TextureFiles files;
    ::mkdir(files.folder.path("data/data").c_str(), 0755);
    files.write("data/icon.png", texturefiles::pngFile(4, 2, 10));
    {
        // The host of this stage has no images registered, so the load falls through to the
        // texture manager behind the driver. The stage and the handler are declared after the
        // files and so end before the driver they use.
        Stage stage(files.driver.get());
        vantle_test::CallLog calls;
        EngineTextureHandler handler(calls);

        stage.load("icon.png", stage.slot.get());
        vantle::Character* image = stage.top->getDisplayList().getCharacterAtDepth(3);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image, stage.slot.get());
        EXPECT_STREQ(image->getName().c_str(), "slot");
        ASSERT_TRUE(image->getCharacterDef() && image->getCharacterDef()->is(vantle::CLASS_BITMAP_CHARACTER));
        const auto* bitmap =
            static_cast<const vantle_test::RecordedBitmap*>(
                static_cast<vantle::BitmapCharacterDef*>(image->getCharacterDef())->getBitmapInfo());
        EXPECT_EQ(bitmap->width, 4);
        EXPECT_EQ(bitmap->height, 2);
        // Asking the manager for the same name gives the id to compare, which shows that the
        // bitmap uses the manager's texture and not a separate copy.
        const std::uint16_t id = files.manager.getTextureId("data/icon.png");
        ASSERT_EQ(handler.shown.size(), 1u);
        EXPECT_EQ(handler.shown[0]->getID(), id);
        EXPECT_EQ(bitmap->texture, handler.shown[0]);

        // A file neither the host nor the engine has changes nothing.
        stage.load("absent.png", image);
        EXPECT_EQ(stage.top->getDisplayList().getCharacterAtDepth(3), image);
        // The engine reports the missing file under the resolved name, so the player's folder was
        // applied before the engine was asked.
        EXPECT_TRUE(files.logged("Could not find texture file: data/absent.png"));
    }
}
