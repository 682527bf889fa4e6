/*
 * Loads small movies made of hand-written sound tags and checks what reaches the sound handler,
 * both while loading and when the tags of a frame are executed. SoundMovie puts a test's tags
 * between a header and an end tag and loads the result, while RecordingSoundHandler notes the
 * sounds and calls it is given. The handler has to exist before the movie is loaded, because
 * sounds are created during loading, and has to outlive it, because they are deleted with it.
 * ADPCM data is checked through a whole movie against an encoder's own result, and by calling the
 * expander directly with a few codes.
 */
#include "support/BytesStream.h"
#include "support/MovieSession.h"
#include "support/RecordingSoundHandler.h"
#include "support/SoundButtonTags.h"

#include "vantle/io/Stream.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/sound/SoundSample.h"
#include "vantle/sound/expandAdpcm.h"
#include "vantle/sound/start_sound_tag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::MovieSession;
using vantle_test::RecordingSoundHandler;
using vantle_test::SoundInfoRecord;
using vantle_test::SoundRecord;
using Calls = std::vector<std::string>;
using Lines = std::vector<vantle_test::CapturingHost::Line>;

namespace {

// A movie of frameCount frames whose tags write adds (with its ShowFrame
// tags), loaded in a session of its own.
struct SoundMovie
{
    // The session comes from its member initialiser and thus exists before this body runs. The
    // caller has to write as many ShowFrame tags as frameCount announces.
    SoundMovie(const std::function<void(BitWriter&)>& write, std::uint16_t frameCount = 1)
    {
        BitWriter out;
        vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, frameCount);
        write(out);
        vantle_test::writeTag(out, 0, {});
        movie = session->load(vantle_test::movieFile(out.bytes(), false));
    }
    // Dereferences the playlist directly, so it needs a movie that was loaded and a frame index
    // within it.
    const vantle::array<vantle::ExecuteTag*>& frame(int index) const { return *movie->getPlaylist(index); }

    std::unique_ptr<MovieSession> session = std::make_unique<MovieSession>();
    // Belongs to the session and must not be used after this object is gone. Tests let the whole
    // SoundMovie go out of scope to see what the movie's destruction does.
    vantle::MovieDefImpl* movie = nullptr;
};

std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // Copying the bytes avoids reading them through a pointer of another type and alignment. The
    // samples are taken in the machine's own byte order, and an odd last byte is dropped.
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A wave that moves enough for every code width to use its large codes.
std::vector<std::int16_t> wave(std::size_t count, std::size_t channels)
{
    // Samples are interleaved by channel. The channels run at different speeds, 0.01 and 0.04
    // radians per sample, so mixing them up would show in the result.
    std::vector<std::int16_t> samples(count * channels);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < channels; ++c)
            samples[i * channels + c] = std::int16_t(20000 * std::sin(double(i) * (0.01 + 0.03 * double(c))));
    return samples;
}

} // namespace

TEST(SoundTagsTest, WithoutAHandlerEverySoundTagIsReadAndDropped)
{
    SoundMovie m([](BitWriter& out) {
        vantle_test::writeDefineSound(out, SoundRecord{1, 3, 3, true, false, 2, {1, 2, 3, 4}});
        vantle_test::writeStartSound(out, 1, SoundInfoRecord{});
        // Sound 9 is not defined, but without a handler this leaves no log line either, unlike the
        // same case in StartSoundPlaysOrStopsItsSample.
        vantle_test::writeStartSound(out, 9, SoundInfoRecord{});
        vantle_test::writeSoundStreamHead(out, 18, 3, 3, false, 100);
        vantle_test::writeSoundStreamBlock(out, {1, 2, 3});
        vantle_test::writeShowFrame(out);
    });
    ASSERT_NE(m.movie, nullptr);
    EXPECT_EQ(m.movie->getSoundSample(1), nullptr);
    EXPECT_EQ(m.movie->getSoundStreamHandle(), -1);
    EXPECT_EQ(m.movie->getSoundStreamStartFrame(), -1);
    EXPECT_EQ(m.frame(0).size(), 0);
    EXPECT_TRUE(m.session->lines().empty());
}

