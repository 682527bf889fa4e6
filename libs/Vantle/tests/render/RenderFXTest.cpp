#include "render/HostMovies.h"
#include "support/CountingAllocator.h"
#include "support/MovieSession.h"
#include "support/NativeCall.h"
#include "support/RecordingRenderHandler.h"
#include "text/TextFixture.h"

#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/face_entity.h"
#include "vantle/text/glyphCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

using vantle::Character;
using vantle::CharacterHandle;
using vantle::RenderFX;
using vantle::String;
namespace movies = vantle_test::host_movies;

namespace {

// A started player whose host serves the test movies, and a RenderFX that
// loads them.
struct HostFixture
{
    void load(const vantle_test::Bytes& file, const char* name = "movie.swf")
    {
        session.host.files[name] = file;
        fx.load(name, nullptr);
    }
    std::string path(const CharacterHandle& handle) const { return handle.getPath().c_str(); }
    // Loads the file in a context of its own with a 256 x 256 alpha glyph
    // cache, DejaVu Sans served as "Sans". The renderer must exist first:
    // the context makes its cache bitmaps with it.
    vantle::SmartPtr<vantle::PlayerContext> loadWithGlyphCache(const vantle_test::Bytes& file)
    {
        movies::serveFieldFont(session.host);
        vantle::PlayerInitParams params;
        params.alphaCacheWidth = 256;
        params.alphaCacheHeight = 256;
        vantle::SmartPtr<vantle::PlayerContext> context(new vantle::PlayerContext(&params));
        session.host.files["movie.swf"] = file;
        fx.load("movie.swf", context.get());
        return context;
    }

    vantle_test::MovieSession session;
    RenderFX fx;
};

std::string hex(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
    return text;
}

} // namespace

TEST(VantleRenderFX, LoadSetsTheWorkingDirectoryFromTheFileName)
{
    struct Case
    {
        const char* name;
        const char* workdir;
    } cases[] = {
        {"menus/hud/movie.swf", "menus/hud/"},
        {"menus\\hud.swf", "menus\\"},
        {"movie.swf", ""},
    };
    for (const Case& k : cases) {
        HostFixture f;
        f.load(movies::clipTree(), k.name);
        ASSERT_NE(f.fx.getPlayer(), nullptr) << k.name;
        EXPECT_STREQ(f.fx.getPlayer()->getWorkdir(), k.workdir) << k.name;
        EXPECT_EQ(f.fx.getPlayer()->getRenderFX(), &f.fx);
        EXPECT_STREQ(f.fx.getFileName().c_str(), k.name);
        EXPECT_TRUE(f.fx.getRootHandle().isValid()) << k.name;
    }
}

TEST(VantleRenderFX, AMissingFileLeavesAnEmptyRootAndTheObjectUsable)
{
    HostFixture f;
    f.fx.load("absent.swf", nullptr);
    EXPECT_NE(f.fx.getPlayer(), nullptr);
    EXPECT_EQ(f.fx.getRoot(), nullptr);
    EXPECT_FALSE(f.fx.getRootHandle().isValid());
    // Everything that needs the movie does nothing.
    EXPECT_FALSE(f.fx.find("box").isValid());
    f.fx.update(33, 0);
    f.fx.beginDisplay();
    f.fx.display(5);
    f.fx.endDisplay();
    f.fx.setViewport(0, 0, 10, 10, 0);
    EXPECT_EQ(f.fx.getScaleRatio(10, 10), 0.0f);
    f.fx.dumpHierarchy(nullptr, 0, 0);

    // The same object loads a movie afterwards, and again after a reset.
    f.load(movies::clipTree());
    EXPECT_TRUE(f.fx.find("box").isValid());
    f.fx.reset();
    EXPECT_FALSE(f.fx.getRootHandle().isValid());
    EXPECT_EQ(f.fx.getRoot(), nullptr);
    EXPECT_EQ(f.fx.getPlayer(), nullptr);
    EXPECT_STREQ(f.fx.getFileName().c_str(), "");
    f.load(movies::clipTree());
    EXPECT_TRUE(f.fx.getRootHandle().isValid());
    EXPECT_TRUE(f.fx.find("labels").isValid());
}

