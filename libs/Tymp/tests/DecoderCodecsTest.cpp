/*
 * Tests the Vorbis and Musepack decoders against reference decoders that are given the same
 * encoded bytes. A signal is encoded in memory, wrapped in a stream and decoded through a cursor;
 * the samples must be equal, or close where two implementations round differently or channels are
 * mixed. Further tests cover looping and seeking, the callbacks through which the codec libraries
 * read, cut or forged streams, and the memory taken while a stream is set up.
 */
#include "tymp_decoder_mpc8.h"
#include "tymp_decoder_stb_vorbis.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif

using namespace tymp;

// libvorbisenc (Debian's, used as shipped) leaks a block of its 5.1 setup when
// it encodes the six-channel fixtures; our own code stays under the leak checker.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this function by its name and reads one pattern a line; a leak is
    // ignored when a frame of its allocation stack matches, here through the library's file name.
    return "leak:libvorbisenc.so\n";
}

namespace {

// Owns a decoder, the bytes it reads and the cursors made from it, so a test can ask for several
// cursors and clean up nothing itself.
struct CodecFixture {
    CodecFixture(DecoderInterface* made, Bytes file) : bytes(std::move(file)), stream(bytes), decoder(made) {}
    // The cursors go first, since it takes the decoder to destroy them.
    ~CodecFixture()
    {
        for (DecoderCursorInterface* c : cursors)
            decoder->DestroyCursor(c);
        TympDelete(decoder);
    }
    // The result is null for an empty stream. It is stored even then, so DestroyCursor is also
    // called with null.
    DecoderCursorInterface* NewCursor()
    {
        DecoderCursorInterface* c = decoder->CreateNewCursor(stream.NewCursor());
        cursors.push_back(c);
        return c;
    }
    // Must stay declared before stream, which is built over this member and not over the
    // constructor's argument, whose content has been moved away.
    Bytes bytes;
    MemoryStream stream;
    DecoderInterface* decoder;
    std::vector<DecoderCursorInterface*> cursors;
};

// Cuts n down to the size, so asking for more than there is gives the whole vector.
std::vector<std::int16_t> Prefix(const std::vector<std::int16_t>& s, std::size_t n)
{
    return std::vector<std::int16_t>(s.begin(), s.begin() + long(std::min(n, s.size())));
}

// The wrapper must not change what stb_vorbis gives, so the samples are compared for equality. The
// same decoder object is used three ways: for the parameters, for a whole decode and for a cursor
// read in pieces.
TEST(TympVorbis, DecodesAsStbVorbisDoes)
{
    struct Case {
        int channels, rate, frames;
    };
    for (Case c : {Case{1, 22050, 2205}, Case{2, 44100, 132300}}) {
        SCOPED_TRACE(c.channels);
        Bytes file = EncodeVorbis(TestSignal(c.frames, c.channels), c.channels, c.rate);
        ASSERT_FALSE(file.empty());
        int channels = 0, rate = 0;
        std::vector<std::int16_t> reference = DecodeVorbisReference(file, channels, rate);
        // Makes sure that the reference has the full length, so that two equally short results
        // cannot pass.
        ASSERT_EQ(reference.size(), std::size_t(c.frames) * std::size_t(c.channels));

        CodecFixture vorbis(DecoderStbVorbisFactory(nullptr), file);
        EXPECT_EQ(vorbis.decoder->GetDecoderType(), 2);
        EXPECT_EQ(vorbis.decoder->GetDecoderParams(), nullptr);
        TrackParams params = LoadTrackParams(vorbis.decoder, vorbis.stream.Stream());
        EXPECT_EQ(params.channels, c.channels);
        EXPECT_EQ(params.sampleRate, c.rate);
        EXPECT_EQ(params.bitsPerSample, 16);
        EXPECT_EQ(params.sampleFrames, c.frames);
        EXPECT_EQ(BytesToSamples(LoadAndDecode(vorbis.decoder, vorbis.stream.Stream())), reference);
        EXPECT_EQ(BytesToSamples(DecodeAll(vorbis.NewCursor(), 5, 3001)), reference);
    }
}

// Mono and stereo streams decode as libvorbisfile decodes them, within a step
// of rounding.
TEST(TympVorbis, MonoAndStereoMatchLibvorbis)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        Bytes file = EncodeVorbis(TestSignal(4800, channels), channels, 48000);
        ASSERT_FALSE(file.empty());
        int referenceChannels = 0;
        const std::vector<std::int16_t> reference = DecodeVorbisWithLibvorbis(file, referenceChannels);
        ASSERT_EQ(referenceChannels, channels);
        CodecFixture vorbis(DecoderStbVorbisFactory(nullptr), file);
        DecoderCursorInterface* cursor = vorbis.NewCursor();
        ASSERT_EQ(cursor->GetTrackParams().channels, channels);
        const std::vector<std::int16_t> decoded = BytesToSamples(DecodeAll(cursor, 3, 4001));
        // Has to hold before the loop, which uses one index for both vectors.
        ASSERT_EQ(decoded.size(), reference.size());
        int largest = 0;
        for (std::size_t i = 0; i < decoded.size(); ++i)
            largest = std::max(largest, std::abs(int(decoded[i]) - int(reference[i])));
        EXPECT_LE(largest, 1);
    }
}

