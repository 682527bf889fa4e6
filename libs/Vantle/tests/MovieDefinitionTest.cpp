/*
 * Builds small movies in memory, loads them through a session and checks the tables that end up in
 * the movie and sprite definitions. Tests write tags into a BitWriter, movieWith() puts a header
 * before them and an End tag after, and the session's host serves further files by name for
 * imports. Results are read in three ways: lookups on the definitions, the exact log lines in
 * order, and the list of files the host was asked to open. Several tests feed in repeated, refused
 * or overlong tags and check that loading goes on past them.
 */
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"

#include "vantle/core/String.h"
#include "vantle/display/ASFrameLabel.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/Character.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/SpriteDefinition.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/text/Font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantle::MovieDefImpl;
using vantle::SmartPtr;
using vantle::SpriteDefinition;
using vantle::String;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::CapturingHost;
using vantle_test::MovieSession;
using Lines = std::vector<CapturingHost::Line>;

namespace {

const Bytes kStop = {0x07, 0x00}; // a DoAction body: stop, end of actions

// A plain movie of frameCount frames holding the tags that write adds,
// closed by an End tag.
Bytes movieWith(std::uint16_t frameCount, const std::function<void(BitWriter&)>& write, bool compressed = false)
{
    // frameCount only fills the header field. A caller that needs real frame boundaries writes the
    // ShowFrame tags itself; without them the content stays in frame 0.
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, frameCount);
    write(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), compressed);
}

// A movie with one empty sprite of that id.
void writeEmptySprite(BitWriter& out, std::uint16_t id)
{
    // A sprite's tags form a stream of their own with its own End tag, so they are built in a
    // separate writer and then embedded as the body of the DefineSprite.
    BitWriter nested;
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, id, 1, nested.bytes());
}

SpriteDefinition* spriteOf(MovieDefImpl* movie, int id)
{
    // Returns null both for an unknown id and for a definition of another kind, so the tests can
    // assert on the pointer before using it.
    vantle::CharacterDef* definition = movie->getCharacterDef(id);
    return definition && definition->is(vantle::CLASS_SPRITE_DEFINITION) ? static_cast<SpriteDefinition*>(definition)
                                                                        : nullptr;
}

