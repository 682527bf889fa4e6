#include "NativeTestSupport.h"
#include "tymp_decoder_native_cursor.h"

#include <gtest/gtest.h>

namespace {
// The sample file with its three PCM segments (stereo, 100, 50 and 20 frames
// declared, 100 frames of bytes each) at levels 1000, 2000 and 3000.
Bytes SampleFile()
{
    Bytes data;
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 200; ++i)
            PutU16(data, std::uint16_t(1000 * (s + 1)));
    return NativeFile(SampleChunks(), data);
}

std::vector<std::int16_t> Play(tymp::DecoderNativeCursor& cursor, std::int32_t bytes)
{
    Bytes out(std::size_t(bytes), 0);
    out.resize(std::size_t(std::max(0, cursor.Decode(out.data(), bytes))));
    return BytesToSamples(out);
}
}

TEST(DecoderNativeCursor, PlaysStatesAndTakesBackOutput)
{
    Bytes file = SampleFile();
    MemoryStream stream(file);
    tymp::DecoderNative decoder;
    auto* cursor = static_cast<tymp::DecoderNativeCursor*>(decoder.CreateNewCursor(stream.NewCursor()));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetTrackParams().channels, 2);
    EXPECT_EQ(cursor->GetTrackParams().sampleRate, 32000);
    EXPECT_EQ(cursor->GetTrackParams().bitsPerSample, 16);
    EXPECT_EQ(cursor->GetTrackParams().sampleFrames, 0);
    EXPECT_EQ(cursor->Seek(10), 0);
    // Before the first decode any name may be asked for.
    EXPECT_TRUE(cursor->IsTransitionAllowed("no such state"));
    std::vector<std::int16_t> first = Play(*cursor, 40);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(cursor->GetSubDecoder()->GetState(), 0);
    EXPECT_FALSE(cursor->IsTransitionAllowed("no such state"));

    // Rolling back more than was delivered since the older snapshot does nothing.
    std::int32_t frame = cursor->GetSubDecoder()->mainSlot.frame;
    cursor->RollBack(1 << 20);
    EXPECT_EQ(cursor->GetSubDecoder()->mainSlot.frame, frame);

    // Two requests between decodes are applied one per decode, in order.
    cursor->SetInteractiveMusicState("fight");
    cursor->SetInteractiveMusicState("calm");
    EXPECT_EQ(cursor->PopPendingState(), 1);
    EXPECT_EQ(cursor->PopPendingState(), 2); // the later of the two "calm" states
    EXPECT_EQ(cursor->PopPendingState(), -1);

    // Rewind starts afresh and drops queued requests.
    cursor->SetInteractiveMusicState("fight");
    cursor->Rewind();
    EXPECT_EQ(cursor->PopPendingState(), -1);
    EXPECT_TRUE(cursor->HasData());
    EXPECT_EQ(Play(*cursor, 40), first);
    decoder.DestroyCursor(cursor);
}

TEST(DecoderNativeCursor, RollBackThenDecodeRepeatsTheStream)
{
    Bytes file = SampleFile();
    MemoryStream stream(file);
    tymp::DecoderNative decoder;
    auto* a = static_cast<tymp::DecoderNativeCursor*>(decoder.CreateNewCursor(stream.NewCursor()));
    ASSERT_NE(a, nullptr);
    std::vector<std::int16_t> whole;
    for (int i = 0; i < 6; ++i) {
        std::vector<std::int16_t> part = Play(*a, 40);
        whole.insert(whole.end(), part.begin(), part.end());
    }
    // Going back over some of what was delivered and decoding again gives the
    // same samples.
    std::int32_t back = 40;
    a->RollBack(back);
    std::vector<std::int16_t> again = Play(*a, back);
    ASSERT_EQ(again.size(), std::size_t(back / 2));
    EXPECT_EQ(again, std::vector<std::int16_t>(whole.end() - back / 2, whole.end()));
    decoder.DestroyCursor(a);
}

TEST(DecoderNativeCursor, DamagedFilesGiveZeroTrackParameters)
{
    Bytes file = SampleFile();
    file[4] = 0x20; // header size 32
    MemoryStream stream(file);
    tymp::DecoderNative decoder;
    tymp::DecoderCursorInterface* cursor = decoder.CreateNewCursor(stream.NewCursor());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetTrackParams().channels, 0);
    Bytes out(64);
    EXPECT_EQ(cursor->Decode(out.data(), 64), 0);
    EXPECT_FALSE(cursor->HasData());
    decoder.DestroyCursor(cursor);
}