// Streams of 3 to 8 channels (5.1 among them, whose five main channels share
// one residue) play in stereo: each channel, alone in a stream, comes out as
// libvorbisfile decodes it, scaled, on the side its place in the Vorbis order
// gives (centres on both sides alike); the low-frequency channel is left out.
TEST(TympVorbis, MoreThanTwoChannelsAreMixedDownToStereo)
{
    // L and R: one side; C and B (rear centre): both; l and r: the surrounds
    // of each side; F: low frequencies.
    const char* const orders[] = {"LCR", "LRlr", "LCRlr", "LCRlrF", "LCRlrBF", "LCRlrlrF"};
    const std::vector<std::int16_t> signal = TestSignal(2400, 1);
    // Lights one channel at a time, which makes 3 + 4 + 5 + 6 + 7 + 8 = 33 streams. With the
    // others silent, whatever comes out on a side must stem from the lit channel.
    for (int channels = 3; channels <= 8; ++channels) {
        for (int lit = 0; lit < channels; ++lit) {
            SCOPED_TRACE(testing::Message() << channels << " channels, channel " << lit);
            // Interleaved and zero at first; the loop fills one sample in each frame. With 6
            // channels and lit = 2, frame 10 is written at 62.
            std::vector<std::int16_t> samples(signal.size() * std::size_t(channels), 0);
            for (std::size_t f = 0; f < signal.size(); ++f)
                samples[f * std::size_t(channels) + std::size_t(lit)] = signal[f];
            const Bytes file = EncodeVorbis(samples, channels, 48000);
            ASSERT_FALSE(file.empty());
            int referenceChannels = 0;
            // Taken from the encoded file and not from the signal, so that the loss from encoding
            // appears on both sides of the comparison.
            const std::vector<std::int16_t> reference = DecodeVorbisWithLibvorbis(file, referenceChannels);
            ASSERT_EQ(referenceChannels, channels);
            const std::size_t frames = reference.size() / std::size_t(channels);

            CodecFixture vorbis(DecoderStbVorbisFactory(nullptr), file);
            DecoderCursorInterface* cursor = vorbis.NewCursor();
            ASSERT_EQ(cursor->GetTrackParams().channels, 2);
            ASSERT_EQ(std::size_t(cursor->GetTrackParams().sampleFrames), frames);
            const std::vector<std::int16_t> stereo = BytesToSamples(DecodeAll(cursor, 3, 4001));
            ASSERT_EQ(stereo.size(), frames * 2);
            // Once for each channel count is enough, since the restart does not depend on which
            // channel is lit.
            if (lit == 0) {
                // A restart from part-way gives the same frames again.
                DecoderCursorInterface* again = vorbis.NewCursor();
                std::vector<std::int16_t> some(500);
                // 1000 bytes are 250 stereo frames, so the cursor stands well inside the stream
                // before it is sent back.
                ASSERT_EQ(again->Decode(some.data(), 1000), 1000);
                ASSERT_EQ(again->Seek(0), 0);
                EXPECT_EQ(BytesToSamples(DecodeAll(again, 5, 777)), stereo);
            }

            // Each side as a multiple of the channel: the gain, and what is
            // left over, against the channel's own level.
            double power = 0.0;
            // The gain is the least-squares fit, sum(in * out) / sum(in * in). If the channel
            // holds 100 and -200 and the side 50 and -100, that is 25000 / 50000 = 0.5, and
            // nothing is left over.
            double gains[2] = {0.0, 0.0};
            for (std::size_t f = 0; f < frames; ++f) {
                const double in = reference[f * std::size_t(channels) + std::size_t(lit)];
                power += in * in;
                gains[0] += in * stereo[2 * f];
                gains[1] += in * stereo[2 * f + 1];
            }
            // Guards the division below and shows that the lit channel really carried a signal
            // through the encoder.
            ASSERT_GT(power, 0.0);
            double rest[2] = {0.0, 0.0};
            for (int side = 0; side < 2; ++side) {
                gains[side] /= power;
                for (std::size_t f = 0; f < frames; ++f) {
                    const double in = reference[f * std::size_t(channels) + std::size_t(lit)];
                    const double off = stereo[2 * f + std::size_t(side)] - gains[side] * in;
                    rest[side] += off * off;
                }
                // An energy of 1e-4 of the channel's is an amplitude of one hundredth. It leaves
                // room for rounding but not for a second source or a shift in time.
                EXPECT_LT(rest[side], power * 1e-4) << "side " << side << " is not the channel scaled";
            }
            // The first string is for 3 channels, hence the offset. Six channels with lit = 5 give
            // 'F', which is on neither side, so both gains must be close to 0.
            const char place = orders[channels - 3][lit];
            const bool left = place == 'L' || place == 'l' || place == 'C' || place == 'B';
            const bool right = place == 'R' || place == 'r' || place == 'C' || place == 'B';
            EXPECT_EQ(gains[0] > 0.05, left) << gains[0];
            EXPECT_EQ(gains[1] > 0.05, right) << gains[1];
            // A channel that belongs to a side must come out below its own level; one that does
            // not may leak by less than a hundredth.
            EXPECT_LT(std::abs(gains[0]), left ? 1.0 : 0.01);
            EXPECT_LT(std::abs(gains[1]), right ? 1.0 : 0.01);
            if (left && right) {
                EXPECT_NEAR(gains[0], gains[1], 1e-3);
            }
        }
    }
}