TEST(SpriteDefinitionTest, NestedTagsKeepFramesAndLabelsAndRefuseDefinitions)
{
    // Compression must make no difference: both rounds expect the same messages and tables.
    for (bool compressed : {false, true}) {
        MovieSession session;
        MovieDefImpl* movie = session.load(movieWith(
            2,
            [](BitWriter& out) {
                // Frame count 0: one frame holding both actions.
                BitWriter first;
                // Neither action is followed by a ShowFrame, so both land in frame 0. The declared
                // count of 0 is reported as 1.
                vantle_test::writeTag(first, 12, kStop);
                vantle_test::writeTag(first, 12, kStop);
                vantle_test::writeTag(first, 0, {});
                vantle_test::writeDefineSprite(out, 5, 0, first.bytes());

                BitWriter second;
                // Two ShowFrames put "Loop" on frame 2 and three more put "loop" on frame 5. Label
                // names ignore case, so the second replaces the first with a message, and a lookup
                // of "LOOP" gives 5.
                vantle_test::writeShowFrame(second);
                vantle_test::writeShowFrame(second);
                vantle_test::writeFrameLabel(second, "Loop");
                vantle_test::writeShowFrame(second);
                vantle_test::writeShowFrame(second);
                vantle_test::writeShowFrame(second);
                vantle_test::writeFrameLabel(second, "loop");
                BitWriter init;
                // The body of an init action starts with the id of the sprite it belongs to,
                // followed by the actions.
                init.writeU16(5);
                init.writeBytes(kStop);
                vantle_test::writeTag(second, 59, init.bytes());
                vantle_test::writeExportAssets(second, {{5, "Inner"}});
                writeEmptySprite(second, 7);
                // Sixteen bytes of debug id inside a sprite. They are dropped without a message,
                // and the movie's own id is checked below to be still zero.
                vantle_test::writeTag(second, 63, Bytes(16, 0x11));
                vantle_test::writeTag(second, 150, Bytes(3, 0));
                // Comes after five ShowFrames, so it belongs to frame 5, the last of the six.
                vantle_test::writeTag(second, 12, kStop);
                vantle_test::writeTag(second, 0, {});
                vantle_test::writeDefineSprite(out, 6, 6, second.bytes());
                // The movie's own loop goes on after the sprite.
                vantle_test::writeFrameLabel(out, "after");
            },
            compressed));
        ASSERT_NE(movie, nullptr);
        // The messages follow the order of the tags: repeated label, init action, export, nested
        // definition, unknown type. The list is compared whole, so an extra message would fail the
        // test too.
        EXPECT_EQ(session.lines(),
                  (Lines{{1, "addFrameName(5, 'loop') -- frame name already assigned to frame 2; overriding\n"},
                         {1, "SpriteDefinition::addInitAction called!  Ignored.\n"},
                         {1, "can't export from sprite\n"},
                         {1, "addCharacter tag appears in sprite tags!\n"},
                         {0, "*** no tag loader for type 150\n"}}));

        SpriteDefinition* first = spriteOf(movie, 5);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getFrameCount(), 1);
        EXPECT_EQ(first->getPlaylist(0)->size(), 2);

        SpriteDefinition* second = spriteOf(movie, 6);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getFrameCount(), 6);
        EXPECT_EQ(second->getPlaylist(5)->size(), 1);
        int frame = -1;
        EXPECT_TRUE(second->getLabeledFrame("LOOP", &frame));
        EXPECT_EQ(frame, 5);
        // The sprite's labels stay in the sprite; the movie does not find them.
        EXPECT_FALSE(movie->getLabeledFrame("loop", nullptr));
        EXPECT_TRUE(movie->getLabeledFrame("after", &frame));
        // The movie wrote no ShowFrame of its own, so its label is on frame 0. The five inside the
        // sprite do not count for it.
        EXPECT_EQ(frame, 0);

        // Refused definitions are nowhere; file-level questions go to the movie.
        EXPECT_EQ(movie->getCharacterDef(7), nullptr);
        EXPECT_EQ(movie->getExportedResource(String("Inner")), nullptr);
        EXPECT_FALSE(movie->hasInitActions());
        EXPECT_EQ(Bytes(movie->getDebugId(), movie->getDebugId() + 16), Bytes(16, 0));
        // The sprite holds no characters itself and passes the question to its movie; version and
        // frame rate come from there too. The rate is the header's 0x1800 read as 8.8 fixed point:
        // 0x18 = 24.
        EXPECT_EQ(second->getCharacterDef(5), first);
        EXPECT_EQ(second->getVersion(), 10);
        EXPECT_FLOAT_EQ(second->getFrameRate(), 24.0f);
        EXPECT_EQ(second->getInitActions(0), nullptr);
        EXPECT_EQ(second->getOwningMovie(), movie);
    }
}

TEST(SpriteDefinitionTest, NestedStreamThatOverrunsItsTagStopsThere)
{
    MovieSession session;
    MovieDefImpl* movie = session.load(movieWith(1, [](BitWriter& out) {
        BitWriter nested;
        vantle_test::writeTag(nested, 12, kStop);
        // A nested tag claiming far more than the DefineSprite holds.
        vantle_test::writeTagHeader(nested, 12, 5000, true);
        vantle_test::writeDefineSprite(out, 3, 1, nested.bytes());
        vantle_test::writeFrameLabel(out, "next");
    }));
    ASSERT_NE(movie, nullptr);
    SpriteDefinition* sprite = spriteOf(movie, 3);
    ASSERT_NE(sprite, nullptr);
    // The complete action is kept, and the one whose claimed length runs past the sprite's data
    // adds nothing.
    EXPECT_EQ(sprite->getPlaylist(0)->size(), 1);
    // The movie goes on at the end of the DefineSprite rather than 5000 bytes further, so the
    // label after it is still read.
    EXPECT_TRUE(movie->getLabeledFrame("next", nullptr));
}

