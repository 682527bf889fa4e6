#include "NativeSubDecoderSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tymp::NativeTransitionRule;

namespace {
constexpr std::int32_t kLength = 400; // frames per segment; cues: entry 100, exit 300, sync 350

// Three states, each playing its own playlist of one segment (played passes
// times); segment k is a constant level of 1000 × (k + 1).
struct MusicRig : NativeRig {
    // With playTail, each segment plays on past its exit cue to its last cue.
    explicit MusicRig(std::int32_t passes = 1, std::int32_t playTail = 0)
        : NativeRig(1, 1, 2, {Seg(0), Seg(1), Seg(2)})
    {
        containers.states = {0, 1, 2};
        playlists.Init(3);
        for (std::int32_t p = 0; p < 3; ++p) {
            playlists.AddPlaylist(p, {0, passes});
            playlists.AddGroup({p, 0, 0, 0, 1, -1});
            playlists.AddPlaylistElement({p, 0, 0, p, 0, playTail, 1, 1});
        }
        containers.transitions.assign(3, std::vector<tymp::NativeTransition>(3));
    }
    static SegmentSpec Seg(int k)
    {
        return PcmSegment(std::vector<std::int16_t>(kLength, std::int16_t(1000 * (k + 1))), 1, {0, 100, 300, 350, 399});
    }
    void Allow(std::int32_t from, std::int32_t to, const NativeTransitionRule& rule)
    {
        containers.transitions[std::size_t(from)][std::size_t(to)] = {std::int32_t(containers.rules.size()), 0};
        containers.rules.push_back(rule);
    }
};

std::vector<std::int16_t> Levels(std::initializer_list<std::pair<int, std::int16_t>> runs)
{
    std::vector<std::int16_t> out;
    for (auto [count, level] : runs)
        out.insert(out.end(), std::size_t(count), level);
    return out;
}
}

TEST(NativeMusic, PlaylistProgressAndEnd)
{
    MusicRig rig(2);
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    EXPECT_TRUE(sub.IsTransitionAllowed(-1, 2));
    sub.SetState(0);
    EXPECT_EQ(sub.GetState(), 0);
    EXPECT_EQ(sub.mainSlot.segment, 0);
    EXPECT_EQ(sub.mainSlot.frame, 100);
    EXPECT_EQ(sub.activeSlots, 1);
    // Two passes from the entry cue to the exit cue, back to back, then the end.
    std::vector<std::int16_t> out;
    for (int i = 0; i < 10 && sub.HasData(); ++i) {
        std::vector<std::int16_t> part = rig.Decode(150);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(out, Levels({{402, 1000}}));
    EXPECT_FALSE(sub.HasData());
    // No rule from state 0: requests are refused.
    EXPECT_FALSE(sub.IsTransitionAllowed(0, 1));
    EXPECT_FALSE(sub.IsTransitionAllowed(0, -1));
    sub.SetState(1);
    EXPECT_EQ(sub.GetState(), 0);
}

TEST(NativeMusic, EndlessPlaylistOfSilentSegmentsEnds)
{
    // A playlist that never runs out over a segment that can give no bytes
    // ends the music instead of moving from one empty play to the next for ever.
    struct Case {
        const char* what;
        std::uint32_t frames; // frames the segment record claims
        std::vector<std::int32_t> cues;
    };
    const Case cases[] = {
        {"exit cue before the entry cue", 20, {0, 10, 5, 5, 19}},
        {"entry cue past the bytes the file holds", 400, {0, 100, 300, 350, 399}},
    };
    for (const Case& c : cases) {
        NativeRig rig(1, 1, 2, {PcmSegment(Ramp(20), 1, c.cues)});
        rig.containers.segments[0].frames = c.frames;
        rig.containers.states = {0};
        rig.playlists.Init(1);
        rig.playlists.AddPlaylist(0, {0, -1});
        rig.playlists.AddGroup({0, 0, 0, 0, -1, -1});
        rig.playlists.AddPlaylistElement({0, 0, 0, 0, 0, 0, 1, 1});
        rig.sub->SetState(0);
        std::int32_t delivered = -1;
        rig.Decode(100, &delivered);
        EXPECT_EQ(delivered, 0) << c.what;
        EXPECT_FALSE(rig.sub->HasData()) << c.what;
    }
}

TEST(NativeMusic, TransitionPointsFromExtremeCues)
{
    // An exit cue at the lowest frame number less the next segment's entry cue:
    // the transition point stays negative (none) instead of overflowing, both
    // when a segment starts and when a state change is synchronised.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    NativeRig rig(1, 1, 2,
                  {PcmSegment(Ramp(20), 1, {0, 10, kLowest, kLowest, 19}), PcmSegment(Ramp(20), 1, {0, 10, 15, 15, 19})});
    rig.containers.states = {0, 1};
    rig.playlists.Init(2);
    for (std::int32_t p = 0; p < 2; ++p) {
        rig.playlists.AddPlaylist(p, {0, 2});
        rig.playlists.AddGroup({p, 0, 0, 0, 1, -1});
        rig.playlists.AddPlaylistElement({p, 0, 0, p, 1, 0, 1, 1});
    }
    NativeTransitionRule rule{};
    rule.synchronisation = 1;
    rig.containers.rules = {rule};
    rig.containers.transitions = {{{-1, 0}, {0, 0}}, {{-1, 0}, {-1, 0}}};
    rig.sub->SetState(0);
    EXPECT_LT(rig.sub->transitionPoint, 0);
    rig.sub->SetState(1);
    EXPECT_LT(rig.sub->transitionPoint, 0);
    rig.Decode(100);
}

