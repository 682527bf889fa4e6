#include "NativeTestSupport.h"
#include "tymp_decoder_native_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// State requests and questions come from the engine's thread while the decoding
// thread plays: only the queue is shared under the lock, the state is atomic.
TEST(DecoderNativeCursorThreads, RequestsWhileDecoding)
{
    Bytes data;
    for (int i = 0; i < 600; ++i)
        PutU16(data, 1000);
    Bytes file = NativeFile(SampleChunks(), data);
    MemoryStream stream(file);
    tymp::DecoderNative decoder;
    auto* cursor = static_cast<tymp::DecoderNativeCursor*>(decoder.CreateNewCursor(stream.NewCursor()));
    ASSERT_NE(cursor, nullptr);
    std::atomic<bool> done{false};
    std::thread engine([&] {
        for (int i = 0; i < 2000 && !done.load(); ++i) {
            const char* name = i % 2 ? "fight" : "calm";
            cursor->IsTransitionAllowed(name);
            cursor->SetInteractiveMusicState(name);
        }
    });
    Bytes out(64);
    for (int i = 0; i < 2000; ++i) {
        if (!cursor->HasData())
            cursor->Rewind();
        cursor->Decode(out.data(), std::int32_t(out.size()));
        if (i % 50 == 0)
            cursor->RollBack(cursor->GetRollbackBytes());
    }
    done = true;
    engine.join();
    EXPECT_EQ(cursor->GetTrackParams().channels, 2);
    decoder.DestroyCursor(cursor);
}