// Reads the same bytes from disk through the C file stream, so the codec's reads and seeks are
// tried on a real file and not only in memory.
TEST(TympVorbis, ReadsThroughAFileStreamToo)
{
    AudioFolders folders;
    Bytes file = EncodeVorbis(TestSignal(4000, 2), 2, 22050);
    folders.WriteData("music.ogg", std::string(file.begin(), file.end()));
    int channels = 0, rate = 0;
    std::vector<std::int16_t> reference = DecodeVorbisReference(file, channels, rate);
    StreamInterface* stream = StreamCFileFactory(const_cast<char*>("music.ogg"));
    DecoderInterface* decoder = DecoderStbVorbisFactory(nullptr);
    EXPECT_EQ(BytesToSamples(LoadAndDecode(decoder, stream)), reference);
    // Both objects come from factories and belong to the test; the decoder goes before the stream
    // it read from.
    TympDelete(decoder);
    TympDelete(stream);
}

TEST(TympVorbis, LoopsRewindsAndEnds)
{
    Bytes file = EncodeVorbis(TestSignal(3000, 1), 1, 22050);
    int channels = 0, rate = 0;
    std::vector<std::int16_t> reference = DecodeVorbisReference(file, channels, rate);
    CodecFixture vorbis(DecoderStbVorbisFactory(nullptr), file);
    DecoderCursorInterface* cursor = vorbis.NewCursor();
    // The stream is mono, so 2000 samples are 2000 frames or 4000 bytes, and the first request
    // leaves 1000 of the 3000 frames.
    std::vector<std::int16_t> out(2000);

    ASSERT_EQ(cursor->Decode(out.data(), 2000 * 2), 4000);
    EXPECT_EQ(cursor->Seek(1), -1); // only the start
    cursor->SetLoop(true);
    // The end falls inside the request: the tail alone, then the start again.
    std::int32_t tail = cursor->Decode(out.data(), 2000 * 2);
    // The call returns short at the end of the stream even with looping on. A caller that needs a
    // full buffer has to ask again, and that call begins at frame 0.
    ASSERT_EQ(tail, 1000 * 2);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 1000),
              std::vector<std::int16_t>(reference.begin() + 2000, reference.end()));
    ASSERT_EQ(cursor->Decode(out.data(), 500 * 2), 1000);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 500), Prefix(reference, 500));
    EXPECT_TRUE(cursor->HasData());

    cursor->SetLoop(false);
    std::vector<std::int16_t> rest(3000);
    // 500 frames were read after the loop, so 2500 are left although 3000 were asked for.
    ASSERT_EQ(cursor->Decode(rest.data(), 3000 * 2), 2500 * 2); // frames 500 to the end
    EXPECT_FALSE(cursor->HasData());
    EXPECT_EQ(cursor->Decode(out.data(), 2000 * 2), 0); // once more: the end flag
    // With looping off, Rewind does not bring the data back: HasData still answers false.
    cursor->Rewind();
    EXPECT_FALSE(cursor->HasData());
}

