/*
 * These tests build small WAV files in memory, run them through the decoder made by
 * DecoderMSWavFactory, and compare the output with the samples put in or with what libsndfile
 * decodes from the same bytes. A decoder makes cursors over stream cursors; the first cursor has
 * the header read, and later ones from the same decoder reuse it. The groups cover header reading
 * and refusal, PCM framing and looping, and ADPCM blocks with their "fact" count. Cursors go back
 * to their decoder through DestroyCursor before the decoder itself is deleted.
 */
#include "tymp_decoder_interface.h"
#include "tymp_decoder_mswav.h"

#include "DecoderTestSupport.h"
#include "SndfileSupport.h"

#include <gtest/gtest.h>

using namespace tymp;

namespace {

// An owned MS WAV decoder and a memory stream over a file's bytes.
struct WavFixture {
    // The stream is built over the member, not the parameter, which has been moved from by then.
    explicit WavFixture(Bytes file) : bytes(std::move(file)), stream(bytes) { decoder = DecoderMSWavFactory(nullptr); }
    ~WavFixture()
    {
        // Cursors are handed back to the decoder that made them, so this loop has to finish before
        // the decoder is deleted.
        for (DecoderCursorInterface* c : cursors)
            decoder->DestroyCursor(c);
        TympDelete(decoder);
    }
    // Cursors made here belong to the fixture and are destroyed with it. A test that calls
    // CreateNewCursor itself must either push the result into cursors or destroy it by hand, but
    // not both.
    DecoderCursorInterface* NewCursor()
    {
        DecoderCursorInterface* c = decoder->CreateNewCursor(stream.NewCursor());
        cursors.push_back(c);
        return c;
    }
    // Members are initialized in declaration order, so bytes must stay ahead of stream, which is
    // constructed from it.
    Bytes bytes;
    MemoryStream stream;
    DecoderInterface* decoder;
    std::vector<DecoderCursorInterface*> cursors;
};

Bytes Pcm16(int frames, int channels, unsigned seed = 3)
{
    return SamplesToBytes(TestSignal(frames, channels, seed));
}

TEST(TympWavHeader, ReadsChunksPastOddSizesAndExtras)
{
    Bytes first = Pcm16(10, 2);
    // A different seed from the first chunk's gives this one its own samples, so playing the wrong
    // chunk shows up in the comparison.
    Bytes second = Pcm16(7, 2, 9);
    Bytes odd{1, 2, 3};
    Bytes longFact = FactBody(999);
    // Extra bytes behind the frame count: the reader has to take the count and then step over the
    // rest by the chunk's size, or it would look for the next chunk in the wrong place.
    longFact.insert(longFact.end(), {9, 9, 9, 9, 9});
    WavFixture wav(Riff({Chunk("LIST", odd), Chunk("fmt ", FmtBody(1, 2, 44100, 4, 16)), Chunk("fact", longFact),
                         Chunk("data", first), Chunk("junk", Bytes(5, 0)), Chunk("data", second)}));
    EXPECT_EQ(wav.decoder->GetDecoderType(), 1);
    EXPECT_EQ(wav.decoder->GetDecoderParams(), nullptr);

    // The reader leaves the stream where it found it.
    WaveHeaderInfo header;
    StreamCursorInterface* probe = wav.stream.NewCursor();
    // Starting at 5 rather than 0 shows two things: the header is found from the start of the
    // stream wherever the cursor stands, and the old position is put back afterwards.
    ASSERT_EQ(probe->Seek(5, 0), 0);
    ASSERT_TRUE(ParseWaveHeader(probe, header));
    EXPECT_EQ(probe->Tell(), 5);
    EXPECT_EQ(header.factFrames, 999u);
    ASSERT_EQ(header.dataChunks.size(), 2u);
    EXPECT_EQ(header.dataChunks[0].size, first.size());
    EXPECT_EQ(header.dataChunks[1].size, second.size());
    // The RIFF header takes 12 bytes, the LIST header 8, its 3-byte body 4 with the pad byte, and
    // the "fmt " header 8, so the format body starts at 32. Without the pad it would come out as
    // 31.
    EXPECT_EQ(header.fmtBodyPosition, 12 + 8 + 4 + 8);

    StreamCursorInterface* streamCursor = wav.stream.NewCursor();
    DecoderCursorInterface* cursor = wav.decoder->CreateNewCursor(streamCursor);
    wav.cursors.push_back(cursor);
    const TrackParams& p = cursor->GetTrackParams();
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.sampleRate, 44100);
    EXPECT_EQ(p.bitsPerSample, 16);
    // The count comes from the data, 10 + 7 frames; for PCM the "fact" value of 999 has no say in
    // it.
    EXPECT_EQ(p.sampleFrames, 17);

