/*
 * Checks the three slots of the native sub-decoder frame by frame: what they deliver, how they are
 * faded and summed, and when they repeat, hand over or end. Each test builds a NativeRig and sets
 * slots up directly, without a playlist choosing segments. Output is compared with the source
 * samples, with ReferenceMix, or with what another decoder makes of the same data. Later tests
 * require that skipping and restoring a snapshot leave the sub-decoder where plain decoding would,
 * and that bad records end the music instead of looping.
 */
#include "CodecTestSupport.h"
#include "NativeSubDecoderSupport.h"

#include <gtest/gtest.h>

#include <random>

using tymp::NativeSegmentSlot;

namespace {
// Full gain in fixed point with 30 fraction bits. Shifted right by 15 it is 32768, and v * 32768
// >> 15 gives v back, so a slot at full gain is unchanged.
constexpr std::int32_t cUnity = 1 << 30;

// A slot as the reference mixer sees it: what it delivered and its fade.
struct RefSlot {
    std::vector<std::int16_t> samples;
    std::int32_t role = 1;
    // Frames before the fade begins. They are silent for a slot that fades in and at full level
    // for one that fades out.
    std::int32_t delay = 0;
    std::int32_t fadeLeft = 0;
    // The sign gives the direction: negative fades out, zero or positive fades in or stays at full
    // level.
    std::int32_t gainStep = 0;
    std::int32_t gain = 0;
};

// Written independently of the sub-decoder's own mixing, one sample at a time, so that the two can
// be compared exactly. Each slot contributes as many frames as its samples hold.
std::vector<std::int16_t> ReferenceMix(int channels, int frames, const std::vector<RefSlot>& slots)
{
    std::vector<std::int64_t> acc(std::size_t(frames * channels), 0);
    // Taken by value because the gain runs on while the slot is mixed; the caller's slots stay as
    // they were.
    for (RefSlot s : slots) {
        int n = int(s.samples.size()) / channels;
        for (int f = 0; f < n; ++f) {
            for (int c = 0; c < channels; ++c) {
                std::int64_t v = s.samples[std::size_t(f * channels + c)];
                std::int64_t add = 0;
                // Three phases by frame. With a delay of 10 and a fade of 50, a slot fading in is
                // silent in frames 0 to 9, rises in 10 to 59 and is at full level from 60 on. A
                // slot fading out is full, falling and then silent over the same ranges.
                if (f < s.delay)
                    add = s.gainStep < 0 ? v : 0;
                else if (f - s.delay < s.fadeLeft)
                    add = (v * (std::int64_t(s.gain) >> 15)) >> 15;
                else
                    add = s.gainStep < 0 ? 0 : v;
                acc[std::size_t(f * channels + c)] += add;
            }
            // The gain moves only after the frame has been mixed, so the first frame of a fade
            // uses the starting gain: a fade-in from 0 begins with one more silent frame.
            if (f >= s.delay && f - s.delay < s.fadeLeft)
                s.gain += s.gainStep;
        }
    }
    std::vector<std::int16_t> out(acc.size());
    // Clipping waits until all slots are summed. 30000 + 10000 - 10000 gives 30000, whereas
    // clipping after each addition would give 22767 and make the result depend on the slot order.
    for (std::size_t i = 0; i < acc.size(); ++i)
        out[i] = std::int16_t(std::clamp<std::int64_t>(acc[i], -32768, 32767));
    return out;
}

// For mono the right value is ignored.
std::vector<std::int16_t> Constant(int frames, int channels, std::int16_t left, std::int16_t right)
{
    std::vector<std::int16_t> s;
    for (int f = 0; f < frames; ++f) {
        s.push_back(left);
        if (channels == 2)
            s.push_back(right);
    }
    return s;
}

// From and count are in frames: 100 stereo frames from frame 500 are samples 1000 to 1199. The
// range must lie inside the vector, as nothing checks it here.
std::vector<std::int16_t> Slice(const std::vector<std::int16_t>& s, int channels, int from, int count)
{
    return std::vector<std::int16_t>(s.begin() + from * channels, s.begin() + (from + count) * channels);
}
}