TEST(VantleRenderFX, FindTriesTheTargetPathThenSearchesBreadthFirst)
{
    HostFixture f;
    f.load(movies::clipTree());
    RenderFX& fx = f.fx;
    const CharacterHandle a = fx.find("box.a");

    EXPECT_FALSE(fx.find("").isValid());
    EXPECT_FALSE(fx.find(nullptr).isValid());
    EXPECT_FALSE(fx.find("nothing.here").isValid());
    // Target paths: from the start, then from the root movie.
    EXPECT_EQ(f.path(fx.find("box/a/deep")), "/box/a/deep");
    EXPECT_EQ(f.path(fx.find("/box/a")), "/box/a");
    EXPECT_EQ(f.path(fx.find("..", a)), "/box");
    EXPECT_EQ(f.path(fx.find("deep.b", a)), "/box/a/deep/b");
    EXPECT_EQ(f.path(fx.find("labels", a)), "/labels");
    // One component: the shallowest clip of that name ("hidden" holds a "b"
    // one level above the "b"s inside "box").
    EXPECT_EQ(f.path(fx.find("b")), "/hidden/b");
    EXPECT_EQ(f.path(fx.find("deep")), "/box/a/deep");
    // Two components: "b" directly below "a" wins over the one inside
    // "deep", although "deep" comes first in the display list.
    EXPECT_EQ(f.path(fx.find("a.b")), "/box/a/b");
    // A start's subtree is searched before the root movie's.
    EXPECT_EQ(f.path(fx.find("b", a)), "/box/a/b");
}

TEST(VantleRenderFX, ARepeatedSearchReusesItsWorkLists)
{
    HostFixture f;
    f.load(movies::clipTree());
    EXPECT_TRUE(f.fx.find("a.b").isValid());
    vantle_test::CountingAllocator counter;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.fx.find("a.b").isValid());
    EXPECT_EQ(counter.allocations(), 0);
}

TEST(VantleRenderFX, FindCharactersAppliesItsFlags)
{
    HostFixture f;
    f.load(movies::clipTree());
    RenderFX& fx = f.fx;
    fx.find("hidden").setVisible(false);
    fx.find("off").setEnabled(false);
    const CharacterHandle root = fx.getRootMovieHandle();

    auto paths = [&](const CharacterHandle& under, const char* name, int flags) {
        vantle::array<CharacterHandle> found;
        const std::int32_t count = fx.findCharacters(found, under, name, flags);
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < found.size(); ++i)
            out.push_back(found[i].isSprite() ? f.path(found[i]) : "shape");
        EXPECT_EQ(count, found.size());
        return out;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(paths(root, "b", RenderFX::EXACT_NAME),
        (List{"/box/a/deep/b", "/box/a/b", "/hidden/b", "/off/b"}));
    // Without flag 64 the name matches inside other names too.
    EXPECT_EQ(paths(root, "b", 0),
        (List{"/box", "/box/a/deep/b", "/box/a/b", "/labels", "/hidden/b", "/off/b"}));
    // Flag 1 does not descend into the invisible clip, flag 2 skips the
    // disabled one with its subtree.
    EXPECT_EQ(paths(root, "b", RenderFX::EXACT_NAME | RenderFX::SKIP_INVISIBLE | RenderFX::SKIP_DISABLED),
        (List{"/box/a/deep/b", "/box/a/b"}));
    // Everything, parents first; flag 4 leaves out the unnamed root movie
    // and square but still visits the root's children; flag 8 only sprites.
    const List all{"/", "/box", "/box/a", "/box/a/deep", "/box/a/deep/b", "/box/a/b", "/labels", "/hidden",
        "/hidden/b", "/off", "/off/b", "shape"};
    EXPECT_EQ(paths(root, nullptr, 0), all);
    List named(all.begin() + 1, all.end() - 1);
    EXPECT_EQ(paths(root, nullptr, RenderFX::SKIP_UNNAMED), named);
    EXPECT_EQ(paths(root, nullptr, RenderFX::ONLY_SPRITES), List(all.begin(), all.end() - 1));
    EXPECT_EQ(paths(CharacterHandle(), nullptr, 0), List{});
}