TEST(SpriteDefinitionTest, EmptySpriteHasOneFrameThatDoesNothing)
{
    MovieSession session;
    // Made without an owning movie, so the questions a sprite would pass on have nobody to answer
    // them. They must come back as 0 or null rather than go through the null pointer.
    SmartPtr<SpriteDefinition> sprite(new SpriteDefinition(session.player.get(), nullptr));
    EXPECT_EQ(sprite->getFrameCount(), 1);
    ASSERT_NE(sprite->getPlaylist(0), nullptr);
    EXPECT_EQ(sprite->getPlaylist(0)->size(), 1);
    // One past the last frame gives null, not an empty list.
    EXPECT_EQ(sprite->getPlaylist(1), nullptr);
    EXPECT_EQ(sprite->getVersion(), 0);
    EXPECT_EQ(sprite->getFrameRate(), 0.0f);
    EXPECT_EQ(sprite->getCharacterDef(1), nullptr);
    EXPECT_EQ(sprite->getExportedResource(String("a")), nullptr);
    EXPECT_EQ(sprite->getFont(1), nullptr);
    // Two empty sprites share the do-nothing tag; each goes without it.
    SmartPtr<SpriteDefinition> other(new SpriteDefinition(session.player.get(), nullptr));
    // Compares the tag pointers themselves. As the tag is shared, destroying one sprite must not
    // destroy it for the other.
    EXPECT_EQ((*other->getPlaylist(0))[0], (*sprite->getPlaylist(0))[0]);
}

TEST(MovieDefinitionTest, KindsAnswerTheirClassAndBases)
{
    MovieSession session;
    SmartPtr<MovieDefImpl> movie(new MovieDefImpl(session.player.get()));
    SmartPtr<SpriteDefinition> sprite(new SpriteDefinition(session.player.get(), nullptr));
    // 13 and 14 are answered by both kinds, 12 only by the movie and 15 only by the sprite; 23
    // belongs to neither.
    for (int kind : {12, 13, 14, 15, 23}) {
        EXPECT_EQ(movie->is(kind), kind >= 12 && kind <= 14) << kind;
        EXPECT_EQ(sprite->is(kind), kind >= 13 && kind <= 15) << kind;
    }
    EXPECT_EQ(movie->getFrameCount(), 0);
    // The value before a header has been read; a loaded movie takes the rate from its file, as
    // with the 24 above.
    EXPECT_FLOAT_EQ(movie->getFrameRate(), 30.0f);
}

TEST(MovieDefinitionTest, FrameLabelsAreSortedByFrameAndBuiltOnce)
{
    MovieSession session;
    MovieDefImpl* movie = session.load(movieWith(6, [](BitWriter& out) {
        // The names are chosen so that sorting by name would give a, b, zero, which differs from
        // the order by frame.
        for (int frame = 0; frame < 6; ++frame) {
            if (frame == 2)
                vantle_test::writeFrameLabel(out, "a");
            if (frame == 5)
                vantle_test::writeFrameLabel(out, "b");
            if (frame == 0)
                vantle_test::writeFrameLabel(out, "zero");
            vantle_test::writeShowFrame(out);
        }
    }));
    ASSERT_NE(movie, nullptr);
    vantle::ASArray* labels = movie->getFrameLabels();
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->size(), 3);
    const std::pair<int, std::string> expected[] = {{0, "zero"}, {2, "a"}, {5, "b"}};
    for (int i = 0; i < 3; ++i) {
        vantle::ASValue value;
        ASSERT_TRUE(labels->getAt(i, &value));
        ASSERT_NE(value.toObject(), nullptr);
        ASSERT_TRUE(value.toObject()->is(vantle::CLASS_FRAME_LABEL));
        auto* label = static_cast<vantle::ASFrameLabel*>(value.toObject());
        EXPECT_EQ(label->getFrame(), expected[i].first);
        ASSERT_NE(label->getName(), nullptr);
        EXPECT_STREQ(label->getName()->c_str(), expected[i].second.c_str());
    }
    // The same pointer on the second call, so the array is kept and not rebuilt.
    EXPECT_EQ(movie->getFrameLabels(), labels);
}