TEST(NativeSubDecoder, SlotsEmptyResetAndSwap)
{
    NativeRig rig(1, 1, 2, {PcmSegment(Ramp(50), 1), PcmSegment(Ramp(50, 1000), 1)});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    for (auto [slot, role] : {std::pair{&sub.fadeOutSlot, 3}, {&sub.transitionSlot, 2}, {&sub.mainSlot, 1}}) {
        EXPECT_EQ(slot->segment, -1);
        EXPECT_EQ(slot->role, role);
        EXPECT_EQ(slot->playCount, 1);
        EXPECT_EQ(slot->playsLeft, 1);
        EXPECT_EQ(slot->state, 2);
        EXPECT_EQ(slot->blockBuffer, -1);
    }
    // A new sub-decoder reports data before any segment has started. Clearing the main slot
    // further down turns this false, and Reset turns it true again.
    EXPECT_TRUE(sub.HasData());

    rig.Start(sub.mainSlot, 0, 3, 49);
    rig.Start(sub.transitionSlot, 1, 4, 49);
    // The contents change places but the roles stay: segment 1 arrives in the main slot and takes
    // on role 1 there.
    sub.SwapMainAndTransitionSlots();
    EXPECT_EQ(sub.mainSlot.segment, 1);
    EXPECT_EQ(sub.mainSlot.role, 1);
    EXPECT_EQ(sub.transitionSlot.segment, 0);
    EXPECT_EQ(sub.transitionSlot.role, 2);

    // A finished slot lowers the active count; clearing the main slot ends the data.
    sub.transitionSlot.state = 1;
    sub.ResetSlot(sub.transitionSlot);
    EXPECT_EQ(sub.activeSlots, 1);
    EXPECT_EQ(sub.transitionSlot.segment, -1);
    EXPECT_EQ(sub.transitionSlot.role, 2);
    EXPECT_TRUE(sub.HasData());
    sub.ResetSlot(sub.mainSlot);
    EXPECT_EQ(sub.activeSlots, 1); // state 3 was not a finished slot
    EXPECT_FALSE(sub.HasData());

    sub.transitionPoint = 7;
    sub.leadIn = 3;
    // Reset has to clear the count outright, since it still stands at 1 after the slots were
    // emptied one by one.
    sub.Reset();
    EXPECT_TRUE(sub.HasData());
    EXPECT_EQ(sub.activeSlots, 0);
    EXPECT_EQ(sub.transitionPoint, -1);
    EXPECT_EQ(sub.leadIn, 0);
    EXPECT_EQ(sub.mainSlot.segment, -1);
    EXPECT_EQ(sub.mainSlot.role, 1);
    std::int32_t format[4];
    // Four values are written: channels, sample rate, bits per sample and a 0.
    sub.GetFormat(format);
    EXPECT_EQ(format[0], 1);
    EXPECT_EQ(format[1], 44100);
    EXPECT_EQ(format[2], 16);
    EXPECT_EQ(format[3], 0);
}

TEST(NativeSubDecoder, SingleSlotDecodesStraightIntoTheBuffer)
{
    std::vector<std::int16_t> signal = TestSignal(300, 2);
    NativeRig rig(1, 2, 4, {PcmSegment(signal, 2)});
    rig.Start(rig.sub->mainSlot, 0, 4, 299);
    std::vector<std::int16_t> out = rig.Decode(120);
    // Asks for more than is left: 120 of the 300 frames are gone, so 180 come back and the slot
    // ends.
    std::vector<std::int16_t> rest = rig.Decode(1000);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, signal);
    // One slot at full gain needs no mixing, so the mixing buffer was never allocated.
    EXPECT_EQ(rig.sub->MixingBufferBytes(), 0);
    EXPECT_FALSE(rig.sub->HasData());
    EXPECT_EQ(rig.sub->activeSlots, 0);
    // Parts of a frame are not decoded.
    EXPECT_EQ(rig.sub->Decode(out.data(), 3), 0);
}