TEST(VantleRenderFX, UpdateAdvancesTheRootAndDisplayBracketsTheFrame)
{
    HostFixture f;
    // Reads the display-context word while the movie draws.
    struct ContextProbe : vantle_test::RecordingRenderHandler
    {
        void beginDisplay(const vantle::RGBA&, int, int, int, int, float, float, float, float) override
        {
            seen.push_back(displayContext);
        }
        std::vector<std::int32_t> seen;
    } probe;
    f.load(movies::replacedClip());
    const CharacterHandle root = f.fx.getRootMovieHandle();
    // The first advance starts the movie on frame 0; at 30 frames per second
    // each 34 ms after it plays one frame, and 20 ms none.
    std::vector<int> frames;
    for (int ms : {34, 34, 20, 34}) {
        f.fx.update(ms, 0);
        frames.push_back(root.getCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2}));

    f.fx.display(7);
    EXPECT_EQ(probe.seen, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(probe.displayContext, 0);
    f.fx.beginDisplay();
    f.fx.endDisplay();
    EXPECT_EQ(probe.seen.size(), 2u);
}

TEST(VantleRenderFX, AHostThatResetsWhileAFrameIsOpenLeavesTheRootAliveUntilItCloses)
{
    HostFixture f;
    // Resets the RenderFX from inside the frame, as a host hook may.
    struct ResettingHandler : vantle_test::RecordingRenderHandler
    {
        void beginDisplay(const vantle::RGBA&, int, int, int, int, float, float, float, float) override
        {
            if (fx)
                fx->reset();
        }
        RenderFX* fx = nullptr;
    } handler;
    f.load(movies::clipTree());
    handler.fx = &f.fx;
    f.fx.display(1);
    EXPECT_EQ(f.fx.getRoot(), nullptr);
    f.load(movies::clipTree());
    f.fx.beginDisplay();
    f.fx.endDisplay();
    EXPECT_EQ(f.fx.getRoot(), nullptr);
    // Resetting drops the render handler's texture bindings first.
    EXPECT_NE(std::find(handler.log().begin(), handler.log().end(), "resetTextures"), handler.log().end());
}

TEST(VantleRenderFX, ViewportAndScaleRatio)
{
    HostFixture f;
    f.load(movies::stageMovie());
    // A host listener counts the stage's "resize" events.
    static int resizes = 0;
    resizes = 0;
    CharacterHandle stage = f.fx.getStageHandle();
    ASSERT_TRUE(stage.isValid());
    stage.addEventListener(String("resize"), [](const vantle::ASNativeEventState&) { ++resizes; }, nullptr, false, 0);
    f.fx.setViewport(0, 0, 400, 200, 2);
    EXPECT_EQ(resizes, 1);
    f.fx.setViewport(0, 0, 400, 200, 2);
    EXPECT_EQ(resizes, 1);
    f.fx.setViewportUnchecked(0, 0, 800, 400, 2);
    EXPECT_EQ(resizes, 1);
    f.fx.setViewport(0, 0, 200, 100, 2);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(f.fx.getViewportWidth(), 200);
    EXPECT_EQ(f.fx.getViewportHeight(), 100);
    EXPECT_EQ(f.fx.getMovieWidth(), 200);
    EXPECT_EQ(f.fx.getMovieHeight(), 100);
    // (height / 100) / (width / 200).
    EXPECT_FLOAT_EQ(f.fx.getScaleRatio(400, 100), 0.5f);
    EXPECT_FLOAT_EQ(f.fx.getScaleRatio(200, 200), 2.0f);
}

TEST(VantleRenderFX, SuspendingInputKeepsTheModeFromBeforeTheFirstCall)
{
    HostFixture f;
    RenderFX& fx = f.fx;
    fx.setMode(104);
    fx.setInputSuspended(true);
    EXPECT_EQ(fx.getMode(), 16);
    fx.setInputSuspended(true);
    fx.setInputSuspended(false);
    EXPECT_EQ(fx.getMode(), 104);
    // With nothing kept, resuming leaves the mode.
    RenderFX plain;
    plain.setMode(8);
    plain.setInputSuspended(false);
    EXPECT_EQ(plain.getMode(), 8);

    // The constructor registered the movie's native for it.
    vantle::ASValue native;
    ASSERT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, String("forceFlashInputBehavior"), &native));
    f.load(movies::clipTree());
    fx.setMode(104);
    vantle::ASEnvironment env(fx.getPlayer());
    vantle::ASValue on;
    on.setBool(true);
    vantle_test::callNative(env, vantle::NativeForceFlashInputBehavior, vantle::ASValue(), {on});
    EXPECT_EQ(fx.getMode(), 16);
    // Anything but exactly one boolean is ignored.
    vantle_test::callNative(env, vantle::NativeForceFlashInputBehavior, vantle::ASValue(), {vantle::ASValue(0)});
    vantle_test::callNative(env, vantle::NativeForceFlashInputBehavior, vantle::ASValue(), {});
    EXPECT_EQ(fx.getMode(), 16);
    on.setBool(false);
    vantle_test::callNative(env, vantle::NativeForceFlashInputBehavior, vantle::ASValue(), {on});
    EXPECT_EQ(fx.getMode(), 104);
}