TEST(MovieDefinitionTest, ExportsImportsAndBitmapsByTheTables)
{
    MovieSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<MovieDefImpl> source(new MovieDefImpl(player));
    SmartPtr<SpriteDefinition> x(new SpriteDefinition(player, nullptr));
    SmartPtr<SpriteDefinition> y(new SpriteDefinition(player, nullptr));
    // Export names ignore case and the last one wins: "btn" replaces "Btn", leaving one entry with
    // id 4.
    source->exportResource(String("Btn"), 3, x.get());
    source->exportResource(String("btn"), 4, y.get());
    ASSERT_EQ(source->getExports().size(), 1);
    EXPECT_EQ(source->getExports().begin().value().id, 4);
    EXPECT_EQ(source->getExportedResource(String("BTN")), y.get());
    source->exportResource(String("Face"), 9, new vantle::Font(player));

    SmartPtr<MovieDefImpl> importer(new MovieDefImpl(player));
    // "Face" exists in the source but is a font, and this lookup does not return it. "Nothing" has
    // no export behind it at all. Both give null.
    importer->addImport(source.get(), 1, String("Face"));
    importer->addImport(source.get(), 1, String("Nothing"));
    // The same name is imported under two ids. Here the first one wins, unlike with exports, so
    // the lookup gives 7.
    importer->addImport(source.get(), 7, String("btn"));
    importer->addImport(source.get(), 8, String("btn"));
    std::uint16_t id = 0;
    EXPECT_EQ(importer->getImportedResource(String("Face"), &id), nullptr);
    EXPECT_EQ(importer->getImportedResource(String("Nothing"), &id), nullptr);
    EXPECT_EQ(importer->getImportedResource(String("btn"), &id), y.get());
    EXPECT_EQ(id, 7);
    // Imports are found by their exact name.
    EXPECT_EQ(importer->getImportedResource(String("Btn"), nullptr), nullptr);

    auto* info = new vantle::BitmapInfo();
    importer->addBitmapCharacter(4, new vantle::BitmapCharacterDef(player, info));
    ASSERT_NE(importer->getBitmapCharacter(4), nullptr);
    // Adding the character also lists its bitmap info, which is then found by position and not by
    // the id 4. Positions outside the list, negative ones included, give null.
    EXPECT_EQ(importer->getBitmapInfoCount(), 1);
    EXPECT_EQ(importer->getBitmapInfo(0), info);
    EXPECT_EQ(importer->getBitmapInfo(1), nullptr);
    EXPECT_EQ(importer->getBitmapInfo(-1), nullptr);
}

// A frame tag that notes whether its definition was being destroyed when
// the tag went.
class DestroyProbe : public vantle::ExecuteTag
{
public:
    DestroyProbe(MovieDefImpl* movie, int* seen)
        : m_movie(movie)
        , m_seen(seen)
    {
    }
    // Runs while the movie is letting go of its frames, so m_movie must still be usable at that
    // point. The int behind m_seen has to outlive the movie.
    ~DestroyProbe() override { *m_seen = m_movie->isDestroying() ? 1 : 0; }

private:
    MovieDefImpl* m_movie;
    int* m_seen;
};

TEST(MovieDefinitionTest, DestroyingFlagIsSetBeforeTheFramesGo)
{
    MovieSession session;
    MovieDefImpl* movie = session.load(movieWith(1, [](BitWriter&) {}));
    ASSERT_NE(movie, nullptr);
    // -1 means that the probe has not been destroyed yet; its destructor replaces it with 0 or 1.
    int seen = -1;
    // The movie takes the tag over: the test never deletes it, and its destructor runs when the
    // movie goes.
    movie->addExecuteTag(new (session.player->getBlockAllocator()) DestroyProbe(movie, &seen));
    EXPECT_EQ(seen, -1);
    // Dropping the library destroys the movie, so the pointer must not be used after this.
    session.player->clearMovieLibrary();
    EXPECT_EQ(seen, 1);
}