TEST(NativeSubDecoder, MixingFollowsTheReferenceMixer)
{
    const int channels = 2, frames = 100;
    std::vector<std::int16_t> a = TestSignal(400, 2, 1), b = TestSignal(400, 2, 2), c = TestSignal(400, 2, 3);
    struct Case {
        const char* name;
        RefSlot fadeOut, transition, main; // samples filled below; fadeLeft 0 and no role 3 use = absent
        bool useFadeOut, useTransition;
    };
    // The row that fades the transition slot out is a crossfade: for 30 frames only the transition
    // slot sounds, over the next 40 it falls while the main slot rises, and from frame 70 only the
    // main slot is heard.
    const Case cases[] = {
        {"full gain sum", {}, {{}, 2}, {}, false, true},
        {"fade-in after a delay of 10", {}, {{}, 2}, {{}, 1, 10, 50, cUnity / 50, 0}, false, true},
        {"main fading in alone", {}, {}, {{}, 1, 0, 400, cUnity / 400, 0}, false, false},
        {"transition fading out after a delay", {}, {{}, 2, 30, 40, -cUnity / 40, cUnity}, {{}, 1, 30, 40, cUnity / 40, 0},
         false, true},
        {"fade-out slot cut within the request", {{}, 3, 0, 500, -cUnity / 500, cUnity}, {{}, 2}, {}, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NativeRig rig(1, 2, 4, {PcmSegment(a, 2), PcmSegment(b, 2), PcmSegment(c, 2)});
        tymp::TympNativeSubDecoder& sub = *rig.sub;
        std::vector<RefSlot> expected;
        auto setUp = [&](NativeSegmentSlot& slot, const RefSlot& r, int segment, const std::vector<std::int16_t>& s) {
            rig.Start(slot, segment, 3, 399);
            slot.delay = r.delay;
            slot.fadeLength = slot.fadeFramesLeft = r.fadeLeft;
            slot.gainStep = r.gainStep;
            slot.gain = r.gain;
            RefSlot e = r;
            e.role = slot.role;
            e.samples = Slice(s, channels, 0, frames);
            // The fade-out slot must be gone within the one request, so its fade is squeezed into
            // it. 500 frames become 100 and the step becomes -(2^30 / 100) = -10737418, which
            // leaves a gain of just 24 after the last frame.
            if (slot.role == 3 && r.fadeLeft > frames) {
                e.fadeLeft = frames;
                e.gainStep = -(r.gain / frames);
            }
            expected.push_back(e);
        };
        if (k.useFadeOut)
            setUp(sub.fadeOutSlot, k.fadeOut, 0, a);
        if (k.useTransition)
            setUp(sub.transitionSlot, k.transition, 1, b);
        setUp(sub.mainSlot, k.main, 2, c);
        std::int32_t delivered = 0;
        std::vector<std::int16_t> out = rig.Decode(frames, &delivered);
        EXPECT_EQ(delivered, frames * 4);
        EXPECT_EQ(out, ReferenceMix(channels, frames, expected));
        // 100 frames of 4 bytes, twice over, make 800 bytes. This holds for the row with the main
        // slot alone too, because a fading slot goes through the mixing buffer.
        EXPECT_EQ(sub.MixingBufferBytes(), frames * 4 * 2);
        if (k.useFadeOut) {
            // Finished after one request, its gain run down to (about) 0.
            EXPECT_EQ(sub.fadeOutSlot.segment, -1);
        }
    }
}

TEST(NativeSubDecoder, FullGainSumsClip)
{
    NativeRig rig(1, 2, 4, {PcmSegment(Constant(64, 2, 30000, -30000), 2), PcmSegment(Constant(64, 2, 10000, -10000), 2)});
    rig.Start(rig.sub->transitionSlot, 0, 3, 63);
    rig.Start(rig.sub->mainSlot, 1, 3, 63);
    std::vector<std::int16_t> out = rig.Decode(64);
    // The sums are 40000 and -40000, beyond 16 bits on both sides; they must stop at the limits
    // and not wrap round to the other sign.
    EXPECT_EQ(out, Constant(64, 2, 32767, -32768));
}

TEST(NativeSubDecoder, RequestShorterThanAFrameLeavesTheMixUntouched)
{
    // Two segments mixing, stereo 16-bit (4-byte frames): requests of 1 to 3
    // bytes decode nothing, and the mix then goes on from its first frame.
    std::vector<std::int16_t> a = Constant(32, 2, 1000, -1000), b = Constant(32, 2, 2000, -2000);
    NativeRig rig(1, 2, 4, {PcmSegment(a, 2), PcmSegment(b, 2)});
    rig.Start(rig.sub->transitionSlot, 0, 3, 31);
    rig.Start(rig.sub->mainSlot, 1, 3, 31);
    Bytes buffer(4, 0x55);
    for (std::int32_t bytes : {1, 2, 3}) {
        EXPECT_EQ(rig.sub->Decode(buffer.data(), bytes), 0) << bytes;
        EXPECT_EQ(rig.sub->Skip(bytes), 0) << bytes;
    }
    // The fill is intact, so the short requests did not write even silence.
    EXPECT_EQ(buffer, Bytes(4, 0x55));
    // All 32 frames are still there at 1000 + 2000 = 3000, so no short request used up a frame in
    // either slot.
    EXPECT_EQ(rig.Decode(32), Constant(32, 2, 3000, -3000));
}

TEST(NativeSubDecoder, FadeOutSlotReachesZeroAndEnds)
{
    NativeRig rig(1, 1, 2, {PcmSegment(Constant(200, 1, 20000, 0), 1), PcmSegment(Constant(200, 1, 0, 0), 1)});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    rig.Start(sub.fadeOutSlot, 0, 3, 199);
    // The fade asks for 1000 frames while the request has only 100, so the gain has to fall ten
    // times as fast as the step set here.
    sub.fadeOutSlot.fadeLength = sub.fadeOutSlot.fadeFramesLeft = 1000;
    sub.fadeOutSlot.gain = cUnity;
    sub.fadeOutSlot.gainStep = -cUnity / 1000;
    // The main slot plays zeros, so the output is the fade-out slot alone.
    rig.Start(sub.mainSlot, 1, 3, 199);
    std::vector<std::int16_t> out = rig.Decode(100);
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out.front(), 20000);
    // After 99 of 100 steps about a hundredth of the level is left: 20000 / 100 = 200, with 1
    // allowed for rounding.
    EXPECT_LE(out.back(), 20000 / 100 + 1);
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(out[i], out[i - 1]);
    EXPECT_EQ(sub.fadeOutSlot.segment, -1);
    EXPECT_EQ(sub.fadeOutSlot.state, 2);
    EXPECT_EQ(sub.activeSlots, 1);
}

