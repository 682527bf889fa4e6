/*
 * Checks in which order the playlists manager yields elements, when a playlist ends and which
 * records make the manager invalid. Build turns short descriptions into a manager, and Yields
 * draws from it and reports element numbers. The tests that draw elements do so from a copy, so
 * the built manager stays at its start and can be copied again. The random test also depends on
 * the seed set before each copy is made.
 */
#include "tymp_native_playlists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

using namespace tymp;

namespace {

// Builds a manager from plain group descriptions; element e of a playlist plays
// segment 100 + e, so yields can be read back as element numbers.
struct GroupSpec {
    // Kind 0 plays the elements in order and kind 1 picks at random. A negative passes or picks
    // count sets no limit.
    std::int32_t kind, depth, passes, picks;
    std::vector<std::int32_t> weights; // one element per weight
};
struct PlaylistSpec {
    // Mode 0 plays one group out before the next; mode 1 takes one element from each group in
    // turn.
    std::int32_t mode, passes;
    std::vector<GroupSpec> groups;
};

std::unique_ptr<NativePlaylistsManager> Build(const std::vector<PlaylistSpec>& specs)
{
    auto manager = std::make_unique<NativePlaylistsManager>();
    manager->Init(std::int32_t(specs.size()));
    for (std::size_t p = 0; p < specs.size(); ++p) {
        manager->AddPlaylist(std::int32_t(p), {specs[p].mode, specs[p].passes});
        // Numbers run on across the groups of a playlist: groups with 2 and 1 weights get elements
        // 0, 1 and 2, playing segments 100, 101 and 102. Restarting at 0 for each group would put
        // the numbers out of order, which invalidates the manager.
        std::int32_t element = 0;
        for (std::size_t g = 0; g < specs[p].groups.size(); ++g) {
            const GroupSpec& group = specs[p].groups[g];
            manager->AddGroup({std::int32_t(p), 0, group.kind, group.depth, group.passes, group.picks});
            for (std::int32_t weight : group.weights) {
                manager->AddPlaylistElement({std::int32_t(p), element, std::int32_t(g), 100 + element, 0, 0, 1, weight});
                ++element;
            }
        }
    }
    return manager;
}

// Element numbers yielded by op 0 (-1 for null), n times.
std::vector<std::int32_t> Yields(NativePlaylistsManager& m, std::int32_t playlist, int n)
{
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) {
        // Op 0 moves the playlist on and returns the new element; null means that nothing is left
        // to play.
        const NativePlaylistElement* e = m.GetElement(playlist, 0);
        out.push_back(e ? e->segment - 100 : -1);
    }
    return out;
}

TEST(TympNativePlaylists, SequenceTable)
{
    struct Case {
        const char* what;
        PlaylistSpec playlist;
        int steps;
        std::vector<std::int32_t> expected;
    };
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    // In the row that takes turns, group 0 holds elements 0 and 1 and group 1 holds 2 and 3, hence
    // 0, 2, 1, 3 and then the end. In the row where a wrap keeps picks, both picks are spent on 0
    // and 1, so the second playlist pass finds nothing.
    const Case cases[] = {
        {"one pass, endless picks", {0, 1, {{0, 0, 1, -1, {1, 1, 1}}}}, 4, {0, 1, 2, -1}},
        {"two passes, three picks", {0, 1, {{0, 0, 2, 3, {1, 1, 1}}}}, 4, {0, 1, 2, -1}},
        {"mode 0 plays a group out, then the next", {0, 1, {{0, 0, 1, -1, {1, 1}}, {0, 0, 1, -1, {1}}}}, 4,
         {0, 1, 2, -1}},
        {"other modes take one from each group in turn", {1, 1, {{0, 0, 1, -1, {1, 1}}, {0, 0, 1, -1, {1, 1}}}}, 5,
         {0, 2, 1, 3, -1}},
        {"two playlist passes", {0, 2, {{0, 0, 1, -1, {1, 1}}}}, 5, {0, 1, 0, 1, -1}},
        // A wrap keeps the groups' pick counts: the group stays used up.
        {"wrap keeps picks", {0, 2, {{0, 0, -1, 2, {1, 1, 1}}}}, 4, {0, 1, -1, -1}},
        {"no groups", {0, 1, {}}, 2, {-1, -1}},
        // A negative pass count plays on; the lowest one must not wrap.
        {"lowest pass count plays on", {0, std::numeric_limits<std::int32_t>::min(), {{0, 0, 1, -1, {1}}}}, 3,
         {0, 0, 0}},
        {"lowest group counts play on", {0, 1, {{0, 0, kLowest, kLowest, {1}}}}, 3, {0, 0, 0}},
        {"lowest random group counts play on", {0, 1, {{1, 0, kLowest, kLowest, {1}}}}, 3, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto built = Build({c.playlist});
        ASSERT_TRUE(built->IsValid()) << c.what;
        NativePlaylistsManager copy(*built);
        EXPECT_EQ(Yields(copy, 0, c.steps), c.expected) << c.what;
    }
}

TEST(TympNativePlaylists, RandomGroupsAvoidRepeatsWithinAPass)
{
    NativeRandom::SetSeed(1234);
    auto built = Build({{0, -1, {{1, -1, -1, -1, {1, 5, 2, 9}}}}});
    ASSERT_TRUE(built->IsValid());
    NativePlaylistsManager copy(*built);
    std::vector<std::int32_t> first = Yields(copy, 0, 4);
    // Sorting removes the order, which depends on the seed and the weights. What remains must be 0
    // to 3 once each, even though weight 9 is far likelier to come up than weight 1.
    std::vector<std::int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 1, 2, 3}));

    // The same seed makes a copy that picks the same way; another seed need not.
    NativeRandom::SetSeed(1234);
    NativePlaylistsManager again(*built);
    EXPECT_EQ(Yields(again, 0, 4), first);

    // Weights of 0 everywhere still pick (evenly); negative weights are refused.
    auto zero = Build({{0, 1, {{1, 0, 1, -1, {0, 0, 0}}}}});
    ASSERT_TRUE(zero->IsValid());
    NativePlaylistsManager zeroCopy(*zero);
    const NativePlaylistElement* e = zeroCopy.GetElement(0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(Build({{0, 1, {{1, 0, 1, -1, {3, -1}}}}})->IsValid());
}