TEST(MovieDefinitionTest, ScenesAndSceneLabelsWithEncodedCounts)
{
    MovieSession session;
    MovieDefImpl* movie = session.load(movieWith(1, [](BitWriter& out) {
        BitWriter scenes;
        scenes.writeEncodedU32(2);
        // Each scene is a first frame and a name, and the labels follow with their own count. 300
        // does not fit the 7 bits that one encoded byte carries and takes two, 0xAC 0x02, so a
        // reader that expected one byte would lose its place before "Game".
        scenes.writeEncodedU32(0);
        scenes.writeString("Intro");
        scenes.writeEncodedU32(300);
        scenes.writeString("Game");
        scenes.writeEncodedU32(1);
        scenes.writeEncodedU32(3);
        scenes.writeString("boss");
        vantle_test::writeTag(out, 86, scenes.bytes());
        // A count far beyond what the tag holds stops at the tag's end.
        BitWriter hostile;
        // The tag ends after one frame number with no name behind it, so no scene may come of it;
        // the table still holds the two from the first tag.
        hostile.writeEncodedU32(0xFFFFFFFFu);
        hostile.writeEncodedU32(1);
        vantle_test::writeTag(out, 86, hostile.bytes());
    }));
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->getScenes().size(), 2);
    EXPECT_STREQ(movie->getScenes().find(300).value().c_str(), "Game");
    ASSERT_EQ(movie->getSceneFrameLabels().size(), 1);
    EXPECT_STREQ(movie->getSceneFrameLabels().find(3).value().c_str(), "boss");
}

// A movie that exports sprites 3 and 4 as "Btn" and "Panel" and names an
// id it does not have.
Bytes libraryMovie()
{
    return movieWith(1, [](BitWriter& out) {
        writeEmptySprite(out, 3);
        writeEmptySprite(out, 4);
        vantle_test::writeExportAssets(out, {{3, "Btn"}, {4, "Panel"}, {9, "Ghost"}});
    });
}

TEST(ImportAssetsTest, ListedAndWholeImportsFromAnotherMovie)
{
    MovieSession session;
    // The host serves files by name from this map and records each request, which the last check
    // reads.
    session.host.files["lib.swf"] = libraryMovie();
    MovieDefImpl* movie = session.load(movieWith(1, [](BitWriter& out) {
        vantle_test::writeImportAssets(out, "lib.swf", {{20, "Btn"}});
        vantle_test::writeImportAssets(out, "lib.swf", {}, true);
    }));
    ASSERT_NE(movie, nullptr);
    // Appears once although two tags import from the library, which shows that the library is read
    // a single time.
    EXPECT_EQ(session.lines(), (Lines{{1, "export error: don't know how to export resource 'Ghost'\n"}}));
    // Finds the movie that is already loaded, since names are compared without case. The request
    // list below, checked after this call, has no second opening.
    auto* library = static_cast<MovieDefImpl*>(session.player->createMovie("LIB.swf"));
    ASSERT_NE(library, nullptr);
    std::uint16_t id = 0;
    EXPECT_EQ(movie->getImportedResource(String("Btn"), &id), library->getCharacterDef(3));
    // The listed import came first and keeps id 20, although the whole import brings "Btn" in
    // again. "Panel" comes from the whole import alone and keeps the library's own id, 4.
    EXPECT_EQ(id, 20);
    EXPECT_EQ(movie->getImportedResource(String("Panel"), &id), library->getCharacterDef(4));
    EXPECT_EQ(id, 4);
    EXPECT_EQ(session.host.requested, (std::vector<std::string>{"movie.swf", "lib.swf"}));
}