TEST(NativeSubDecoder, EndFrameHandling)
{
    // Segment of 100 frames: entry cue 20, exit cue 60, last cue 99.
    struct Case {
        const char* name;
        std::int32_t state, playCount, playTail;
        std::vector<std::pair<int, int>> runs; // expected frames [from, to]
    };
    const Case cases[] = {
        {"play once to the exit cue", 4, 1, 0, {{0, 60}}},
        {"two plays repeat from the entry cue", 3, 2, 0, {{0, 60}, {20, 60}}},
        {"three plays", 3, 3, 0, {{0, 60}, {20, 60}, {20, 60}}},
        {"two plays then the tail", 3, 2, 1, {{0, 60}, {20, 99}}},
        {"once with the tail", 4, 1, 1, {{0, 99}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NativeRig rig(1, 1, 2, {PcmSegment(Ramp(100), 1, {0, 20, 60, 99})});
        int transitions = 0;
        // Called when the main slot has finished its last run. The handler here starts nothing
        // new, so the music ends after one call.
        rig.sub->transitionHandler = [&](tymp::TympNativeSubDecoder&) { ++transitions; };
        rig.Start(rig.sub->mainSlot, 0, k.state, 60, k.playCount, k.playTail);
        std::vector<std::int16_t> expected;
        // Both ends are played. Two plays to the exit cue at 60 give 61 + 41 = 102 frames; the
        // tail up to 99 belongs to the last play only.
        for (auto [from, to] : k.runs)
            for (int f = from; f <= to; ++f)
                expected.push_back(std::int16_t(f));
        std::vector<std::int16_t> out;
        // Requests of 37 frames make the ends of runs fall inside a request. The longest case has
        // 61 + 41 + 41 = 143 frames, done in 4 requests; the limit of 10 stops the loop if the
        // slot never ends.
        for (int i = 0; i < 10 && rig.sub->HasData(); ++i) {
            std::vector<std::int16_t> part = rig.Decode(37);
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_EQ(out, expected);
        EXPECT_EQ(transitions, 1);
        EXPECT_FALSE(rig.sub->HasData());
    }
}

TEST(NativeSubDecoder, TransitionPointAndLeadIn)
{
    NativeRig rig(1, 1, 2, {PcmSegment(Ramp(400), 1), PcmSegment(Ramp(400, 1000), 1)});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    // The transition moves the old segment to the transition slot, finishing it,
    // and starts the new one in the main slot.
    std::int32_t seenLeadIn = -1;
    sub.transitionHandler = [&](tymp::TympNativeSubDecoder& s) {
        seenLeadIn = s.leadIn;
        // Cleared because the new segment counts its frames from 0 and would come to frame 130 as
        // well.
        s.transitionPoint = -1;
        s.SwapMainAndTransitionSlots();
        // After the swap the old segment is in the transition slot, at frame 100. With a lead-in
        // of 30 it ends at 100 + 30 - 1 = 129, just before the frame on which the new one starts.
        s.transitionSlot.endFrame = s.transitionSlot.frame + s.leadIn - 1;
        s.transitionSlot.state = 4;
        rig.Start(s.mainSlot, 1, 4, 399);
    };
    rig.Start(sub.mainSlot, 0, 3, 399);
    sub.transitionPoint = 130;
    std::vector<std::int16_t> first = rig.Decode(100);
    // The first request covers frames 0 to 99, so the point at 130 is not reached and the handler
    // has not run.
    EXPECT_EQ(seenLeadIn, -1);
    std::vector<std::int16_t> out = rig.Decode(100);
    EXPECT_EQ(seenLeadIn, 30);
    std::vector<std::int16_t> expected = Ramp(100, 100);
    for (int f = 30; f < 100; ++f)
        expected[std::size_t(f)] = std::int16_t(1000 + f - 30);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(sub.transitionSlot.segment, -1);
    EXPECT_EQ(sub.activeSlots, 1);
    // The new segment sounded for the 70 frames that the lead-in left of the second request.
    EXPECT_EQ(sub.mainSlot.frame, 70);
}

TEST(NativeSubDecoder, LeadInLongerThanTheRequestIsKept)
{
    // The ramps start at 1 so that the first frame played can be told from silence.
    NativeRig rig(1, 1, 2, {PcmSegment(Ramp(400, 1), 1), PcmSegment(Ramp(400, 1), 1)});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    rig.Start(sub.transitionSlot, 0, 3, 399);
    rig.Start(sub.mainSlot, 1, 3, 399);
    sub.transitionSlot.delay = 1000; // silent while the lead-in runs
    // A positive step marks a fade-in, which is silent during its delay; a negative one would let
    // the slot sound at full level.
    sub.transitionSlot.gainStep = 1;
    sub.transitionSlot.fadeFramesLeft = 1;
    sub.leadIn = 150;
    std::vector<std::int16_t> out = rig.Decode(100);
    EXPECT_EQ(out, std::vector<std::int16_t>(100, 0));
    // 150 - 100 = 50 frames remain for the next request, and the main slot has not moved yet.
    EXPECT_EQ(sub.leadIn, 50);
    EXPECT_EQ(sub.mainSlot.frame, 0);
    out = rig.Decode(100);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 50), std::vector<std::int16_t>(50, 0));
    EXPECT_EQ(out[50], 1);
    EXPECT_EQ(sub.leadIn, 0);
}

TEST(NativeSubDecoder, AdpcmDecodesLikeTheReference)
{
    for (bool ms : {false, true}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::string(ms ? "MS" : "IMA") + " channels " + std::to_string(channels));
            AdpcmFixture fx = EncodeAdpcm(TestSignal(20000, channels), channels, ms);
            ASSERT_GT(fx.blockSize, 0);
            ASSERT_FALSE(fx.data.empty());
            // Frames per block come from the decoder's own formula for the format, so the lengths
            // below fit whatever block size libsndfile chose.
            std::int32_t perBlock = ms ? tymp::AdpcmDecoder::MsFramesInBlock(fx.blockSize, channels)
                                       : tymp::AdpcmDecoder::ImaFramesInBlock(fx.blockSize, channels);
            // A segment of 3 whole blocks whose frame count ends inside the last.
            std::int32_t frames = 2 * perBlock + perBlock / 3;
            SegmentSpec seg{Bytes(fx.data.begin(), fx.data.begin() + 3 * fx.blockSize), std::uint32_t(frames), {}};
            NativeRig rig(ms ? 2 : 17, std::uint16_t(channels), fx.blockSize, {seg}, &fx.extension);
            tymp::TympNativeSubDecoder& sub = *rig.sub;
            ASSERT_EQ(sub.FrameSize(), 2 * channels);
            rig.Start(sub.mainSlot, 0, 4, frames - 1);
            std::vector<std::int16_t> out;
            while (sub.HasData()) {
                // Half a block plus 3 frames, so requests and blocks do not line up and a block's
                // remainder has to carry over. Blocks of 505 frames, for example, would be read
                // 255 at a time.
                std::vector<std::int16_t> part = rig.Decode(perBlock / 2 + 3);
                out.insert(out.end(), part.begin(), part.end());
            }
            EXPECT_EQ(out, Slice(fx.decoded, channels, 0, frames));

            // Positioned inside the last block: exactly the frames up to the end.
            sub.Reset();
            rig.Start(sub.mainSlot, 0, 4, frames - 1, 1, 0, frames - 5);
            EXPECT_EQ(rig.Decode(100), Slice(fx.decoded, channels, frames - 5, 5));
        }
    }
}

