/*
 * Builds one-frame SWF movies in memory, loads them, and checks both what their place, remove and
 * background tags keep after reading and what they ask of a sprite when run. FrameTags writes the
 * bytes, loads them through its own session and hands out the tags of frame 0. The tests then read
 * the tags' getters, or run the tags against a DisplayListRecorder and compare what it recorded
 * with the expected result. Running goes front to back and undoing back to front, with the
 * recorded calls cleared in between. Complaints made while reading or undoing land in the
 * session's lines, which are compared too.
 */
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"

#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/PlaceObject2.h"
#include "vantle/player/remove_object_2.h"
#include "vantle/player/setBackgroundColor.h"
#include "vantle/player/swf_event.h"
#include "vantle/script/ExecuteTag.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantle::PlaceObject2;
using vantle::SmartPtr;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::CapturingHost;
using vantle_test::MovieSession;
using Lines = std::vector<CapturingHost::Line>;

namespace {

// A sprite stand-in that records the display-list calls frame tags make, as
// text: the transforms by their translation (x) or red offset, "-" when
// null.
class DisplayListRecorder : public vantle::Character
{
public:
    using vantle::Character::Character;

    // Reads the x translation as a whole number; the cast drops any fraction, so the tests use
    // whole pixels. A matrix without translation prints "0", which keeps it apart from the "-" of
    // a null pointer.
    static std::string describe(const vantle::Matrix* matrix)
    {
        return matrix ? std::to_string(int(matrix->m[0][2])) : "-";
    }
    static std::string describe(const vantle::CxForm* cxForm)
    {
        return cxForm ? std::to_string(int(cxForm->m[0][1])) : "-";
    }
    // The quotes keep an empty name, printed as '', apart from a null one, printed as "-". The
    // expected "add" lines rely on this: a tag without a class or instance name passes an empty
    // string, not null.
    static std::string describe(const vantle::String* name) { return name ? std::string("'") + name->c_str() + "'" : "-"; }

    vantle::Character* addDisplayObject(std::int32_t id, const vantle::String* className, const vantle::String* name,
        const vantle::array<vantle::swf_event*>* events, std::int32_t depth, bool replace, const vantle::CxForm* cxForm,
        const vantle::Matrix* matrix, const vantle::Effect* effect, float ratio, std::int32_t clipDepth,
        std::uint8_t flags) override
    {
        calls.push_back("add " + std::to_string(id) + " " + describe(className) + " " + describe(name) + " events=" +
                        std::to_string(events ? events->size() : 0) + " depth=" + std::to_string(depth) +
                        (replace ? " replace" : " keep") + " cx=" + describe(cxForm) + " m=" + describe(matrix) +
                        " effect=" + (effect ? std::to_string(effect->blendMode) : "-") +
                        " ratio=" + std::to_string(ratio) + " clip=" + std::to_string(clipDepth) +
                        " flags=" + std::to_string(flags));
        // Creates nothing, so execute() gets null back and has to cope with that.
        return nullptr;
    }
    // The effect and the last two numbers are left out of the text, so a "move" line says nothing
    // about them; the same goes for "replace". Only "add" spells out its full argument list.
    void moveDisplayObject(std::int32_t depth, const vantle::CxForm* cxForm, const vantle::Matrix* matrix,
        const vantle::Effect*, float, std::int32_t) override
    {
        calls.push_back("move " + std::to_string(depth) + " cx=" + describe(cxForm) + " m=" + describe(matrix));
    }
    void replaceDisplayObject(std::int32_t id, const vantle::String* name, std::int32_t depth,
        const vantle::CxForm* cxForm, const vantle::Matrix* matrix, const vantle::Effect*, float, std::int32_t) override
    {
        calls.push_back("replace " + std::to_string(id) + " " + describe(name) + " " + std::to_string(depth) +
                        " cx=" + describe(cxForm) + " m=" + describe(matrix));
    }
    void removeDisplayObject(std::int32_t depth, std::int32_t id) override
    {
        calls.push_back("remove " + std::to_string(depth) + " " + std::to_string(id));
    }
    // Logs the search and answers with whatever the test put in earlier, whatever frame, depth or
    // id was asked for. With the default null it plays the case where no earlier placement exists.
    vantle::ExecuteTag* findPlaceTag(std::int32_t frame, std::int32_t depth, std::int32_t id) override
    {
        calls.push_back("find " + std::to_string(frame) + " " + std::to_string(depth) + " " + std::to_string(id));
        return earlier;
    }
    float getBackgroundAlpha() override { return alpha; }
    void setBackgroundColor(const vantle::RGBA& color) override { background = color; }