TEST(ImportAssetsTest, UrlsOutsideTheMovieFolderAreNeverOpened)
{
    for (const char* url : {"../lib.swf", "/lib.swf", "C:lib.swf", "art/../../lib.swf", "\\\\server\\lib.swf", ""}) {
        SCOPED_TRACE(url);
        MovieSession session;
        // The file is there under that very name, so a failure can only come from the url being
        // refused and not from a missing file.
        session.host.files[url] = libraryMovie();
        MovieDefImpl* movie = session.load(movieWith(1, [url](BitWriter& out) {
            vantle_test::writeImportAssets(out, url, {{3, "Btn"}});
        }));
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(session.lines(), (Lines{{1, "can't import movie from url " + std::string(url) + "\n"}}));
        // Refused before the host is asked: the movie itself is the only request.
        EXPECT_EQ(session.host.requested, std::vector<std::string>{"movie.swf"});
        EXPECT_EQ(movie->getImportedResource(String("Btn"), nullptr), nullptr);
    }
}

TEST(ImportAssetsTest, MissingSourceTriesTheWorkdirThenReportsOnce)
{
    MovieSession session;
    session.player->setWorkdir("data/");
    // Present only under the workdir, so the import succeeds on the second try.
    session.host.files["data/lib.swf"] = libraryMovie();
    // Whatever the load prints to standard output is caught and dropped; the messages that count
    // are checked through session.lines().
    testing::internal::CaptureStdout();
    MovieDefImpl* movie = session.load(movieWith(1, [](BitWriter& out) {
        vantle_test::writeImportAssets(out, "lib.swf", {{3, "Btn"}});
        vantle_test::writeImportAssets(out, "gone.swf", {{3, "Gone"}});
    }));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(movie, nullptr);
    EXPECT_NE(movie->getImportedResource(String("Btn"), nullptr), nullptr);
    // For each import the plain name is tried first, then the name with the workdir in front.
    EXPECT_EQ(session.host.requested, (std::vector<std::string>{"movie.swf", "lib.swf", "data/lib.swf", "gone.swf",
                                                                "data/gone.swf"}));
    // The first miss for lib.swf is logged even though the second try finds it. For gone.swf both
    // misses are logged, and a single import message closes it.
    EXPECT_EQ(session.lines(), (Lines{{1, "error: file opener can't open 'lib.swf'\n"},
                                      {1, "export error: don't know how to export resource 'Ghost'\n"},
                                      {1, "error: file opener can't open 'gone.swf'\n"},
                                      {1, "error: file opener can't open 'data/gone.swf'\n"},
                                      {1, "can't import movie from url gone.swf\n"}}));
}

TEST(ImportAssetsTest, CyclesAndDeepChainsEnd)
{
    {
        MovieSession session;
        // b.swf imports its own importer, spelled with a capital A, so the cycle is noticed only
        // if names are compared without case.
        session.host.files["b.swf"] = movieWith(1, [](BitWriter& out) {
            writeEmptySprite(out, 1);
            vantle_test::writeExportAssets(out, {{1, "FromB"}});
            vantle_test::writeImportAssets(out, "A.swf", {}, false);
        });
        MovieDefImpl* a = session.load(movieWith(1, [](BitWriter& out) {
            vantle_test::writeImportAssets(out, "b.swf", {{1, "FromB"}});
        }), "a.swf");
        ASSERT_NE(a, nullptr);
        // Refusing the way back does not spoil the outer import: b.swf still finishes loading and
        // delivers its sprite.
        EXPECT_NE(a->getImportedResource(String("FromB"), nullptr), nullptr);
        EXPECT_EQ(session.lines(), (Lines{{1, "can't import movie from url A.swf\n"}}));
        // a.swf is not opened a second time; the cycle is refused before the host is asked.
        EXPECT_EQ(session.host.requested, (std::vector<std::string>{"a.swf", "b.swf"}));
    }
    {
        // m0 imports m1 imports ... m11: eight movies are read inside one
        // another, and the eighth's import is refused.
        MovieSession session;
        // Files m1 to m11 all exist, so the refusal of m8 comes from the nesting depth and not
        // from a missing file.
        for (int i = 1; i < 12; ++i) {
            std::string next = "m" + std::to_string(i + 1) + ".swf";
            session.host.files["m" + std::to_string(i) + ".swf"] = movieWith(1, [next](BitWriter& out) {
                vantle_test::writeImportAssets(out, next.c_str(), {});
            });
        }
        ASSERT_NE(session.load(movieWith(1, [](BitWriter& out) {
            vantle_test::writeImportAssets(out, "m1.swf", {});
        }), "m0.swf"), nullptr);
        // The eight requests are m0 to m7.
        EXPECT_EQ(session.host.requested.size(), 8u);
        EXPECT_EQ(session.lines(), (Lines{{1, "can't import movie from url m8.swf\n"}}));
    }
}