TEST(VantleRenderFX, DumpHierarchyListsTheTree)
{
    HostFixture f;
    f.load(movies::clipTree());
    const CharacterHandle a = f.fx.find("a");
    f.fx.find("a.b").setAlpha(0.0f);
    f.fx.find("labels").gotoAndStop(1);
    f.session.host.lines.clear();

    f.fx.dumpHierarchy(a, 0);
    f.fx.dumpHierarchy(a, 1);
    f.fx.dumpHierarchy(f.fx.find("labels"), 0);
    f.fx.dumpHierarchy(f.fx.find("off.b"), 0);
    std::vector<std::string> texts;
    for (const auto& line : f.session.host.lines)
        texts.push_back(line.text);
    Character* deep = f.fx.find("deep").getCharacter();
    Character* deepB = f.fx.find("deep.b").getCharacter();
    Character* b = f.fx.find("a.b").getCharacter();
    Character* labels = f.fx.find("labels").getCharacter();
    Character* offB = f.fx.find("off.b").getCharacter();
    const std::vector<std::string> expected{
        "Hierarchy:\n",
        " sprite: 'a' f=0 PLAY @ " + hex(a.getCharacter()) + "\n",
        "    sprite: 'deep' f=0 PLAY @ " + hex(deep) + "\n",
        "       sprite: 'b' f=0 PLAY @ " + hex(deepB) + "\n",
        "    sprite: 'b' f=0 PLAY @ " + hex(b) + "\n",
        // Flag 1 leaves out the fully transparent clip.
        "Hierarchy:\n",
        " sprite: 'a' f=0 PLAY @ " + hex(a.getCharacter()) + "\n",
        "    sprite: 'deep' f=0 PLAY @ " + hex(deep) + "\n",
        "       sprite: 'b' f=0 PLAY @ " + hex(deepB) + "\n",
        "Hierarchy:\n",
        " sprite: 'labels' f=1 STOP @ " + hex(labels) + "\n",
        "Hierarchy:\n",
        " sprite: 'b' f=0 PLAY @ " + hex(offB) + "\n",
    };
    EXPECT_EQ(texts, expected);
}

TEST(VantleRenderFX, DumpHierarchyListsEditTextsWithTheirText)
{
    HostFixture f;
    movies::serveFieldFont(f.session.host);
    f.load(movies::editTextMovie());
    f.fx.find("field").setText(String("12 of 40"));
    f.session.host.lines.clear();

    f.fx.dumpHierarchy(nullptr, 0, 0);
    std::vector<std::string> texts;
    for (const auto& line : f.session.host.lines)
        texts.push_back(line.text);
    Character* root = f.fx.getRootMovieHandle().getCharacter();
    const std::vector<std::string> expected{
        "Hierarchy:\n",
        " sprite: '' f=0 PLAY @ " + hex(root) + "\n",
        "    edit: 'field' text='12 of 40' @ " + hex(f.fx.find("field").getCharacter()) + "\n",
        "    sprite: 'box' f=0 PLAY @ " + hex(f.fx.find("box").getCharacter()) + "\n",
        "       edit: 'inner' text='CD' @ " + hex(f.fx.find("inner").getCharacter()) + "\n",
        "    sprite: 'clip' f=0 PLAY @ " + hex(f.fx.find("clip").getCharacter()) + "\n",
    };
    EXPECT_EQ(texts, expected);
}