    // Grows in call order and is compared as a whole, so a missing, extra or reordered call fails
    // the test. Clear it before recording a new phase.
    std::vector<std::string> calls;
    // Not owned here: it points at a tag of the loaded movie, so the FrameTags it came from must
    // outlive its use.
    vantle::ExecuteTag* earlier = nullptr;
    float alpha = 1.0f;
    vantle::RGBA background;
};

// Matrix records hold twips, 20 to a pixel: translated(7) stores 140, and the loaded matrix shows
// 7 again.
vantle_test::MatrixRecord translated(std::int32_t xPixels)
{
    vantle_test::MatrixRecord m;
    m.translateX = xPixels * 20;
    return m;
}

// Sets just the red offset and leaves the other fields of the record at their defaults. An offset
// of 9 shows up after loading as 9 in m[0][1], the element that describe() prints.
vantle_test::CxFormRecord redOffset(std::int32_t offset)
{
    vantle_test::CxFormRecord c;
    c.hasOffsets = true;
    c.offsets[0] = offset;
    return c;
}

// The frame tags of a one-frame movie of that version holding what write
// adds.
class FrameTags
{
public:
    // Calls write once, before returning, so a lambda may capture the caller's locals by
    // reference. The version goes into the file header and must match the format of what write
    // emits, as clip event flags differ in width between versions.
    FrameTags(const std::function<void(BitWriter&)>& write, std::uint8_t version = 10)
    {
        BitWriter out;
        vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
        write(out);
        // Tag type 0 with an empty body closes the tag list. It does not show up in the playlist:
        // a movie with seven tags written by the test has a count() of 7.
        vantle_test::writeTag(out, 0, {});
        movie = session.load(vantle_test::movieFile(out.bytes(), false, version));
    }
    vantle::ExecuteTag* at(int index) const { return (*movie->getPlaylist(0))[index]; }
    // The cast is unchecked, so use it only for an index that holds a place tag; a remove or
    // background tag must be reached through at(). Both the old PlaceObject and the newer place
    // tags are read into PlaceObject2.
    PlaceObject2* place(int index) const { return static_cast<PlaceObject2*>(at(index)); }
    int count() const { return movie->getPlaylist(0)->size(); }