// The adapters give stb_vorbis an interface in the style of C files over a stream cursor. Without
// a cursor they answer -1, or 0 items for a block read, as the C functions do on failure.
TEST(TympVorbis, AdaptersAndDamagedStreams)
{
    EXPECT_EQ(DecoderStbVorbisCursor::ReadByte(nullptr), -1);
    EXPECT_EQ(DecoderStbVorbisCursor::ReadBlock(nullptr, 1, 4, nullptr), 0u);
    EXPECT_EQ(DecoderStbVorbisCursor::Tell(nullptr), -1);
    EXPECT_EQ(DecoderStbVorbisCursor::SeekStream(nullptr, 0, 0), -1);
    Bytes two{0xFF, 7};
    MemoryStream bytes(two);
    StreamCursorInterface* c = bytes.NewCursor();
    // The byte 0xFF must arrive as 255. If it were widened with its sign it would be -1, which
    // means the end of the stream.
    EXPECT_EQ(DecoderStbVorbisCursor::ReadByte(c), 255);
    EXPECT_EQ(DecoderStbVorbisCursor::ReadByte(c), 7);
    EXPECT_EQ(DecoderStbVorbisCursor::ReadByte(c), -1);
    // One byte back from the end of two is position 1. The seek must also work after a read has
    // run into the end.
    EXPECT_EQ(DecoderStbVorbisCursor::SeekStream(c, -1, SEEK_END), 0);
    EXPECT_EQ(DecoderStbVorbisCursor::Tell(c), 1);
    EXPECT_EQ(DecoderStbVorbisCursor::Close(c), 0);

    // Comment counts that the comment header cannot hold are refused before
    // stb_vorbis sizes its tables from them (it crashes when that allocation fails).
    for (std::int64_t count : {std::int64_t(0x7FFFFFFF), std::int64_t(0xFFFFFFFF), std::int64_t(100)}) {
        // A refused stream still gives a cursor, and a channel count of 0 is how the refusal
        // shows.
        CodecFixture damaged(DecoderStbVorbisFactory(nullptr), EncodeVorbis(TestSignal(3000, 1), 1, 22050, count));
        EXPECT_EQ(damaged.NewCursor()->GetTrackParams().channels, 0) << count;
    }
    // A count of 0 is legal, so the check must not turn it away along with the false ones.
    CodecFixture noComments(DecoderStbVorbisFactory(nullptr), EncodeVorbis(TestSignal(3000, 1), 1, 22050, 0));
    EXPECT_EQ(noComments.NewCursor()->GetTrackParams().channels, 1);

    Bytes file = EncodeVorbis(TestSignal(6000, 2), 2, 22050);
    // 30 bytes end inside the first page, whose header alone takes 28; half of the file ends amid
    // the audio, and 7 bytes less than the whole damages only the last page.
    for (std::size_t keep : {std::size_t(0), std::size_t(30), file.size() / 2, file.size() - 7}) {
        CodecFixture cut(DecoderStbVorbisFactory(nullptr), Bytes(file.begin(), file.begin() + long(keep)));
        DecoderCursorInterface* cursor = cut.NewCursor();
        if (!cursor)
            continue; // an empty stream gives no stream cursor
        Bytes all = DecodeAll(cursor);
        // Only an upper bound, since the cut decides how much can be decoded: 6000 stereo frames
        // of 4 bytes.
        EXPECT_LE(all.size(), std::size_t(6000 * 4)) << keep;
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The conditions are nested because a preprocessor without __has_feature cannot parse its call,
// even behind a defined() in the same line.
#define TYMP_TESTS_SEE_ALLOCATIONS 1
#endif
#endif

#ifdef TYMP_TESTS_SEE_ALLOCATIONS
namespace {
// Both are atomic because the hook runs in whichever thread allocates.
std::atomic<bool> g_noting{false};
std::atomic<std::size_t> g_largestAllocation{0};
// Keeps the largest size seen. A failed exchange loads the current value into seen: with size 500,
// seen 100 and another thread storing 800, seen becomes 800 and the loop ends. The function must
// not allocate, or it would call itself.
void NoteAllocation(const volatile void*, std::size_t size)
{
    if (!g_noting)
        return;
    std::size_t seen = g_largestAllocation.load();
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
// The hooks are installed as a pair, and there is nothing to note when memory is freed.
void NoteFree(const volatile void*) {}
}
#endif

TEST(TympVorbis, SetupMemoryIsBounded)
{
#ifndef TYMP_TESTS_SEE_ALLOCATIONS
    GTEST_SKIP() << "needs the sanitizer's allocation hooks";
#else
    // A setup header whose first codebook declares 2^24 - 1 sparse entries: its
    // tables would take tens of megabytes (and 255 more such codebooks may follow).
    const Bytes hostileSetup{0x05, 'v', 'o', 'r', 'b', 'i', 's', 0xFF, 0x42, 0x43, 0x56, 0x01, 0x00,
                             0xFF, 0xFF, 0xFF, 0x02};
    // The hooks stay installed (they cannot be removed); they note only while asked.
    static const int hooks = __sanitizer_install_malloc_and_free_hooks(&NoteAllocation, &NoteFree);
    // The installer returns 0 when it could not add the pair; without this check the test would
    // pass having measured nothing.
    ASSERT_NE(hooks, 0);
    CodecFixture hostile(DecoderStbVorbisFactory(nullptr),
                         EncodeVorbis(TestSignal(3000, 1), 1, 22050, -1, hostileSetup));
    // Set back after the fixture has encoded its file, and noted only while the cursor is made, so
    // that the encoder's own memory does not count.
    g_largestAllocation = 0;
    g_noting = true;
    EXPECT_EQ(hostile.NewCursor()->GetTrackParams().channels, 0);
    g_noting = false;
    // Limits the largest single allocation to 4 MiB, not the sum of them.
    EXPECT_LE(g_largestAllocation.load(), std::size_t(4) << 20);

    // Real streams fit. (More than two channels are left out: libvorbisenc leaks
    // a block of its set-up for them, which the leak checker reports.)
    CodecFixture wide(DecoderStbVorbisFactory(nullptr), EncodeVorbis(TestSignal(4800, 2), 2, 48000));
    DecoderCursorInterface* cursor = wide.NewCursor();
    EXPECT_EQ(cursor->GetTrackParams().channels, 2);
    // A setup that fits the limit must also decode to its end: 4800 frames of 2 channels and 2
    // bytes are 19200 bytes.
    EXPECT_EQ(DecodeAll(cursor).size(), std::size_t(4800 * 2 * 2));
#endif
}

// Compares with libmpcdec sample by sample in three ways, as the Vorbis test does: parameters,
// whole decode and a cursor read in pieces.
TEST(TympMusepack, DecodesAsLibmpcdecDoes)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        Bytes file = EncodeMusepack(TestSignal(44100, channels), channels, 44100);
        ASSERT_FALSE(file.empty()) << "mpcenc (musepack-tools) is needed to make the fixtures";
        int refChannels = 0, rate = 0;
        std::vector<std::int16_t> reference = DecodeMusepackReference(file, refChannels, rate);
        ASSERT_FALSE(reference.empty());

        CodecFixture mpc(DecoderMPC8Factory(nullptr), file);
        EXPECT_EQ(mpc.decoder->GetDecoderType(), 3);
        TrackParams params = LoadTrackParams(mpc.decoder, mpc.stream.Stream());
        EXPECT_EQ(params.channels, channels);
        EXPECT_EQ(params.sampleRate, 44100);
        EXPECT_EQ(params.bitsPerSample, 16);
        // The reference is interleaved, so its size is the number of frames times the channels.
        EXPECT_EQ(std::size_t(params.sampleFrames) * std::size_t(channels), reference.size());
        EXPECT_EQ(BytesToSamples(LoadAndDecode(mpc.decoder, mpc.stream.Stream())), reference);
        EXPECT_EQ(BytesToSamples(DecodeAll(mpc.NewCursor(), 9, 7001)), reference);
    }
}

TEST(TympMusepack, RateOverrideAndItsLoss)
{
    Bytes file = EncodeMusepack(TestSignal(8000, 1), 1, 44100);
    ASSERT_FALSE(file.empty());
    struct Case {
        const int* parameter;
        int rate;
    };
    const int override22050 = 22050, zero = 0, negative = -5;
    // Only a positive number replaces the rate from the file; zero, a negative number and no
    // parameter at all leave it at 44100.
    for (Case c : {Case{&override22050, 22050}, Case{&zero, 44100}, Case{&negative, 44100}, Case{nullptr, 44100}}) {
        CodecFixture mpc(DecoderMPC8Factory(const_cast<int*>(c.parameter)), file);
        EXPECT_EQ(LoadTrackParams(mpc.decoder, mpc.stream.Stream()).sampleRate, c.rate);
        EXPECT_EQ(mpc.decoder->GetDecoderParams(), nullptr);
        // The engine's conversion to memory re-creates the decoder from its
        // parameters: the override is lost.
        DecoderInterface* again = DecoderMPC8Factory(mpc.decoder->GetDecoderParams());
        EXPECT_EQ(LoadTrackParams(again, mpc.stream.Stream()).sampleRate, 44100);
        TympDelete(again);
    }
}

// Samples are scaled by 32768, cut towards zero and held to the 16-bit range. 0.5 gives 16384 and
// 1.0 would give 32768, so it becomes 32767; 0.00002 gives about 0.66, which rounding would turn
// into 1. NaN needs its own answer, because converting it to an integer is undefined.
TEST(TympMusepack, SampleConversion)
{
    struct Case {
        float in;
        std::int16_t out;
    };
    for (Case c : {Case{1.0f, 32767}, Case{-1.0f, -32768}, Case{0.5f, 16384}, Case{-0.5f, -16384},
                   Case{0.00002f, 0}, Case{-0.00002f, 0}, Case{2.0f, 32767}, Case{-3.0f, -32768},
                   Case{std::nanf(""), 0}, Case{-std::nanf(""), 0}, Case{INFINITY, 32767}, Case{-INFINITY, -32768}})
        EXPECT_EQ(DecoderMPC8Cursor::ToSample(c.in), c.out) << c.in;
}

TEST(TympMusepack, LoopsAcrossTheEndAndSeeks)
{
    Bytes file = EncodeMusepack(TestSignal(6000, 2), 2, 44100);
    ASSERT_FALSE(file.empty());
    int channels = 0, rate = 0;
    std::vector<std::int16_t> reference = DecodeMusepackReference(file, channels, rate);
    const std::size_t frames = reference.size() / 2;
    CodecFixture mpc(DecoderMPC8Factory(nullptr), file);
    DecoderCursorInterface* cursor = mpc.NewCursor();

    // Leaves 100 frames before the end, so the request for 300 has to cross it.
    ASSERT_EQ(cursor->Seek(std::int32_t(frames - 100)), 0);
    cursor->SetLoop(true);
    std::vector<std::int16_t> out(2 * 300);
    // The request is filled across the end, where the Vorbis cursor returns short: 100 frames or
    // 200 samples of tail, then 200 frames or 400 samples from the start.
    ASSERT_EQ(cursor->Decode(out.data(), 300 * 4), 300 * 4);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 200),
              std::vector<std::int16_t>(reference.end() - 200, reference.end()));
    EXPECT_EQ(std::vector<std::int16_t>(out.begin() + 200, out.end()), Prefix(reference, 400));

    cursor->SetLoop(false);
    // A position past the end is accepted and taken as the end, so the call still returns 0.
    EXPECT_EQ(cursor->Seek(std::int32_t(frames + 50)), 0); // to the end
    EXPECT_FALSE(cursor->HasData());
    EXPECT_EQ(cursor->Decode(out.data(), 300 * 4), 0);
    // Seeking back clears the end, and the cursor can be read again.
    EXPECT_EQ(cursor->Seek(0), 0);
    EXPECT_TRUE(cursor->HasData());
}