TEST(NativeSubDecoder, AdpcmBlockBuffersAndRecount)
{
    AdpcmFixture fx = EncodeAdpcm(TestSignal(20000, 2), 2, false);
    std::int32_t perBlock = tymp::AdpcmDecoder::ImaFramesInBlock(fx.blockSize, 2);
    // The third block is 8 bytes short, though the record still claims three full blocks of
    // frames.
    SegmentSpec seg{Bytes(fx.data.begin(), fx.data.begin() + 3 * fx.blockSize - 8), std::uint32_t(3 * perBlock), {}};
    NativeRig rig(17, 2, fx.blockSize, {seg});
    auto& sub = static_cast<tymp::TympNativeSubDecoderADPCM&>(*rig.sub);
    rig.Start(sub.fadeOutSlot, 0, 3, perBlock * 3 - 1);
    rig.Start(sub.transitionSlot, 0, 3, perBlock * 3 - 1);
    rig.Start(sub.mainSlot, 0, 3, perBlock * 3 - 1);
    EXPECT_EQ(sub.fadeOutSlot.blockBuffer, 0);
    EXPECT_EQ(sub.transitionSlot.blockBuffer, 1);
    EXPECT_EQ(sub.mainSlot.blockBuffer, 2);
    // There are three block buffers, one for each slot, and all are taken.
    EXPECT_EQ(sub.AcquireBlockBuffer(), -1);

    // Recount of the short last block: (bytes - 1) / (4c) * 8 + 1 frames.
    sub.mainSlot.frame = 2 * perBlock + 3;
    // With a block size of 1024, for example, 1016 bytes are left: 1015 / 8 is 126 in whole
    // numbers, and 126 * 8 + 1 = 1009 frames.
    EXPECT_EQ(sub.RecountSlotBlock(sub.mainSlot), (fx.blockSize - 8 - 1) / 8 * 8 + 1);
    EXPECT_EQ(sub.mainSlot.frame, 2 * perBlock + 3);
    // The recount keeps the frame, moves the byte offset past the whole short block and sets the
    // read index to the frame's place inside it: 2 blocks + 3 gives 3.
    EXPECT_EQ(sub.mainSlot.byteOffset, 3 * fx.blockSize - 8);
    EXPECT_EQ(sub.GetBlockBuffer(2).readIndex, 3);
    // Decoding that block agrees with the count.
    EXPECT_EQ(sub.DecodeSlotBlock(sub.mainSlot), (fx.blockSize - 8 - 1) / 8 * 8 + 1);

    sub.ResetSlot(sub.transitionSlot);
    // Clearing the transition slot gave buffer 1 back, the only one free. Reset then frees them
    // all, so the count starts at 0 again.
    EXPECT_EQ(sub.AcquireBlockBuffer(), 1);
    sub.Reset();
    EXPECT_EQ(sub.AcquireBlockBuffer(), 0);
}