    // Both data chunks play back to back, each read to its own size.
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(DecodeAll(cursor, 5, 13), expected);

    // Seek into the second chunk.
    EXPECT_EQ(cursor->Seek(12), 0);
    Bytes out(8);
    EXPECT_EQ(cursor->Decode(out.data(), 8), 8);
    EXPECT_EQ(out, Bytes(second.begin() + 8, second.begin() + 16));
}

TEST(TympWavHeader, SecondCursorDoesNotReadTheHeaderAgain)
{
    WavFixture wav(Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", Pcm16(50, 1))}));
    EXPECT_EQ(wav.NewCursor()->GetTrackParams().sampleFrames, 50);
    // A second cursor over bytes that are no wave file at all still plays the
    // header the first one read.
    Bytes garbage(64, 0xEE);
    MemoryStream other(garbage);
    // NewCursor would open the fixture's own stream, so this cursor is made directly over the
    // other one.
    DecoderCursorInterface* second = wav.decoder->CreateNewCursor(other.NewCursor());
    EXPECT_EQ(second->GetTrackParams().channels, 1);
    EXPECT_EQ(second->GetTrackParams().sampleFrames, 50);
    // This cursor is not in the fixture's list, and its stream is destroyed before the fixture is,
    // so it has to go here while both the stream and the decoder still exist.
    wav.decoder->DestroyCursor(second);
}

TEST(TympWavHeader, RefusedFormats)
{
    const Bytes pcm = Pcm16(8, 1);
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes notRiff = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", pcm)});
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes notWave = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", pcm)});
    // The form type follows the 4-byte "RIFF" tag and the 4-byte size, hence offset 8.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    // Cutting the body to 14 bytes takes away the bits-per-sample field, which is the last two of
    // the 16 bytes.
    Bytes shortFmt = FmtBody(1, 1, 8000, 2, 16);
    shortFmt.resize(14);
    // The block align cases turn on simple sums: 16-bit mono needs 2, so 0 and 3 are refused;
    // stereo IMA needs at least 2 * 4 = 8, so 7 is too small. The nine-channel case has 36 * 9 =
    // 324, well above its minimum of 36, so block align is not what it trips over. In the MS ADPCM
    // extension the bytes 244, 1 are the frames per block, 244 + 256 = 500.
    const Case cases[] = {
        {"format tag 3", Riff({Chunk("fmt ", FmtBody(3, 1, 8000, 4, 32)), Chunk("data", pcm)})},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"0 channels", Riff({Chunk("fmt ", FmtBody(1, 0, 8000, 2, 16)), Chunk("data", pcm)})},
        {"4 bits", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 1, 4)), Chunk("data", pcm)})},
        {"block align 0", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 0, 16)), Chunk("data", pcm)})},
        {"block align not the frame size", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 3, 16)), Chunk("data", pcm)})},
        {"fmt shorter than 16", Riff({Chunk("fmt ", shortFmt), Chunk("data", pcm)})},
        {"IMA block align below 4 per channel", Riff({Chunk("fmt ", FmtBody(17, 2, 8000, 7, 4)), Chunk("fact", FactBody(9)), Chunk("data", pcm)})},
        {"IMA 9 channels", Riff({Chunk("fmt ", FmtBody(17, 9, 8000, 36 * 9, 4)), Chunk("fact", FactBody(9)), Chunk("data", pcm)})},
        {"MS ADPCM 3 channels", Riff({Chunk("fmt ", FmtBody(2, 3, 8000, 256, 4, Bytes{32, 0, 244, 1, 0, 0})), Chunk("data", pcm)})},
        {"MS ADPCM block align below 7 per channel", Riff({Chunk("fmt ", FmtBody(2, 1, 8000, 6, 4, Bytes{32, 0, 244, 1, 0, 0})), Chunk("data", pcm)})},
        {"MS ADPCM frames per block 0", Riff({Chunk("fmt ", FmtBody(2, 1, 8000, 256, 4, Bytes{32, 0, 0, 0, 0, 0})), Chunk("data", pcm)})},
        {"MS ADPCM without extension", Riff({Chunk("fmt ", FmtBody(2, 1, 8000, 256, 4)), Chunk("data", pcm)})},
    };
    for (const Case& c : cases) {
        WavFixture wav(c.file);
        // A refused file still yields a cursor. Callers learn of the refusal from zero channels,
        // and from then on Decode gives 0 bytes, HasData is false and Seek returns -1.
        DecoderCursorInterface* cursor = wav.NewCursor();
        ASSERT_NE(cursor, nullptr) << c.what;
        EXPECT_EQ(cursor->GetTrackParams().channels, 0) << c.what;
        Bytes out(64);
        EXPECT_EQ(cursor->Decode(out.data(), 64), 0) << c.what;
        EXPECT_FALSE(cursor->HasData()) << c.what;
        EXPECT_EQ(cursor->Seek(0), -1) << c.what;
        EXPECT_TRUE(LoadAndDecode(wav.decoder, wav.stream.Stream()).empty()) << c.what;
    }
}