TEST(TympMusepack, ReaderAndDamagedStreams)
{
    Bytes file = EncodeMusepack(TestSignal(5000, 2), 2, 44100);
    ASSERT_FALSE(file.empty());
    MemoryStream stream(file);
    StreamCursorInterface* c = stream.NewCursor();
    // The callbacks find the stream cursor in data, the one field set here; the test calls the
    // functions directly, so the others can stay zero.
    mpc_reader reader{};
    reader.data = c;
    EXPECT_EQ(DecoderMPC8Cursor::ReaderGetSize(&reader), std::int32_t(file.size()));
    EXPECT_EQ(DecoderMPC8Cursor::ReaderTell(&reader), 0); // measuring the size moves nothing
    EXPECT_TRUE(DecoderMPC8Cursor::ReaderSeek(&reader, 10));
    // One past the size is refused here, although the decoder's own Seek above accepts positions
    // past the end.
    EXPECT_FALSE(DecoderMPC8Cursor::ReaderSeek(&reader, std::int32_t(file.size()) + 1));
    EXPECT_TRUE(DecoderMPC8Cursor::ReaderCanSeek(&reader));
    // Without a cursor the callbacks must report failure or 0 and not follow the null pointer.
    mpc_reader none{};
    EXPECT_EQ(DecoderMPC8Cursor::ReaderRead(&none, nullptr, 4), 0);
    EXPECT_FALSE(DecoderMPC8Cursor::ReaderSeek(&none, 0));
    EXPECT_EQ(DecoderMPC8Cursor::ReaderGetSize(&none), 0);

    // The cuts fall inside the 4-byte signature, near the start, halfway and just before the end.
    for (std::size_t keep : {std::size_t(3), std::size_t(40), file.size() / 2, file.size() - 5}) {
        CodecFixture cut(DecoderMPC8Factory(nullptr), Bytes(file.begin(), file.begin() + long(keep)));
        DecoderCursorInterface* cursor = cut.NewCursor();
        Bytes all = DecodeAll(cursor);
        // A Musepack frame decodes to 1152 samples a channel, and the bound allows one such frame
        // beyond the 5000: 20000 + 4608 = 24608 bytes.
        EXPECT_LE(all.size(), std::size_t(5000 * 4 + 1152 * 4)) << keep;
    }
    // A well-formed file of another kind: the cursor is made, but its channel count stays 0, as
    // for a refused Vorbis stream.
    Bytes wav = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", Bytes(100, 0))});
    CodecFixture notMpc(DecoderMPC8Factory(nullptr), wav);
    EXPECT_EQ(notMpc.NewCursor()->GetTrackParams().channels, 0);
}

}