TEST(NativeSubDecoder, MsAdpcmRecountFormula)
{
    AdpcmFixture fx = EncodeAdpcm(TestSignal(20000, 2), 2, true);
    std::int32_t perBlock = tymp::AdpcmDecoder::MsFramesInBlock(fx.blockSize, 2);
    std::int32_t lastBytes = fx.blockSize - 40;
    SegmentSpec seg{Bytes(fx.data.begin(), fx.data.begin() + fx.blockSize + lastBytes), std::uint32_t(2 * perBlock), {}};
    NativeRig rig(2, 2, fx.blockSize, {seg}, &fx.extension);
    auto& sub = static_cast<tymp::TympNativeSubDecoderADPCM&>(*rig.sub);
    rig.Start(sub.mainSlot, 0, 3, 2 * perBlock - 1);
    sub.mainSlot.frame = perBlock + 1;
    // A stereo block starts with 14 header bytes that already hold 2 frames; each further byte
    // holds one sample per channel. With a block size of 1024, for example, lastBytes is 984 and
    // the result is 970 + 2 = 972.
    EXPECT_EQ(sub.RecountSlotBlock(sub.mainSlot), (lastBytes - 14) * 2 / 2 + 2);
}

// Skipping leaves every slot where decoding the same bytes leaves it.
TEST(NativeSubDecoder, SkipMatchesDecode)
{
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 random(11);
    AdpcmFixture fx = EncodeAdpcm(TestSignal(20000, 1), 1, false);
    std::int32_t perBlock = tymp::AdpcmDecoder::ImaFramesInBlock(fx.blockSize, 1);
    // The entry cue lies in the middle of the first block and the exit cue 10 frames before the
    // end of the third, so repeats and tails have to start inside a block.
    std::vector<std::int32_t> cues = {0, perBlock / 2, 3 * perBlock - 10, 4 * perBlock - 1};
    SegmentSpec ima{Bytes(fx.data.begin(), fx.data.begin() + 4 * fx.blockSize), std::uint32_t(4 * perBlock), cues};
    std::vector<std::int16_t> ramp = Ramp(4 * perBlock);
    SegmentSpec pcm = PcmSegment(ramp, 1, cues);
    // The slot fields that must agree after each request. Decoded block contents are not among
    // them; the final comparison of output covers those.
    auto fields = [](const NativeSegmentSlot& s) {
        return std::vector<std::int32_t>{s.segment, s.byteOffset, s.frame, s.loopStart, s.endFrame, s.playsLeft,
                                         s.state, s.delay, s.fadeFramesLeft, s.gainStep, s.gain};
    };
    for (int round = 0; round < 60; ++round) {
        bool adpcm = round % 2 == 1;
        SegmentSpec seg = adpcm ? ima : pcm;
        NativeRig decoded(adpcm ? 17 : 1, 1, adpcm ? fx.blockSize : 2, {seg, seg, seg});
        NativeRig skipped(adpcm ? 17 : 1, 1, adpcm ? fx.blockSize : 2, {seg, seg, seg});
        std::uniform_int_distribution<int> any(0, 1 << 20);
        int slots = 1 + any(random) % 3;
        std::uint32_t seed = std::uint32_t(any(random));
        for (NativeRig* rig : {&decoded, &skipped}) {
            // Each rig gets its own generator with the same seed, so both draw the same slot
            // settings. Sharing one generator would set the rigs up differently.
            std::mt19937 r(seed);
            tymp::TympNativeSubDecoder& sub = *rig->sub;
            NativeSegmentSlot* order[] = {&sub.mainSlot, &sub.transitionSlot, &sub.fadeOutSlot};
            for (int i = 0; i < slots; ++i) {
                NativeSegmentSlot& slot = *order[i];
                // Starts within the first two blocks, ahead of the exit cue.
                std::int32_t from = std::int32_t(r() % std::uint32_t(2 * perBlock));
                rig->Start(slot, i, 3 + int(r() % 2), cues[2], 1 + int(r() % 3), int(r() % 2), from);
                if (r() % 2) {
                    slot.delay = std::int32_t(r() % 300);
                    slot.fadeLength = slot.fadeFramesLeft = 1 + std::int32_t(r() % 600);
                    // The main slot, role 1, is never set to fade out here; the other two may fade
                    // either way.
                    bool out = slot.role != 1 && r() % 2;
                    slot.gain = out ? cUnity : 0;
                    slot.gainStep = (out ? -cUnity : cUnity) / slot.fadeLength;
                }
            }
            sub.leadIn = std::int32_t(r() % 50);
        }
        std::vector<std::int32_t> sizes;
        for (int i = 0; i < 8; ++i)
            sizes.push_back(1 + any(random) % 900);
        for (int size : sizes) {
            Bytes buffer(std::size_t(size) * 2);
            std::int32_t a = decoded.sub->Decode(buffer.data(), std::int32_t(buffer.size()));
            std::int32_t b = skipped.sub->Skip(std::int32_t(buffer.size()));
            ASSERT_EQ(a, b) << "round " << round;
            ASSERT_EQ(fields(decoded.sub->mainSlot), fields(skipped.sub->mainSlot)) << "round " << round;
            ASSERT_EQ(fields(decoded.sub->transitionSlot), fields(skipped.sub->transitionSlot)) << "round " << round;
            ASSERT_EQ(fields(decoded.sub->fadeOutSlot), fields(skipped.sub->fadeOutSlot)) << "round " << round;
            ASSERT_EQ(decoded.sub->activeSlots, skipped.sub->activeSlots);
            ASSERT_EQ(decoded.sub->leadIn, skipped.sub->leadIn);
        }
        // After the skip, the output continues where decoding would be.
        if (skipped.sub->HasData()) {
            // Equal fields alone would miss a stale block buffer, so both rigs now decode and the
            // samples themselves are compared.
            std::vector<std::int16_t> x = decoded.Decode(300), y = skipped.Decode(300);
            EXPECT_EQ(x, y) << "round " << round;
        }
    }
}