TEST(SymbolClassTest, ClassesBindDefinitionsOnceAndFindThemByName)
{
    MovieSession session;
    vantle::Player* player = session.player.get();
    vantle::AS3Engine& engine = player->getAS3Engine();
    auto* hero = new vantle::ASClass(player, String("Hero"), nullptr, vantle::ASValue(), false);
    // With true, findPackage makes the package when it does not exist yet; the check further down
    // passes false so that it only looks.
    engine.findPackage(String("game"), true)->addClass(hero);
    auto* main = new vantle::ASClass(player, String("Main"), nullptr, vantle::ASValue(), false);
    // The empty name stands for the top-level package, so the class is bound below as plain
    // "Main".
    engine.findPackage(String(""), true)->addClass(main);

    MovieDefImpl* movie = session.load(movieWith(1, [](BitWriter& out) {
        vantle_test::writeFileAttributes(out, 0x08);
        writeEmptySprite(out, 5);
        // Id 0 stands for the movie itself and names its document class. Id 6 has neither a
        // definition nor a class; binding it logs nothing but does leave the package "other"
        // behind.
        vantle_test::writeSymbolClass(out, {{5, "game.Hero"}, {0, "Main"}, {6, "other.Thing"}});
        vantle_test::writeSymbolClass(out, {{5, "game.Hero"}});
    }));
    ASSERT_NE(movie, nullptr);
    // Comes from the repeated pair in the second tag; the first binding stays in force.
    EXPECT_EQ(session.lines(), (Lines{{0, "symbol class already registered: game.Hero\n"}}));
    vantle::CharacterDef* sprite = movie->getCharacterDef(5);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(hero->getSymbol(), sprite);
    EXPECT_EQ(hero->getSymbolId(), 5);
    // Binding a class also exports the definition under the full class name.
    EXPECT_EQ(movie->getExportedResource(String("game.Hero")), sprite);
    EXPECT_NE(engine.findPackage(String("other"), false), nullptr);

    int id = -1;
    EXPECT_EQ(movie->findSymbolClassDef("game.Hero", &id), sprite);
    EXPECT_EQ(id, 5);
    // There is no character with id 0, so the result is null, yet id is still set to 0. A caller
    // can thus tell a bound document class from an unknown name.
    EXPECT_EQ(movie->findSymbolClassDef("Main", &id), nullptr);
    EXPECT_EQ(id, 0);
    // Class names are matched with case, unlike export names.
    EXPECT_EQ(movie->findSymbolClassDef("GAME.HERO", nullptr), nullptr);

    // The top-level sprite (id -1) takes the document class.
    SmartPtr<vantle::Character> top(player->createGenericCharacter(movie, nullptr, -1));
    // Id -1 has no binding of its own in the tags; the class bound to id 0 is used for it.
    movie->attachSymbolClass(top.get());
    EXPECT_EQ(top->getClass(), main);
    SmartPtr<vantle::Character> placed(player->createGenericCharacter(movie, nullptr, 5));
    // A character with an ordinary id gets the class bound to that id, here 5.
    movie->attachSymbolClass(placed.get());
    EXPECT_EQ(placed->getClass(), hero);
}

} // namespace