TEST(TympWavHeader, HostileSizesNeitherHangNorOverRead)
{
    const Bytes pcm = Pcm16(8, 1);
    // The third argument of Chunk replaces the size written in the chunk header. Taken as a signed
    // 32-bit number, 0x80000010 is negative, so a reader that added it unchecked would move
    // backwards.
    Bytes huge = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("LIST", Bytes(4, 0), 0x80000010),
                       Chunk("data", pcm)});
    // As a signed number 0xFFFFFFF8 is -8, the length of a chunk header. Adding it to the position
    // of the body leads back to the same header, and the walk over the chunks would never end.
    Bytes backwards = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", pcm, 0xFFFFFFF8)});
    Bytes truncated = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", pcm, 4000)});
    for (const Bytes& file : {huge, backwards, truncated}) {
        WavFixture wav(file);
        DecoderCursorInterface* cursor = wav.NewCursor();
        Bytes all = DecodeAll(cursor);
        // Only an upper bound holds for all three files: whatever part of the data is found, no
        // more than the 16 bytes present may come out.
        EXPECT_LE(all.size(), pcm.size());
    }
    // A data chunk that claims more than the file holds plays what is there.
    WavFixture wav(truncated);
    // The chunk claims 4000 bytes, but 16 remain in the file, which is 8 mono frames of 2 bytes.
    EXPECT_EQ(wav.NewCursor()->GetTrackParams().sampleFrames, 8);
    EXPECT_EQ(LoadAndDecode(wav.decoder, wav.stream.Stream()), pcm);
}

TEST(TympWavPcm, DeliversWholeFramesAndLoopsWithinOneCall)
{
    const Bytes pcm = Pcm16(6, 2); // 24 bytes
    WavFixture wav(Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 4, 16)), Chunk("data", pcm)}));
    DecoderCursorInterface* cursor = wav.NewCursor();
    Bytes out(64);
    // A frame is 4 bytes, so a request for 10 is rounded down to 8 and leaves the cursor at byte
    // 8.
    EXPECT_EQ(cursor->Decode(out.data(), 10), 8); // whole frames only
    // Less than one frame gives 0 without moving the cursor or ending the sound; the looping
    // decode below still starts at byte 8. A result of 0 alone therefore does not mean the end,
    // and HasData has to be asked.
    EXPECT_EQ(cursor->Decode(out.data(), 3), 0);
    cursor->SetLoop(true);
    ASSERT_EQ(cursor->Decode(out.data(), 24), 24); // 16 bytes of tail, then 8 from the start
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), Bytes(pcm.begin() + 8, pcm.end()));
    EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 24), Bytes(pcm.begin(), pcm.begin() + 8));
    EXPECT_TRUE(cursor->HasData());
    cursor->SetLoop(false);
    // The wrapped decode stopped 8 bytes into the second pass, so with looping off 24 - 8 = 16
    // bytes are left, however much is asked for.
    EXPECT_EQ(cursor->Decode(out.data(), 64), 16);
    EXPECT_FALSE(cursor->HasData());
    EXPECT_EQ(cursor->Decode(out.data(), 64), 0);
    cursor->Rewind();
    EXPECT_TRUE(cursor->HasData());

    // Seeks beyond the end go to the end, or wrap when looping.
    EXPECT_EQ(cursor->Seek(100), 0);
    EXPECT_FALSE(cursor->HasData());
    cursor->SetLoop(true);
    // The result is frame 2, or byte 8 of the samples. Looping has to be switched on before the
    // seek, since the same kind of target without it goes to the end, as above.
    EXPECT_EQ(cursor->Seek(8), 0); // 8 mod 6 = 2
    ASSERT_EQ(cursor->Decode(out.data(), 4), 4);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes(pcm.begin() + 8, pcm.begin() + 12));
}