TEST(NativeSubDecoder, SnapshotsTakeBackDeliveredOutput)
{
    AdpcmFixture ima = EncodeAdpcm(TestSignal(20000, 2), 2, false);
    AdpcmFixture ms = EncodeAdpcm(TestSignal(20000, 2), 2, true);
    std::vector<std::int16_t> signal = TestSignal(3000, 2);
    struct Kind {
        const char* name;
        std::uint16_t tag, block;
        SegmentSpec seg;
        const tymp::NativeFmtExtendedInfos* extension;
    };
    auto adpcmSeg = [](const AdpcmFixture& fx, bool isMs) {
        std::int32_t per = isMs ? tymp::AdpcmDecoder::MsFramesInBlock(fx.blockSize, 2)
                                : tymp::AdpcmDecoder::ImaFramesInBlock(fx.blockSize, 2);
        // Rounds down to whole blocks, so the frame count is exactly blocks times frames per
        // block.
        std::int32_t blocks = std::int32_t(fx.data.size()) / fx.blockSize;
        return SegmentSpec{Bytes(fx.data.begin(), fx.data.begin() + blocks * fx.blockSize),
                           std::uint32_t(blocks * per), {}};
    };
    const Kind kinds[] = {{"PCM", 1, 4, PcmSegment(signal, 2), nullptr},
                          {"IMA", 17, ima.blockSize, adpcmSeg(ima, false), nullptr},
                          {"MS", 2, ms.blockSize, adpcmSeg(ms, true), &ms.extension}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        NativeRig rig(k.tag, 2, k.block, {k.seg, k.seg}, k.extension);
        tymp::TympNativeSubDecoder& sub = *rig.sub;
        std::int32_t last = std::int32_t(k.seg.frames) - 1;
        rig.Start(sub.transitionSlot, 0, 4, last);
        // The snapshot is taken at frame 777, in the middle of this fade. The next 1234 frames
        // reach 2011 and so pass the end of the fade at 2000, which means a gain or fade count
        // restored wrongly would change the output.
        sub.transitionSlot.fadeLength = sub.transitionSlot.fadeFramesLeft = 2000;
        sub.transitionSlot.gain = cUnity;
        sub.transitionSlot.gainStep = -cUnity / 2000;
        rig.Start(sub.mainSlot, 1, 3, last, 2);
        rig.Decode(777);
        tymp::NativeSubDecoderState state(rig.playlists);
        sub.SaveState(state);
        std::vector<std::int16_t> first = rig.Decode(1234);
        sub.RestoreState(state);
        // After a restore, slots of the ADPCM kinds carry the refill mark and PCM slots do not.
        EXPECT_EQ(sub.mainSlot.refill, k.tag == 1 ? 0 : 1);
        std::vector<std::int16_t> again = rig.Decode(1234);
        EXPECT_EQ(first, again);
        // A fresh snapshot holds empty slots.
        tymp::NativeSubDecoderState empty(rig.playlists);
        EXPECT_EQ(empty.mainSlot.segment, -1);
        EXPECT_EQ(empty.fadeOutSlot.state, 2);
    }
}