TEST(VantleRenderFX, DumpHierarchyCanSkipCharactersWhoseColourIsSettled)
{
    HostFixture f;
    f.load(movies::clipTree());
    const CharacterHandle a = f.fx.find("a");
    CharacterHandle b = f.fx.find("a.b");
    // Computing a world colour transform settles the whole tree below the
    // highest changed ancestor; a colour change unsettles the clip again.
    a.getCharacter()->getWorldCxForm();
    b.setAlpha(0.5f);
    f.session.host.lines.clear();

    f.fx.dumpHierarchy(a, RenderFX::DUMP_SKIP_SETTLED);
    f.fx.dumpHierarchy(b, RenderFX::DUMP_SKIP_SETTLED);
    // With the hidden test as well the changed clip is still listed: the
    // settled test looks before the hidden test computes the colour.
    f.fx.dumpHierarchy(b, RenderFX::DUMP_SKIP_SETTLED | RenderFX::DUMP_SKIP_HIDDEN);
    b.getCharacter()->getWorldCxForm();
    f.fx.dumpHierarchy(b, RenderFX::DUMP_SKIP_SETTLED);
    std::vector<std::string> texts;
    for (const auto& line : f.session.host.lines)
        texts.push_back(line.text);
    const std::string bLine = " sprite: 'b' f=0 PLAY @ " + hex(b.getCharacter()) + "\n";
    const std::vector<std::string> expected{
        "Hierarchy:\n",
        "Hierarchy:\n",
        bLine,
        "Hierarchy:\n",
        bLine,
        "Hierarchy:\n",
    };
    EXPECT_EQ(texts, expected);
}

TEST(VantleRenderFX, FlagSettersReachTheLoadedMovieAndStartClearWithEachMovie)
{
    struct Case
    {
        const char* name;
        void (RenderFX::*set)(bool);
        bool (*get)(RenderFX&);
    } cases[] = {
        {"deferred text", &RenderFX::setRootFlag, [](RenderFX& fx) { return fx.getRoot()->getDeferText(); }},
        {"glyph preload", &RenderFX::setRootGlyphPreload,
            [](RenderFX& fx) { return fx.getRoot()->getPreloadGlyphs(); }},
        {"player flag", &RenderFX::setPlayerFlag, [](RenderFX& fx) { return fx.getPlayer()->getRenderFXFlag(); }},
    };
    for (const Case& k : cases) {
        HostFixture f;
        // Without a movie the setters do nothing.
        (f.fx.*k.set)(true);
        f.load(movies::clipTree());
        EXPECT_FALSE(k.get(f.fx)) << k.name;
        (f.fx.*k.set)(true);
        EXPECT_TRUE(k.get(f.fx)) << k.name;
        // The next movie comes with a new root and player.
        f.fx.reset();
        (f.fx.*k.set)(true);
        f.load(movies::clipTree());
        EXPECT_FALSE(k.get(f.fx)) << k.name;
        (f.fx.*k.set)(true);
        (f.fx.*k.set)(false);
        EXPECT_FALSE(k.get(f.fx)) << k.name;
    }
}

TEST(VantleRenderFX, CreateInstanceAndFindClassGoThroughTheClassManager)
{
    HostFixture f;
    EXPECT_FALSE(f.fx.createInstance("flash.display", "Sprite").isValid());
    f.load(movies::stageMovie());
    const CharacterHandle made = f.fx.createInstance("flash.display", "Sprite");
    EXPECT_TRUE(made.isSprite());
    EXPECT_FALSE(made.getParent().isValid());
    EXPECT_FALSE(f.fx.createInstance("flash.events", "Event").isValid());
    EXPECT_FALSE(f.fx.createInstance("no.such", "Class").isValid());
    EXPECT_NE(f.fx.findClass("flash.display", "Sprite").get(), nullptr);
    EXPECT_EQ(f.fx.findClass("no.such", "Class").get(), nullptr);
}

TEST(VantleRenderFX, PreloadTextGlyphsBuildsTheGlyphsOfTheFieldsBelowTheHandle)
{
    vantle_test::RecordingRenderHandler handler;
    HostFixture f;
    const vantle::SmartPtr<vantle::PlayerContext> context = f.loadWithGlyphCache(movies::editTextMovie());
    vantle::TextureCache* cache = context->getAlphaGlyphCache();
    ASSERT_NE(cache, nullptr);
    vantle::face_entity* face = context->getFreeTypeProvider()->getFaceEntity(movies::kFieldFont, false, false);
    ASSERT_NE(face, nullptr);
    auto placed = [&](std::uint32_t code) {
        return cache->findUsed(vantle::glyphRegionKey(face->getSerial(), vantle::glyphKey(code, 12), 0)) != nullptr;
    };
    cache->reset();

    // Below the box: only the inner field's glyphs.
    CharacterHandle box = f.fx.find("box");
    f.fx.preloadTextGlyphs(box);
    EXPECT_EQ(box, f.fx.find("box"));
    EXPECT_TRUE(placed('C'));
    EXPECT_TRUE(placed('D'));
    EXPECT_FALSE(placed('A'));

    // An empty handle starts at the root movie, and the field's current
    // text is what is built.
    f.fx.find("field").setText(String("Q"));
    CharacterHandle none;
    f.fx.preloadTextGlyphs(none);
    EXPECT_EQ(none, f.fx.getRootMovieHandle());
    EXPECT_TRUE(placed('Q'));
    EXPECT_FALSE(placed('A'));
    // The player must not outlive its context.
    f.fx.reset();
}