TEST(TympWavPcm, FileCutInsideAFrameGivesWholeFramesHoweverRequested)
{
    // A 16-bit stereo file cut 1 to 3 bytes into its last frame, and a data
    // chunk whose size is no whole number of frames: every way of decoding
    // gives the same whole frames.
    const Bytes pcm = Pcm16(2000, 2);
    const Bytes whole = Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 4, 16)), Chunk("data", pcm)});
    for (std::size_t cut = 1; cut <= 3; ++cut) {
        SCOPED_TRACE(cut);
        // This drops 4 - cut bytes and leaves cut bytes of the last frame, while the chunk header
        // still claims the full 8000. In the other file the header states the shortened size
        // itself, for example 7997 for a cut of 1.
        const Bytes cutFile(whole.begin(), whole.end() - long(4 - cut));
        const Bytes oddChunk = Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 4, 16)),
                                     Chunk("data", Bytes(pcm.begin(), pcm.end() - long(4 - cut)))});
        for (const Bytes* file : {&cutFile, &oddChunk}) {
            WavFixture wav(*file);
            // Just the one broken frame is lost: 1999 of the 2000 frames remain, or 7996 bytes.
            const Bytes expected(pcm.begin(), pcm.end() - 4);
            EXPECT_EQ(LoadAndDecode(wav.decoder, wav.stream.Stream()), expected);
            // Varying the seed changes how the sound is split into requests, so that leftover
            // bytes of a broken frame cannot slip out at some request boundary.
            for (unsigned seed : {1u, 2u, 3u})
                EXPECT_EQ(DecodeAll(wav.NewCursor(), seed, 333), expected) << "seed " << seed;
        }
    }
}

TEST(TympWavPcm, ReadFailureEndsTheSoundForGood)
{
    const Bytes pcm = Pcm16(100, 1);
    const Bytes file = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", pcm)});
    DecoderInterface* decoder = DecoderMSWavFactory(nullptr);
    // Enough for the header and 20 bytes of samples.
    FailingCursor failing(file, 44 + 20);
    DecoderCursorInterface* cursor = decoder->CreateNewCursor(&failing);
    // The frame count is worked out from the header and the stream's size, so it is the full 100
    // although most of the samples cannot be read.
    ASSERT_EQ(cursor->GetTrackParams().sampleFrames, 100);
    Bytes out(200);
    // The header takes 12 + 8 + 16 + 8 = 44 bytes, so the allowance leaves 20 bytes, or 10 mono
    // frames. What was read before the failure is still delivered.
    EXPECT_EQ(cursor->Decode(out.data(), 200), 20);
    EXPECT_FALSE(cursor->HasData());
    failing.AllowMore(1000);
    // The failure sticks to the cursor: the stream could deliver again by now and the seek itself
    // reports success, yet no data is offered.
    EXPECT_EQ(cursor->Seek(0), 0);
    EXPECT_FALSE(cursor->HasData());
    decoder->DestroyCursor(cursor);
    TympDelete(decoder);
}