TEST(NativeSubDecoder, HostileSetUpsEndSlotsCleanly)
{
    // Segment bytes past the end of the file, an end frame beyond the segment,
    // seeks outside the segment and formats that cannot be played.
    NativeRig rig(1, 1, 2, {PcmSegment(Ramp(50), 1)});
    // The record now claims far more than the 50 frames in the file. Together with the huge end
    // frame and play count below, the slot must still stop where the bytes run out, without
    // repeating.
    rig.containers.segments[0].size = 100000;
    rig.containers.segments[0].frames = 50000;
    rig.Start(rig.sub->mainSlot, 0, 3, 1 << 30, 1 << 30);
    std::vector<std::int16_t> out;
    for (int i = 0; i < 5 && rig.sub->HasData(); ++i) {
        std::vector<std::int16_t> part = rig.Decode(40);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(out, Ramp(50));
    EXPECT_FALSE(rig.sub->HasData());
    NativeSegmentSlot slot;
    slot.segment = 0;
    // One frame beyond the 50000 the record claims; the next seek names segment 7 where there is
    // only one.
    EXPECT_NE(rig.sub->SeekSegment(50001, slot), 0);
    slot.segment = 7;
    EXPECT_NE(rig.sub->SeekSegment(0, slot), 0);

    // A frame size of 0 marks a format that cannot be played. The rows are too many channels for
    // IMA, an IMA block too small for its header, too many channels for Microsoft ADPCM, and an
    // ordinary Microsoft format without its coefficient record, since no extension is passed.
    for (auto [tag, channels, block] : {std::tuple{17, 9, 256}, {17, 1, 2}, {2, 3, 256}, {2, 1, 256}}) {
        NativeRig bad(std::uint16_t(tag), std::uint16_t(channels), std::uint16_t(block), {PcmSegment(Ramp(50), 1)});
        EXPECT_EQ(bad.sub->FrameSize(), 0);
        Bytes buffer(64);
        EXPECT_EQ(bad.sub->Decode(buffer.data(), 64), 0);
    }
}

TEST(NativeSubDecoder, MusepackSegments)
{
    std::vector<std::int16_t> signal = TestSignal(8000, 2);
    Bytes coded = EncodeMusepack(signal, 2, 44100);
    ASSERT_FALSE(coded.empty()) << "mpcenc is needed";
    int channels = 0, rate = 0;
    std::vector<std::int16_t> reference = DecodeMusepackReference(coded, channels, rate);
    // The reference holds two samples for each stereo frame.
    std::int32_t frames = std::int32_t(reference.size() / 2);
    ASSERT_GT(frames, 3000);
    SegmentSpec seg{coded, std::uint32_t(frames), {0, 500, 1000, frames - 1}};
    NativeRig rig(2048, 2, 4, {seg, seg});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    ASSERT_EQ(sub.FrameSize(), 4);

    // The request is filled past the end frame before the slot ends.
    rig.Start(sub.mainSlot, 0, 4, 1000);
    EXPECT_EQ(rig.Decode(1500), Slice(reference, 2, 0, 1500));
    EXPECT_FALSE(sub.HasData());

    // A repeat starts again at the entry cue; a copied slot goes on from its source's frame.
    sub.Reset();
    rig.Start(sub.mainSlot, 1, 3, 1000, 2);
    // The first play alone fills all 1200 frames, running past the end frame of 1000. Only after
    // the request does the slot go back to the entry cue at 500, with one play left.
    EXPECT_EQ(rig.Decode(1200), Slice(reference, 2, 0, 1200));
    EXPECT_EQ(sub.mainSlot.frame, 500);
    EXPECT_EQ(sub.mainSlot.playsLeft, 1);
    EXPECT_EQ(rig.Decode(100), Slice(reference, 2, 500, 100));
    NativeSegmentSlot source = sub.mainSlot;
    // Only the copied slot's frame is changed, so the output from frame 2000 shows that CopySlot
    // repositions the decoder and does not merely copy fields.
    source.frame = 2000;
    sub.CopySlot(sub.mainSlot, source);
    EXPECT_EQ(rig.Decode(100), Slice(reference, 2, 2000, 100));

    // Skipping stops at the end frame.
    sub.Reset();
    rig.Start(sub.mainSlot, 0, 4, 1000);
    EXPECT_EQ(sub.Skip(4 * 700), 4 * 700);
    // Frames 0 to 1000 are 1001 in all; after 700 only 301 remain, at 4 bytes each. Unlike Decode
    // above, Skip does not run past the end frame.
    EXPECT_EQ(sub.Skip(4 * 700), 4 * 301);
    EXPECT_FALSE(sub.HasData());
}
