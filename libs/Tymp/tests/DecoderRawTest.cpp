/*
 * Drives the raw decoder, which hands stream bytes through unchanged, over memory and file
 * streams. The input is a ramp in which each byte equals its index, so an output byte tells which
 * position it was read from. A factory builds the decoder from track parameters, the decoder makes
 * cursors over stream cursors, and the tests check copying and in-place decodes, looping and
 * seeking. A decoder cursor is destroyed through its decoder before the stream cursor under it
 * goes.
 */
#include "tymp_decoder_interface.h"

#include "DecoderTestSupport.h"
#include "TympTestSupport.h"

#include <gtest/gtest.h>

using namespace tymp;

namespace {

// Values wrap at 256, so a byte identifies its position only in inputs up to that size; the tests
// use 100 bytes or fewer.
Bytes RampBytes(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i);
    return b;
}

TEST(TympDecoderRaw, KeepsTheParametersItWasMadeWith)
{
    TrackParams params{2, 22050, 16, 25};
    DecoderInterface* decoder = DecoderRawFactory(&params);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetDecoderType(), 0);
    params.channels = 7; // the decoder keeps its own copy
    const TrackParams* kept = static_cast<const TrackParams*>(decoder->GetDecoderParams());
    EXPECT_EQ(kept->channels, 2);
    EXPECT_EQ(kept->sampleFrames, 25);

    // The engine re-creates a decoder of the same type from these parameters.
    DecoderInterface* again = DecoderRawFactory(decoder->GetDecoderParams());
    // 25 frames of 2 channels at 2 bytes come to 100 bytes, exactly what LoadAndDecode computes
    // and asks for in one Decode.
    Bytes pcm = RampBytes(100);
    MemoryStream stream(pcm);
    TrackParams loaded = LoadTrackParams(again, stream.Stream());
    EXPECT_EQ(loaded.channels, 2);
    EXPECT_EQ(loaded.sampleRate, 22050);
    EXPECT_EQ(loaded.bitsPerSample, 16);
    EXPECT_EQ(loaded.sampleFrames, 25);
    EXPECT_EQ(LoadAndDecode(again, stream.Stream()), pcm);
    TympDelete(again);
    TympDelete(decoder);

    // Without parameters the channel count is 0, and LoadAndDecode returns empty before it tries
    // to decode.
    DecoderInterface* empty = DecoderRawFactory(nullptr);
    TrackParams zero = LoadTrackParams(empty, stream.Stream());
    EXPECT_EQ(zero.channels, 0); // refused by the engine
    EXPECT_TRUE(LoadAndDecode(empty, stream.Stream()).empty());
    TympDelete(empty);
}

TEST(TympDecoderRaw, DecodeLoopsOverAFileStream)
{
    AudioFolders folders;
    Bytes pcm = RampBytes(10);
    folders.WriteData("raw.pcm", std::string(pcm.begin(), pcm.end()));
    StreamInterface* stream = StreamCFileFactory(const_cast<char*>("raw.pcm"));
    TrackParams params{1, 8000, 16, 5};
    DecoderInterface* decoder = DecoderRawFactory(&params);
    StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
    EXPECT_FALSE(cursor->HasDirectAccess());
    EXPECT_EQ(cursor->GetStreamCursor(), streamCursor);

    cursor->SetLoop(true);
    std::uint8_t out[25];
    // 10 + 10 + 5 bytes: the cursor stops at byte 5, which is why the next decode, without
    // looping, gets just the 5 bytes left.
    ASSERT_EQ(cursor->Decode(out, 25), 25); // no frame alignment, wraps twice
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(out[i], i % 10) << i; // the last byte of the file is played each time
    cursor->SetLoop(false);
    EXPECT_EQ(cursor->Decode(out, 25), 5);
    EXPECT_FALSE(cursor->HasData());
    EXPECT_EQ(cursor->Decode(out, 0), 0);

    decoder->DestroyCursor(cursor);
    stream->DestroyCursor(streamCursor); // still alive after its decoder cursor
    TympDelete(decoder);
    TympDelete(stream);
}

TEST(TympDecoderRaw, DecodeRefLendsTheStreamMemory)
{
    Bytes pcm = RampBytes(8);
    MemoryStream stream(pcm);
    TrackParams params{2, 8000, 16, 2};
    DecoderInterface* decoder = DecoderRawFactory(&params);
    // MemoryStream owns the stream cursor and destroys it at the end of the scope; the decoder
    // cursor has to be destroyed by hand before that.
    DecoderCursorInterface* cursor = decoder->CreateNewCursor(stream.NewCursor());
    EXPECT_TRUE(cursor->HasDirectAccess());

    cursor->SetLoop(true);
    void* where = nullptr;
    EXPECT_EQ(cursor->DecodeRef(&where, 6), 6);
    EXPECT_EQ(where, static_cast<const void*>(pcm.data()));
    EXPECT_EQ(cursor->DecodeRef(&where, 6), 2); // the tail; the stream goes back to the start
    EXPECT_EQ(where, static_cast<const void*>(pcm.data() + 6));
    EXPECT_EQ(cursor->DecodeRef(&where, 6), 6);
    EXPECT_EQ(where, static_cast<const void*>(pcm.data()));
    EXPECT_TRUE(cursor->HasData());

    cursor->SetLoop(false);
    EXPECT_EQ(cursor->DecodeRef(&where, 6), 2);
    EXPECT_FALSE(cursor->HasData());
    EXPECT_EQ(cursor->DecodeRef(&where, 6), 0); // sets the end flag for good
    // Seek reports success, yet neither it nor Rewind clears the end flag.
    EXPECT_EQ(cursor->Seek(0), 0);
    EXPECT_FALSE(cursor->HasData());
    cursor->Rewind();
    EXPECT_FALSE(cursor->HasData());
    decoder->DestroyCursor(cursor);
    TympDelete(decoder);
}

TEST(TympDecoderRaw, SeekStaysWithinTheFrames)
{
    Bytes pcm = RampBytes(40);
    MemoryStream stream(pcm);
    TrackParams params{2, 8000, 16, 10};
    DecoderInterface* decoder = DecoderRawFactory(&params);
    DecoderCursorInterface* cursor = decoder->CreateNewCursor(stream.NewCursor());
    // A frame is 2 channels x 2 bytes, so frame 3 starts at byte 12.
    EXPECT_EQ(cursor->Seek(3), 0);
    std::uint8_t out[4];
    ASSERT_EQ(cursor->Decode(out, 4), 4);
    EXPECT_EQ(out[0], 12);
    // The end, frame 10 of 10, is a valid target that leaves no data; one frame further is
    // refused.
    EXPECT_EQ(cursor->Seek(10), 0);
    EXPECT_FALSE(cursor->HasData());
    EXPECT_EQ(cursor->Seek(11), -1);
    EXPECT_EQ(cursor->Seek(-1), -1); // compared unsigned
    EXPECT_EQ(cursor->GetRollbackBytes(), 0);
    cursor->RollBack(4);
    decoder->DestroyCursor(cursor);
    TympDelete(decoder);
}

}