// Every ADPCM and PCM file decodes to exactly what libsndfile decodes from the
// same bytes, through whole decodes, small requests and seeks inside blocks.
TEST(TympWavAdpcm, MatchesLibsndfile)
{
    struct Case {
        const char* what;
        int subtype;
        int channels;
        int frames;
    };
    const Case cases[] = {
        {"PCM mono", SF_FORMAT_PCM_16, 1, 3000},      {"PCM stereo", SF_FORMAT_PCM_16, 2, 3001},
        {"IMA mono", SF_FORMAT_IMA_ADPCM, 1, 5000},   {"IMA stereo", SF_FORMAT_IMA_ADPCM, 2, 4321},
        {"MS mono", SF_FORMAT_MS_ADPCM, 1, 5000},     {"MS stereo", SF_FORMAT_MS_ADPCM, 2, 4321},
        {"IMA one frame", SF_FORMAT_IMA_ADPCM, 2, 1}, {"MS short", SF_FORMAT_MS_ADPCM, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = EncodeWithSndfile(TestSignal(c.frames, c.channels), c.channels, 22050, c.subtype);
        ASSERT_FALSE(file.empty());
        std::vector<std::int16_t> reference = ReferenceSamples(file);
        // The reference holds interleaved samples, so dividing by the channels gives frames.
        const int frames = int(reference.size()) / c.channels;
        // PCM and MS ADPCM keep the true count; libsndfile's IMA "fact" counts
        // mostly do not fit the blocks, which then play whole: never fewer
        // frames than were written.
        if (c.subtype != SF_FORMAT_IMA_ADPCM) {
            ASSERT_EQ(frames, c.frames);
        }
        ASSERT_GE(frames, c.frames);

        WavFixture wav(file);
        TrackParams params = LoadTrackParams(wav.decoder, wav.stream.Stream());
        EXPECT_EQ(params.channels, c.channels);
        EXPECT_EQ(params.sampleRate, 22050);
        EXPECT_EQ(params.bitsPerSample, 16);
        EXPECT_EQ(params.sampleFrames, frames);
        EXPECT_EQ(BytesToSamples(LoadAndDecode(wav.decoder, wav.stream.Stream())), reference);
        EXPECT_EQ(BytesToSamples(DecodeAll(wav.NewCursor(), 11, 333)), reference);

        DecoderCursorInterface* cursor = wav.NewCursor();
        // Each target is decoded through to the end, so each later seek starts from a finished
        // sound and goes backwards. The last frame and frame 1 test landing inside a block, and
        // frame 0 a full restart.
        for (int target : {frames / 3, frames - 1, 1, 0}) {
            // With a single-frame reference, target 1 would lie past the end.
            if (target < 0 || target >= frames)
                continue;
            ASSERT_EQ(cursor->Seek(target), 0);
            std::vector<std::int16_t> tail = BytesToSamples(DecodeAll(cursor, 3, 1000));
            // Frames become sample indexes by multiplying with the channels: for the stereo PCM
            // case, frame 3001 / 3 = 1000 starts at sample 2000.
            EXPECT_EQ(tail, std::vector<std::int16_t>(reference.begin() + long(target) * c.channels, reference.end()))
                << "from frame " << target;
        }
    }
}

// A loop whose "fact" count ends inside its only block wraps every few frames:
// each wrap takes the frames of the block decoded already, so a request reads
// the file once, however many wraps it spans.
TEST(TympWavAdpcm, LoopWrapsKeepTheDecodedBlock)
{
    std::vector<RiffChunk> ms = SplitRiff(EncodeWithSndfile(TestSignal(100, 2), 2, 8000, SF_FORMAT_MS_ADPCM));
    for (RiffChunk& c : ms)
        if (c.id == "fact")
            c.body = FactBody(3);
    const struct {
        const char* what;
        Bytes file;
        int channels, frames;
    } cases[] = {{"IMA, fact 1", ImaOneBlockFactOne(), 1, 1}, {"MS stereo, fact 3", JoinRiff(ms), 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One pass without looping gives the pattern that the looped output has to repeat. It uses
        // a fixture of its own, so its reads do not enter the count below.
        const std::vector<std::int16_t> once = BytesToSamples([&] {
            WavFixture wav(c.file);
            return LoadAndDecode(wav.decoder, wav.stream.Stream());
        }());
        ASSERT_EQ(once.size(), std::size_t(c.frames * c.channels));
        DecoderInterface* decoder = DecoderMSWavFactory(nullptr);
        // The allowance is too large to run out here; this stream serves to count the bytes read.
        FailingCursor counting(c.file, 1 << 30);
        DecoderCursorInterface* cursor = decoder->CreateNewCursor(&counting);
        ASSERT_EQ(cursor->GetTrackParams().sampleFrames, c.frames);
        cursor->SetLoop(true);
        // Taken after the cursor exists, so that reading the header is not counted.
        const std::int32_t before = counting.BytesRead();
        std::size_t sample = 0;
        for (int request = 0; request < 2; ++request) {
            std::vector<std::int16_t> out(2048);
            ASSERT_EQ(cursor->Decode(out.data(), 4096), 4096);
            EXPECT_TRUE(cursor->HasData());
            // The sample index runs on across both requests, since a request need not end at a
            // wrap. The stereo pattern has 6 samples and 2048 mod 6 = 2, so the second request
            // starts at the pattern's third sample.
            for (std::int16_t value : out) {
                ASSERT_EQ(value, once[sample % once.size()]) << "sample " << sample;
                ++sample;
            }
        }
        // The bound covers both requests together. With one frame per pass, 4096 samples mean
        // thousands of wraps, and reading the block again at each would soon exceed the size of
        // the file.
        EXPECT_LE(counting.BytesRead() - before, std::int32_t(c.file.size()));
        decoder->DestroyCursor(cursor);
        TympDelete(decoder);
    }
}

TEST(TympWavAdpcm, ExtensionIsReadWhereverTheFormatChunkLies)
{
    Bytes file = EncodeWithSndfile(TestSignal(2000, 2), 2, 22050, SF_FORMAT_MS_ADPCM);
    std::vector<std::int16_t> reference = ReferenceSamples(file);
    ASSERT_EQ(reference.size(), 4000u);
    std::vector<RiffChunk> chunks = SplitRiff(file);
    // The new chunk takes 8 + 5 + 1 = 14 bytes and shifts everything after it, so the extension
    // can only be found relative to where the format body really lies.
    chunks.insert(chunks.begin(), RiffChunk{"LIST", Bytes{'I', 'N', 'F', 'O', 'x'}}); // odd, padded
    WavFixture moved(JoinRiff(chunks));
    EXPECT_EQ(BytesToSamples(LoadAndDecode(moved.decoder, moved.stream.Stream())), reference);
}

TEST(TympWavAdpcm, LoopsAndCapsTheFactCount)
{
    Bytes file = EncodeWithSndfile(TestSignal(1200, 1), 1, 8000, SF_FORMAT_MS_ADPCM);
    std::vector<std::int16_t> reference = ReferenceSamples(file);
    ASSERT_EQ(reference.size(), 1200u);
    {
        WavFixture wav(file);
        DecoderCursorInterface* cursor = wav.NewCursor();
        cursor->SetLoop(true);
        std::vector<std::int16_t> out(1500);
        // 3000 bytes are 1500 mono samples: all 1200 of the file, then the first 300 again.
        ASSERT_EQ(cursor->Decode(out.data(), 3000), 3000);
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin()));
        EXPECT_TRUE(std::equal(out.begin() + 1200, out.end(), reference.begin()));
        EXPECT_TRUE(cursor->HasData());
    }
    // The "fact" count trims the last block's padding; a count the blocks
    // cannot match (beyond them, or short of the last block) gives way to
    // the data, with one line saying so.
    int channels = 0;
    const std::int32_t capacity = std::int32_t(DecodeWithSndfile(file, channels).size()); // every whole block
    // Offset 18 is behind the 16 fixed format bytes and the 2-byte extension size, where MS ADPCM
    // keeps its frames per block.
    const std::int32_t framesPerBlock = std::int32_t(ChunkField(file, "fmt ", 18, 2));
    ASSERT_EQ(capacity % framesPerBlock, 0);
    // A count is kept only if it ends inside the last block. If blocks held 500 frames and three
    // were present, 1001 to 1500 would be kept; 1000 would leave the last block unused, so all
    // 1500 play, as they do for 600, 0 or a count beyond the data.
    const struct {
        std::uint32_t fact;
        std::int32_t plays;
    } counts[] = {
        {1200, 1200},
        {std::uint32_t(capacity - framesPerBlock + 1), capacity - framesPerBlock + 1},
        {std::uint32_t(capacity), capacity},
        {std::uint32_t(capacity - framesPerBlock), capacity},
        {600, capacity},
        {0, capacity},
        {0x7FFFFFF0, capacity},
    };
    std::vector<RiffChunk> chunks = SplitRiff(file);
    for (const auto& k : counts) {
        SCOPED_TRACE(k.fact);
        for (RiffChunk& c : chunks)
            if (c.id == "fact")
                c.body = FactBody(k.fact);
        WavFixture wav(JoinRiff(chunks));
        // Only the loading of the track parameters is captured, so the line count belongs to a
        // single reading of the header.
        testing::internal::CaptureStderr();
        TrackParams params = LoadTrackParams(wav.decoder, wav.stream.Stream());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(params.sampleFrames, k.plays);
        // One line is expected exactly when the "fact" count was overruled.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), k.plays == std::int32_t(k.fact) ? 0 : 1) << log;
        Bytes decoded = LoadAndDecode(wav.decoder, wav.stream.Stream());
        EXPECT_EQ(decoded.size(), std::size_t(k.plays) * 2);
    }

    // Without "fact" there are no frames.
    std::vector<RiffChunk> noFact;
    // The loop above left its last test value in the "fact" chunk, so the chunk is dropped
    // altogether here rather than set to 0, which would play every block.
    for (RiffChunk& c : chunks)
        if (c.id != "fact")
            noFact.push_back(c);
    WavFixture bare(JoinRiff(noFact));
    EXPECT_EQ(LoadTrackParams(bare.decoder, bare.stream.Stream()).sampleFrames, 0);
}

}