TEST(SoundTagsTest, DefineSoundHandsTheDataOnWithItsFormatAndRate)
{
    struct Case
    {
        int format;
        int rateCode;
        bool sixteenBits;
        bool stereo;
        int handedFormat;
        int rate;
    };
    // The four rate codes select rates that double from one to the next, from 5512 to 44100.
    // Format 3 turns into 7 when its samples have 16 bits; the 8-bit case keeps 3.
    const Case cases[] = {
        {3, 0, true, false, 7, 5512},  // 16-bit uncompressed becomes native samples
        {3, 1, false, true, 3, 11025}, // 8-bit stays as it is
        {2, 2, true, true, 2, 22050},  // other formats are passed on
        {0, 3, true, false, 0, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Declared outside the inner block so that it is still there to record the deletion when
        // the movie is destroyed.
        RecordingSoundHandler sound;
        {
            const Bytes data = {1, 2, 3, 4, 5, 6};
            SoundMovie m([&](BitWriter& out) {
                vantle_test::writeDefineSound(out, SoundRecord{5, c.format, c.rateCode, c.sixteenBits, c.stereo, 3, data});
            });
            ASSERT_EQ(sound.sounds.size(), 1u);
            const RecordingSoundHandler::Sound& made = sound.sounds[0];
            EXPECT_EQ(made.data, data);
            EXPECT_EQ(made.sampleCount, 3);
            EXPECT_EQ(made.format, c.handedFormat);
            EXPECT_EQ(made.sampleRate, c.rate);
            EXPECT_EQ(made.stereo, c.stereo);
            vantle::SoundSample* sample = m.movie->getSoundSample(5);
            ASSERT_NE(sample, nullptr);
            EXPECT_EQ(sample->getHandle(), made.handle);
            EXPECT_TRUE(sample->is(vantle::CLASS_SOUND_SAMPLE));
            EXPECT_TRUE(sample->is(vantle::CLASS_CHARACTER_DEF));
        }
        // The sample deletes its sound with the movie.
        EXPECT_EQ(sound.calls, (Calls{"create 100", "delete 100"}));
    }
}

TEST(SoundTagsTest, AdpcmExpandsPacketByPacketForEveryCodeWidth)
{
    // A mono sound of 5000 samples is a packet of 4096 and one of 904, each
    // starting over with its own sample and index; stereo codes interleave.
    struct Case
    {
        int codeBits;
        bool stereo;
        std::size_t count;
    };
    // The counts leave remainders of 904, 4 and 1 after the first packet of 4096. With 4097 the
    // second packet holds nothing but its opening sample, with no codes after it.
    for (const Case& c : {Case{2, false, 5000}, Case{3, false, 5000}, Case{4, true, 4100}, Case{5, true, 4097}}) {
        SCOPED_TRACE(c.codeBits);
        const std::vector<std::int16_t> input = wave(c.count, c.stereo ? 2 : 1);
        std::vector<std::int16_t> expected;
        // The encoder also returns the samples a decoder should arrive at. ADPCM loses detail, so
        // the expanded data is compared with these and not with the input.
        const Bytes data = vantle_test::encodeAdpcm(input, c.stereo, c.codeBits, &expected);
        RecordingSoundHandler sound;
        SoundMovie m([&](BitWriter& out) {
            vantle_test::writeDefineSound(out, SoundRecord{2, 1, 3, true, c.stereo, std::uint32_t(c.count), data});
        });
        ASSERT_EQ(sound.sounds.size(), 1u);
        EXPECT_EQ(sound.sounds[0].format, 7);
        // Expanded samples have 16 bits, which makes 2 bytes per sample in mono and 4 in stereo.
        EXPECT_EQ(sound.sounds[0].data.size(), c.count * (c.stereo ? 4 : 2));
        EXPECT_EQ(samplesOf(sound.sounds[0].data), expected);
        // The packet's first sample is written unchanged.
        EXPECT_EQ(samplesOf(sound.sounds[0].data)[4096 * (c.stereo ? 2 : 1)], input[4096 * (c.stereo ? 2 : 1)]);
    }
}

TEST(SoundTagsTest, AdpcmCodesMoveTheSampleAndIndexAndClamp)
{
    auto expand = [](int codeBits, std::int16_t first, int index, std::vector<std::uint32_t> codes) {
        BitWriter out;
        // A packet opens with a signed 16-bit sample and a 6-bit step index; the codes follow
        // directly, without padding.
        out.writeSInt(first, 16);
        out.writeUInt(std::uint32_t(index), 6);
        for (std::uint32_t code : codes)
            out.writeUInt(code, codeBits);
        vantle_test::BytesStream in(out.bytes());
        // The opening sample counts as output too, so n codes give n + 1 samples.
        std::vector<std::int16_t> samples(codes.size() + 1);
        // At the largest step, 5-bit magnitude 15 moves the sample by (32767 * 31) >> 4 = 63486.
        // That takes 32767 down to -30719, and the next such code runs into the lower limit.
        vantle::expandAdpcm(&in.stream, codeBits, samples.data(), std::uint32_t(samples.size()), false);
        return samples;
    };
    // 2-bit code 3 (sign, magnitude 1) at index 0 subtracts (7 * 3) >> 1 = 10
    // and moves the index by 2, to the step of 9 (9 * 3 >> 1 = 13); code 0
    // at index 4 adds 11 >> 1 = 5.
    EXPECT_EQ(expand(2, 1000, 0, {3, 3, 0}), (std::vector<std::int16_t>{1000, 990, 977, 982}));
    // 5-bit magnitude 15 from index 63: the sample clamps high, the index
    // passes 88 and is clamped there, so the step is 32767; then it clamps low.
    EXPECT_EQ(expand(5, 30000, 63, {0x0f, 0x0f, 0x1f, 0x1f}),
        (std::vector<std::int16_t>{30000, 32767, 32767, -30719, -32768}));
}

TEST(SoundTagsTest, AdpcmCountsThatTheTagDoesNotHoldSkipTheSound)
{
    // 5000 samples declared, the data of 100.
    const Bytes data = vantle_test::encodeAdpcm(wave(100, 1), false, 4);
    // 5000 samples need 4998 codes besides the two packet openings, while the data has 99. The
    // second value is the largest a 32-bit count can hold, and its size in bytes no longer fits in
    // 32 bits.
    for (std::uint32_t count : {5000u, 0xffffffffu}) {
        RecordingSoundHandler sound;
        SoundMovie m([&](BitWriter& out) {
            vantle_test::writeDefineSound(out, SoundRecord{2, 1, 3, true, false, count, data});
        });
        EXPECT_TRUE(sound.sounds.empty());
        // The id stays undefined, so a later tag that starts sound 2 would find no sample.
        EXPECT_EQ(m.movie->getSoundSample(2), nullptr);
        EXPECT_EQ(m.session->lines(),
            (Lines{{1, "error: sound 2: " + std::to_string(count) + " ADPCM samples do not fit its tag\n"}}));
    }
}

TEST(SoundTagsTest, StartSoundPlaysOrStopsItsSample)
{
    RecordingSoundHandler sound;
    SoundInfoRecord looped;
    looped.loops = 3;
    looped.inPoint = 10;
    looped.outPoint = 20;
    looped.envelope = {{0, 1, 2}, {44100, 3, 4}};
    SoundInfoRecord stop;
    stop.stop = true;
    SoundMovie m([&](BitWriter& out) {
        vantle_test::writeDefineSound(out, SoundRecord{4, 3, 3, true, false, 1, {0, 0}});
        vantle_test::writeStartSound(out, 4, looped);
        vantle_test::writeStartSound(out, 4, SoundInfoRecord{});
        vantle_test::writeStartSound(out, 4, stop);
        vantle_test::writeStartSound(out, 8, SoundInfoRecord{});
        vantle_test::writeShowFrame(out);
    });
    // The undefined sound is reported while loading and gets no tag, so the frame holds three tags
    // for the four that were written.
    EXPECT_EQ(m.session->lines(), (Lines{{1, "start_sound_loader: sound_id 8 is not defined\n"}}));
    ASSERT_EQ(m.frame(0).size(), 3);
    const auto* first = static_cast<const vantle::start_sound_tag*>(m.frame(0)[0]);
    EXPECT_EQ(first->getInfo().envelope.size(), 2);
    EXPECT_EQ(first->getInfo().envelope[1].position, 44100u);
    EXPECT_EQ(first->getInfo().envelope[1].rightLevel, 4);
    // Drops the creation call made during loading, leaving what execution causes.
    sound.calls.clear();
    for (vantle::ExecuteTag* tag : m.frame(0)) {
        tag->execute(nullptr);
        tag->executeState(nullptr); // seeking through the frame plays nothing
    }
    // The numbers are the sound's handle and, for a play, its loop count: 3 from the first record,
    // 0 from the default one. The stop record ends the sound instead of playing it.
    EXPECT_EQ(sound.calls, (Calls{"play 100 3", "play 100 0", "stop 100"}));
}

TEST(SoundTagsTest, StreamBlocksFollowTheirHead)
{
    RecordingSoundHandler sound;
    {
        SoundMovie m(
            [](BitWriter& out) {
                // A block before any head does nothing.
                vantle_test::writeSoundStreamBlock(out, {9, 9});
                vantle_test::writeShowFrame(out);
                // The head creates the stream sound at once, with 576 as its sample count and no
                // data; the blocks append to it later.
                vantle_test::writeSoundStreamHead(out, 45, 2, 2, true, 576);
                vantle_test::writeShowFrame(out);
                // The first block fixes the start frame; MP3 blocks open
                // with a sample count and a seek.
                vantle_test::writeSoundStreamBlock(out, {1, 0, 2, 0, 5, 6, 7});
                vantle_test::writeShowFrame(out);
                // This block holds just the four opening bytes. With them removed nothing is left,
                // so no append is expected for it.
                vantle_test::writeSoundStreamBlock(out, {1, 0, 2, 0});
                vantle_test::writeSoundStreamBlock(out, {1, 0, 2, 0, 8});
                vantle_test::writeShowFrame(out);
            },
            4);
        EXPECT_EQ(m.movie->getSoundStreamHandle(), 100);
        // Frames count from zero. The head stands in frame 1 and the first block after it in frame
        // 2, so the start is where data begins and not where the stream is declared.
        EXPECT_EQ(m.movie->getSoundStreamStartFrame(), 2);
        ASSERT_EQ(sound.sounds.size(), 1u);
        EXPECT_TRUE(sound.sounds[0].data.empty());
        EXPECT_EQ(sound.sounds[0].sampleCount, 576);
        EXPECT_EQ(sound.sounds[0].format, 2);
        EXPECT_EQ(sound.sounds[0].sampleRate, 22050);
        EXPECT_TRUE(sound.sounds[0].stereo);
        EXPECT_EQ(sound.appended, (Bytes{5, 6, 7, 8}));
        EXPECT_EQ(sound.calls, (Calls{"create 100", "append 100 3", "append 100 1"}));
        // Cleared inside the block so that the check after it sees the deletion alone.
        sound.calls.clear();
    }
    // The definition deletes its stream sound.
    EXPECT_EQ(sound.calls, (Calls{"delete 100"}));
}

TEST(SoundTagsTest, AnUnusableHandlerGetsNoStream)
{
    RecordingSoundHandler sound;
    // Set before the movie is loaded, since the stream head consults the handler during loading.
    sound.usable = false;
    SoundMovie m([](BitWriter& out) {
        vantle_test::writeSoundStreamHead(out, 18, 3, 3, false, 100);
        vantle_test::writeSoundStreamBlock(out, {1, 2});
        vantle_test::writeShowFrame(out);
    });
    EXPECT_EQ(m.movie->getSoundStreamHandle(), -1);
    // No sound was created, and the block that follows found no stream to append to.
    EXPECT_TRUE(sound.calls.empty());
}