TEST(VantleRenderFX, PreloadGlyphsCountsTheCodesOfItsText)
{
    HostFixture f;
    EXPECT_EQ(f.fx.preloadGlyphs("abc", "Arial", 12, false, false, nullptr), 0);
    f.load(movies::clipTree());
    struct Case
    {
        const char* text;
        int codes;
    } cases[] = {{"", 0}, {"abc", 3}, {"\xC3\xA9t\xC3\xA9", 3}, {"\xE2\x82\xAC\xF0\x9F\x98\x80", 2}};
    for (const Case& k : cases)
        EXPECT_EQ(f.fx.preloadGlyphs(k.text, "Arial", 12, false, false, nullptr), k.codes) << k.text;
    EXPECT_EQ(f.fx.preloadGlyphs(nullptr, "Arial", 12, false, false, nullptr), 0);
}

TEST(VantleRenderFX, PreloadGlyphsBuildsTheGlyphsOfItsTextInTheContextsCache)
{
    vantle_test::RecordingRenderHandler handler;
    HostFixture f;
    const vantle::SmartPtr<vantle::PlayerContext> context = f.loadWithGlyphCache(movies::clipTree());
    ASSERT_FALSE(f.session.host.files["fonts/DejaVuSans.ttf"].empty()) << vantle_test::kDejaVuSans;
    vantle::TextureCache* cache = context->getAlphaGlyphCache();
    ASSERT_NE(cache, nullptr);
    vantle::face_entity* face = context->getFreeTypeProvider()->getFaceEntity("Sans", false, false);
    ASSERT_NE(face, nullptr);
    // The FreeType provider files a glow variant under its glow size.
    auto placed = [&](std::uint32_t code, std::uint32_t style) {
        return cache->findUsed(vantle::glyphRegionKey(face->getSerial(), vantle::glyphKey(code, 12), style));
    };
    auto usedCount = [&] { return cache->getUsedRegions() ? cache->getUsedRegions()->size() : 0; };

    EXPECT_EQ(f.fx.preloadGlyphs("AB", "Sans", 12, false, false, nullptr), 2);
    EXPECT_NE(placed('A', 0), nullptr);
    EXPECT_NE(placed('B', 0), nullptr);
    EXPECT_EQ(usedCount(), 2);

    // A glow caches the widened glyph as well.
    vantle::FilterRecord glow;
    glow.type = 2;
    glow.setFloat(vantle::FilterRecord::BLUR_X, 3.0f);
    glow.setFloat(vantle::FilterRecord::BLUR_Y, 5.0f);
    cache->reset();
    EXPECT_EQ(f.fx.preloadGlyphs("A", "Sans", 12, false, false, &glow), 1);
    EXPECT_NE(placed('A', 5), nullptr);
    EXPECT_NE(placed('A', 0), nullptr);

    // A code beyond 16 bits asks for its own glyph, never 'A' cut to 16 bits
    // (U+10041, which the font lacks), and fonts the host does not know are
    // counted but build nothing; the call leaves no object behind in the
    // player.
    cache->reset();
    const std::int32_t objects = f.fx.getPlayer()->getObjectCount();
    EXPECT_EQ(f.fx.preloadGlyphs("\xF0\x90\x81\x81", "Sans", 12, false, false, nullptr), 1);
    EXPECT_EQ(f.fx.preloadGlyphs("AB", "Sans", 12, true, false, nullptr), 2);
    EXPECT_EQ(f.fx.preloadGlyphs("AB", "Missing", 12, false, false, nullptr), 2);
    EXPECT_EQ(usedCount(), 0);
    EXPECT_EQ(f.fx.getPlayer()->getObjectCount(), objects);
    // The player must not outlive its context.
    f.fx.reset();
}