    MovieSession session;
    // Comes from session, and nothing here deletes it. The tests assume that loading succeeded
    // before they call count(), at() or place(), since these dereference it without a check.
    vantle::MovieDefImpl* movie = nullptr;
};

TEST(PlaceTagsTest, ReadingKeepsWhatEachTagCarries)
{
    const auto m5 = translated(5);
    const auto m7 = translated(7);
    const auto c9 = redOffset(9);
    const Bytes filters = {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 0x20}; // one blur
    FrameTags tags([&](BitWriter& out) {
        vantle_test::writePlaceObject(out, 12, 3, m5);          // ends after the matrix
        vantle_test::writePlaceObject(out, 12, 4, m5, &c9);
        vantle_test::writePlaceObject2(out, {26, false, 3, 12, nullptr, "hero", &m7, &c9, 100, 9});
        vantle_test::writePlaceObject2(out, {26, true, 3, -1, nullptr, nullptr, &m5});
        vantle_test::writePlaceObject2(out, {26, true, 3, 13});
        // Neither the move flag nor a character id is given here. The tag still reads as PLACE,
        // with id 0 and a null matrix.
        vantle_test::writePlaceObject2(out, {26, false, 8});
        vantle_test::PlaceRecord three{70, false, 6, 2, "game.Hero", "hero"};
        three.filters = &filters;
        three.blendMode = 3;
        three.cacheAsBitmap = true;
        vantle_test::writePlaceObject2(out, three);
    });
    ASSERT_NE(tags.movie, nullptr);
    ASSERT_EQ(tags.count(), 7);
    // The streamed lines()[0] is evaluated only when the expectation fails, that is when there is
    // at least one line, so an empty list is never indexed.
    EXPECT_TRUE(tags.session.lines().empty()) << tags.session.lines()[0].text;

    PlaceObject2* first = tags.place(0);
    EXPECT_EQ(first->getPlaceType(), PlaceObject2::PLACE);
    EXPECT_EQ(first->getCharacterId(), 12);
    // A PlaceObject that ends after its matrix still gets a colour transform, one that changes
    // nothing: offset 0 and factor 1.
    ASSERT_NE(first->getCxForm(), nullptr);
    EXPECT_EQ(first->getCxForm()->m[0][1], 0.0f);
    EXPECT_EQ(first->getCxForm()->m[3][0], 1.0f);
    // The key packs the depth into the upper 16 bits and the id into the lower: depth 3 and id 12
    // give 0x3000C.
    EXPECT_EQ(first->getDepthIdOfReplaceOrAddTag(), 3 << 16 | 12);
    EXPECT_EQ(tags.place(1)->getCxForm()->m[0][1], 9.0f);

    PlaceObject2* named = tags.place(2);
    EXPECT_EQ(named->getPlaceType(), PlaceObject2::PLACE);
    EXPECT_EQ(named->getName(), tags.session.player->getPermanentString(vantle::String("hero")));
    EXPECT_EQ(named->getRatio(), 100);
    EXPECT_EQ(named->getClipDepth(), 9);
    // For the newer tag the low half is 0xFFFF although its id is 12, so the key is 0x30000 +
    // 0xFFFF. Undoing follows the same split, searching with id -1 where the old tags give their
    // real id.
    EXPECT_EQ(named->getDepthIdOfReplaceOrAddTag(), 0x3FFFF);
    // The previous transforms at a depth are those of the latest place there.
    EXPECT_EQ(named->getPreviousMatrix(), first->getMatrix());
    EXPECT_EQ(named->getPreviousCxForm(), first->getCxForm());

    EXPECT_EQ(tags.place(3)->getPlaceType(), PlaceObject2::MOVE);
    // A move neither adds nor replaces a character, so it has no key and answers -1.
    EXPECT_EQ(tags.place(3)->getDepthIdOfReplaceOrAddTag(), -1);
    EXPECT_EQ(tags.place(3)->getPreviousMatrix(), named->getMatrix());
    EXPECT_EQ(tags.place(4)->getPlaceType(), PlaceObject2::REPLACE);
    // Matrix and colour are traced back separately. Tag 3 moved depth 3 with a matrix alone, so
    // tag 4 finds its previous matrix there but its previous colour one step further back, in the
    // named tag.
    EXPECT_EQ(tags.place(4)->getPreviousMatrix(), tags.place(3)->getMatrix());
    EXPECT_EQ(tags.place(4)->getPreviousCxForm(), named->getCxForm());
    EXPECT_EQ(tags.place(5)->getPlaceType(), PlaceObject2::PLACE);
    EXPECT_EQ(tags.place(5)->getCharacterId(), 0);
    EXPECT_EQ(tags.place(5)->getMatrix(), nullptr);

    PlaceObject2* placed3 = tags.place(6);
    EXPECT_EQ(placed3->getTagType(), 70);
    EXPECT_STREQ(placed3->getClassName()->c_str(), "game.Hero");
    ASSERT_NE(placed3->getEffect(), nullptr);
    EXPECT_EQ(placed3->getEffect()->blendMode, 3u);
    ASSERT_EQ(placed3->getEffect()->filters.size(), 1);
    EXPECT_EQ(placed3->getEffect()->filters[0].type, 1u);
}

TEST(PlaceTagsTest, ExecuteAndUndoCallTheDisplayList)
{
    const auto m5 = translated(5);
    const auto m7 = translated(7);
    const auto c9 = redOffset(9);
    FrameTags tags([&](BitWriter& out) {
        vantle_test::writePlaceObject(out, 12, 3, m5, &c9);
        vantle_test::writePlaceObject2(out, {26, true, 3, -1, nullptr, nullptr, &m7});
        vantle_test::writePlaceObject2(out, {26, true, 3, 14, nullptr, "b"});
        vantle_test::writePlaceObject2(out, {26, true, 4, -1});
        vantle_test::writePlaceObject2(out, {26, false, 5, 15, nullptr, nullptr, nullptr, nullptr, 65535});
        vantle_test::writeRemoveObject(out, 12, 3);
        vantle_test::writeRemoveObject2(out, 5);
        vantle_test::writePlaceObject2(out, {26, true, 4, 16});
    });
    ASSERT_EQ(tags.count(), 8);
    SmartPtr<DisplayListRecorder> sprite(new DisplayListRecorder(tags.session.player.get()));
    // Runs the tags in file order. The replace at depth 3 has no transforms of its own and passes
    // on the latest ones there: colour 9 from the first tag, x 7 from the move. At depth 4 nothing
    // was placed, so the last replace passes neutral transforms, printed as 0, while the bare move
    // passes null. A ratio of 65535 becomes 1.0.
    for (int i = 0; i < tags.count(); ++i)
        tags.at(i)->execute(sprite.get());
    EXPECT_EQ(sprite->calls, (std::vector<std::string>{
                                 "add 12 '' '' events=0 depth=3 keep cx=9 m=5 effect=- ratio=0.000000 clip=0 flags=0",
                                 "move 3 cx=- m=7",
                                 "replace 14 'b' 3 cx=9 m=7",
                                 "move 4 cx=- m=-",
                                 "add 15 '' '' events=0 depth=5 replace cx=- m=- effect=- ratio=1.000000 clip=0 flags=0",
                                 "remove 3 12",
                                 "remove 5 -1",
                                 "replace 16 '' 4 cx=0 m=0",
                             }));

    sprite->calls.clear();
    // Undoes the tags last to first. A place turns into a remove, and a move into a move back to
    // the previous transforms, here colour 9 and x 5 at depth 3. A replace or remove has to search
    // for the tag that put the old character there. As earlier is null, the four searches find
    // nothing and leave one log line apiece, in the same order.
    for (int i = tags.count() - 1; i >= 0; --i)
        tags.at(i)->executeStateReverse(sprite.get(), 2);
    EXPECT_EQ(sprite->calls, (std::vector<std::string>{
                                 "find 2 4 -1",
                                 "find 2 5 -1",
                                 "find 2 3 12",
                                 "remove 5 -1",
                                 "move 4 cx=0 m=0",
                                 "find 2 3 -1",
                                 "move 3 cx=9 m=5",
                                 "remove 3 12",
                             }));
    EXPECT_EQ(tags.session.lines(), (Lines{{1, "reverse REPLACE can't find previous replace or add tag(2, 4)\n"},
                                           {1, "reverse REMOVE can't find previous replace or add tag(2, 5)\n"},
                                           {1, "reverse REMOVE can't find previous replace or add tag(2, 3)\n"},
                                           {1, "reverse REPLACE can't find previous replace or add tag(2, 3)\n"}}));

    // With an earlier placement found, undoing runs it again.
    sprite->calls.clear();
    // Tag 5 removes id 12 at depth 3, and tag 0 is the one that placed it. Undoing the removal
    // therefore repeats the first "add" line in full, with its colour and matrix.
    sprite->earlier = tags.at(0);
    tags.at(5)->executeStateReverse(sprite.get(), 1);
    EXPECT_EQ(sprite->calls, (std::vector<std::string>{
                                 "find 1 3 12",
                                 "add 12 '' '' events=0 depth=3 keep cx=9 m=5 effect=- ratio=0.000000 clip=0 flags=0",
                             }));
}

TEST(PlaceTagsTest, BackgroundTakesTheStageAlpha)
{
    FrameTags tags([](BitWriter& out) { vantle_test::writeSetBackgroundColor(out, 10, 20, 30); });
    ASSERT_EQ(tags.count(), 1);
    SmartPtr<DisplayListRecorder> sprite(new DisplayListRecorder(tags.session.player.get()));
    // The tag carries just red, green and blue; alpha is asked from the sprite when the tag runs.
    // An alpha of 0.5 must give 128, not the 127 left by cutting off 127.5, and values outside 0
    // to 1 are clamped, so 3.0 gives 255 and -1.0 gives 0.
    const std::pair<float, int> cases[] = {{0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {3.0f, 255}, {-1.0f, 0}};
    for (const auto& c : cases) {
        sprite->alpha = c.first;
        tags.at(0)->execute(sprite.get());
        EXPECT_EQ(sprite->background.r, 10);
        EXPECT_EQ(sprite->background.g, 20);
        EXPECT_EQ(sprite->background.b, 30);
        EXPECT_EQ(sprite->background.a, c.second) << c.first;
    }
}

TEST(PlaceTagsTest, ClipEventsByMovieVersion)
{
    struct Case
    {
        const char* name;
        std::uint8_t version;
        std::vector<vantle_test::ClipEventRecord> records;
        std::vector<std::pair<int, int>> events; // event id, key code
        Lines lines;
    };
    // One record yields one event per known flag bit, so 0x0003 makes two. The key code goes to
    // the key press event alone: 0x20001 with key 65 gives {10, 0} and {8, 65}. An unknown bit is
    // logged with the whole flag word and does not stop the known one beside it.
    const std::vector<Case> cases = {
        {"16-bit flags", 5, {{0x0003}}, {{10, 0}, {12, 0}}, {}},
        {"32-bit flags with a key press", 6, {{0x20001, 65}}, {{10, 0}, {8, 65}}, {}},
        {"construct and unknown bits", 7, {{0x140000}}, {{19, 0}},
         {{1, "swf_event::read() -- unknown event type received, flags = 0x140000\n"}}},
        {"a wrong length ends the list", 6, {{0x0004}, {0x0008, 0, {0x07, 0x00}, 3}, {0x0010}}, {{11, 0}},
         {{1, "swf_event::read(), event_length = 5, but read 2\n"}}},
        {"a length past the tag", 6, {{0x0004, 0, {0x07, 0x00}, 4000}}, {},
         {{1, "swf_event::read(), event_length = 4002, but read 2\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitWriter actions;
        // Written with the same version that FrameTags receives below, so that the flag width in
        // the bytes fits the one the reader expects. In the failing records, the last number is
        // added to the two action bytes: 3 declares a length of 5, of which 2 are read. That
        // record and those after it are dropped, while the events read before it stay.
        vantle_test::writeClipActions(actions, c.version, c.records);
        const Bytes clip = actions.bytes();
        FrameTags tags(
            [&](BitWriter& out) {
                vantle_test::PlaceRecord place{26, false, 1, 3};
                place.clipActions = &clip;
                vantle_test::writePlaceObject2(out, place);
            },
            c.version);
        ASSERT_EQ(tags.count(), 1);
        EXPECT_EQ(tags.session.lines(), c.lines);
        const vantle::array<vantle::swf_event*>* events = tags.place(0)->getEvents();
        // The list exists even when reading gave up on the first record; it is then empty, not
        // null.
        ASSERT_NE(events, nullptr);
        std::vector<std::pair<int, int>> got;
        for (std::int32_t i = 0; i < events->size(); ++i) {
            got.push_back({(*events)[i]->event.id, (*events)[i]->event.keyCode});
            EXPECT_TRUE((*events)[i]->handler.isFunction());
        }
        EXPECT_EQ(got, c.events);
    }
}

} // namespace