TEST(NativeMusic, StateChangesBySynchronisation)
{
    struct Case {
        const char* name;
        NativeTransitionRule rule;
        std::vector<std::int16_t> expected; // 200 frames after the request, made at frame 150
    };
    NativeTransitionRule immediate{}, atExit{}, continuing{};
    atExit.synchronisation = 6;
    continuing.continuePlaylist = 1;
    const Case cases[] = {
        {"synchronisation 0 starts in the next request", immediate, Levels({{200, 2000}})},
        // The outgoing segment plays to its exit cue (frame 300) while the incoming
        // one waits; its entry cue meets that exit cue.
        {"other synchronisations wait for the exit cue", atExit, Levels({{150, 1000}, {1, 3000}, {49, 2000}})},
        // The incoming segment goes on from the outgoing frame to its exit cue,
        // and its one-element playlist then ends the music.
        {"continue keeps the position", continuing, Levels({{151, 2000}, {49, 0}})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MusicRig rig;
        rig.Allow(0, 1, k.rule);
        tymp::TympNativeSubDecoder& sub = *rig.sub;
        sub.SetState(0);
        EXPECT_EQ(rig.Decode(50), Levels({{50, 1000}}));
        EXPECT_TRUE(sub.IsTransitionAllowed(0, 1));
        sub.SetState(1);
        std::vector<std::int16_t> out = rig.Decode(200);
        out.resize(200, 0);
        EXPECT_EQ(out, k.expected);
        EXPECT_EQ(sub.GetState(), 1);
    }
}

TEST(NativeMusic, ChangeAfterTheExitCueStartsAtTheOvershoot)
{
    // Outgoing segment 0 plays its tail past its exit cue (300); a change to
    // state 1 synchronised on that cue, requested at frame 340, has missed it
    // by 40 frames: the incoming segment starts 40 frames in, whether the
    // next request is decoded or skipped.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "decode");
        MusicRig rig(1, 1);
        NativeTransitionRule atExit{};
        atExit.synchronisation = 6;
        rig.Allow(0, 1, atExit);
        tymp::TympNativeSubDecoder& sub = *rig.sub;
        sub.SetState(0);
        rig.Decode(240);
        ASSERT_EQ(sub.mainSlot.segment, 0);
        ASSERT_EQ(sub.mainSlot.frame, 340);
        sub.SetState(1);
        EXPECT_EQ(sub.transitionPoint, 300);
        if (skip)
            sub.Skip(10 * 2);
        else
            EXPECT_EQ(rig.Decode(10), Levels({{10, 3000}})); // with the outgoing tail
        EXPECT_EQ(sub.GetState(), 1);
        EXPECT_EQ(sub.mainSlot.segment, 1);
        EXPECT_EQ(sub.mainSlot.frame, 40 + 10);
        // Spent on that start: the segment after it starts at its entry cue.
        EXPECT_EQ(sub.leadIn, 0);
    }
}

TEST(NativeMusic, FadesFromRuleFields)
{
    MusicRig rig;
    NativeTransitionRule rule{};
    rule.fadeInLength = 100.0f / 44100.0f;
    rule.fadeInEnd = 150.0f / 44100.0f;
    rule.fadeOutLength = 80.0f / 44100.0f;
    rig.Allow(0, 1, rule);
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    sub.SetState(0);
    rig.Decode(20);
    sub.SetState(1);
    // Outgoing: full level falling over F frames; incoming: silent for the
    // delay, then rising over its fade.
    EXPECT_EQ(sub.activeSlots, 2);
    std::int32_t outFrames = std::int32_t(44100.0f * rule.fadeOutLength);
    std::int32_t inFrames = std::int32_t(44100.0f * rule.fadeInLength);
    EXPECT_EQ(sub.transitionSlot.segment, 0);
    EXPECT_EQ(sub.transitionSlot.fadeFramesLeft, outFrames);
    EXPECT_EQ(sub.transitionSlot.gain, 1 << 30);
    EXPECT_EQ(sub.transitionSlot.gainStep, -((1 << 30) / outFrames));
    EXPECT_EQ(sub.mainSlot.fadeFramesLeft, inFrames);
    EXPECT_EQ(sub.mainSlot.delay, std::int32_t((rule.fadeInEnd - rule.fadeInLength) * 44100.0f));
    EXPECT_EQ(sub.mainSlot.gainStep, (1 << 30) / inFrames);
    // The incoming segment runs from its entry cue to its exit cue: 201 frames.
    std::vector<std::int16_t> out = rig.Decode(300);
    ASSERT_EQ(out.size(), 201u);
    EXPECT_EQ(out[0], 1000);
    // While the incoming segment waits out its delay (about 50 frames) only the
    // outgoing one sounds, falling.
    for (int f = 1; f < 45; ++f)
        EXPECT_LT(out[std::size_t(f)], out[std::size_t(f - 1)]) << f;
    EXPECT_EQ(out[200], 2000); // incoming at full level

    // Fade fields that are negative, NaN or huge give no fade or a bounded one.
    for (float bad : {-1.0f, std::nanf(""), 1e30f, -1e30f}) {
        MusicRig hostile;
        NativeTransitionRule r{};
        r.fadeInLength = r.fadeInEnd = r.fadeOutLength = r.fadeOutDelay = bad;
        r.synchronisation = 5;
        hostile.Allow(0, 1, r);
        hostile.sub->SetState(0);
        hostile.sub->SetState(1);
        for (int i = 0; i < 8 && hostile.sub->HasData(); ++i)
            hostile.Decode(97);
        EXPECT_GE(hostile.sub->mainSlot.fadeFramesLeft, 0);
        EXPECT_GE(hostile.sub->mainSlot.delay, 0);
    }
}