TEST(TympNativePlaylists, PeekUndoResetAndLookups)
{
    auto built = Build({{0, 1, {{0, 0, 1, -1, {1, 1, 1}}}}});
    NativePlaylistsManager m(*built);
    const NativePlaylistElement* peeked = m.PeekNextElement(0);
    ASSERT_NE(peeked, nullptr);
    // Peeking must not move the playlist: a second peek and then the real draw return the same
    // element object.
    EXPECT_EQ(m.PeekNextElement(0), peeked);
    EXPECT_EQ(m.GetElement(0, 0), peeked);
    EXPECT_EQ(m.GetElement(0, 1), peeked); // the current element

    const NativePlaylistElement* second = m.GetElement(0, 0);
    // Element 1 was just drawn; undoing the pick makes the next draw return it again instead of
    // element 2.
    m.UndoLastPick(0);
    EXPECT_EQ(m.GetElement(0, 0), second);

    // Op 2 looks an element up by number without regard to the position. Number 3 is one past the
    // last of three, 7 is no known op and 5 is no playlist, so those calls return null.
    EXPECT_EQ(m.GetElement(0, 2, 2)->segment, 102);
    EXPECT_EQ(m.GetElement(0, 2, 3), nullptr);
    EXPECT_EQ(m.GetElement(0, 7), nullptr);
    EXPECT_EQ(m.GetElement(5, 0), nullptr);

    m.ResetPlaylist(0);
    EXPECT_EQ(Yields(m, 0, 4), (std::vector<std::int32_t>{0, 1, 2, -1}));
    // No result to compare: the call must merely return for a playlist number out of range.
    m.ResetPlaylist(-1);
}

TEST(TympNativePlaylists, TransferAndCopiesStayIndependent)
{
    PlaylistSpec spec{0, 1, {{0, 0, 1, -1, {1, 1, 1, 1}}}};
    auto built = Build({spec, spec});
    NativePlaylistsManager m(*built);
    Yields(m, 0, 2);
    // Playlist 0 has yielded 0 and 1, so playlist 1 takes over that position and goes on with 2
    // and 3.
    m.TransferPlaylistPosition(0, 1);
    EXPECT_EQ(Yields(m, 1, 2), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(Yields(m, 0, 1), (std::vector<std::int32_t>{2})); // untouched by playlist 1

    NativePlaylistsManager other(*built);
    EXPECT_EQ(Yields(other, 0, 1), (std::vector<std::int32_t>{0}));
    // By now playlist 0 of m has yielded 0, 1 and 2, so its state continues at 3. Without the
    // copy, the other manager would yield 1.
    other.CopyStateFrom(m);
    EXPECT_EQ(Yields(other, 0, 1), (std::vector<std::int32_t>{3}));
}

TEST(TympNativePlaylists, RecordsOutsideTheirContainersInvalidate)
{
    struct Case {
        const char* what;
        void (*build)(NativePlaylistsManager&);
    };
    const Case cases[] = {
        {"negative count", [](NativePlaylistsManager& m) { m.Init(-1); }},
        {"playlist beyond the count", [](NativePlaylistsManager& m) {
             m.Init(1);
             m.AddPlaylist(1, {});
         }},
        {"group of a missing playlist", [](NativePlaylistsManager& m) {
             // The playlist number lies within the count, but no AddPlaylist call has filled it.
             m.Init(1);
             m.AddGroup({0, 0, 0, 0, 1, 1});
         }},
        {"element of a missing group", [](NativePlaylistsManager& m) {
             m.Init(1);
             m.AddPlaylist(0, {});
             m.AddPlaylistElement({0, 0, 0, 5, 0, 0, 1, 1});
         }},
        {"element numbers out of order", [](NativePlaylistsManager& m) {
             m.Init(1);
             m.AddPlaylist(0, {});
             m.AddGroup({0, 0, 0, 0, 1, 1});
             // The group exists and is the right one; only the element number is wrong, 3 where
             // the first element has to be 0.
             m.AddPlaylistElement({0, 3, 0, 5, 0, 0, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        NativePlaylistsManager m;
        c.build(m);
        EXPECT_FALSE(m.IsValid()) << c.what;
    }
}

}
