/*
 * Tests how data sources live from load to deletion. Loads and conversions hand out handles, while
 * background loads, releases and dropped handles are worked off by UpdateSources, so the tests
 * act, check the state at once, run the pass and check again. Scripted streams and decoders serve
 * where a test needs short reads, odd formats or a hook when a cursor is made. The last two tests
 * destroy an engine that still holds objects and make the shared engine twice.
 */
#include "DecoderTestSupport.h"
#include "EngineTestSupport.h"
#include "TympTestSupport.h"
#include "tymp_data_obj.h"
#include "tymp_emitter_obj.h"
#include "tymp_group_manager.h"
#include "tymp_stream_memory_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using tymp::DataHandle;
using tymp::DataObj;
using tymp::TympEngineInternal;

namespace {
// These numbers are table indices: they go into the load calls and are compared with what
// GetStreamType and GetDecoderType return.
constexpr std::int32_t kMemory = 0;
constexpr std::int32_t kCFile = 1;
constexpr std::int32_t kRaw = 0;
constexpr std::int32_t kWav = 1;
constexpr std::int32_t kScripted = ScriptedEngine::kScripted;

// Stereo 16-bit samples as a WAV file and as the raw bytes it decodes to.
struct WavSound {
    // The format chunk is built for 2 channels of 16 bits, so a frame takes 4 bytes; the frame
    // count matters only for the length of the data chunk.
    explicit WavSound(int frames, int rate = 22050)
        : pcm(SamplesToBytes(TestSignal(frames, 2))),
          file(Riff({Chunk("fmt ", FmtBody(1, 2, std::uint32_t(rate), 4, 16)), Chunk("data", pcm)}))
    {
    }
    // Has to stay declared before file, whose initializer reads it: members are initialized in the
    // order of their declaration.
    Bytes pcm;
    Bytes file;
};

// Gives an empty result when the stream is not a memory buffer, so a wrong stream type shows up as
// a failed comparison and not as a bad cast.
Bytes StreamBytes(DataObj* data)
{
    auto* memory = dynamic_cast<tymp::StreamMemoryBuffer*>(data->m_stream);
    if (!memory)
        return {};
    return Bytes(memory->GetData(), memory->GetData() + memory->GetSize());
}

class DataSources : public ::testing::Test {
protected:
    // A WAV file in the data folder, loaded through the C file stream.
    std::string WriteWav(const WavSound& sound)
    {
        folders.WriteData("tone.wav", std::string(sound.file.begin(), sound.file.end()));
        return "tone.wav";
    }

    AudioFolders folders;
    CountingDriver::Counts counts; // outlives the engine, which frees its driver
    ScriptedEngine fixture;
    // Refers to a member of fixture, which is therefore declared first.
    TympEngineInternal& engine = fixture.engine;
};
}

// The flags choose what the pass leaves behind: 0 keeps reading from the file, 1 copies the
// encoded file to memory with the same decoder, and 2 stores decoded samples behind the raw
// decoder.
TEST_F(DataSources, BackgroundLoadsAnswerAtOnceAndLoadAtTheNextSourcePass)
{
    WavSound sound(2205);
    std::string name = WriteWav(sound);
    struct Case {
        std::int32_t flags;
        std::int32_t streamType; // after the load
        std::int32_t decoderType;
    };
    for (const Case& c : {Case{0, kCFile, kWav}, Case{1, kMemory, kWav}, Case{2, kMemory, kRaw}}) {
        SCOPED_TRACE(c.flags);
        DataHandle handle = engine.LoadDataSourceAsync(kCFile, name.data(), kWav, nullptr, 0, c.flags);
        ASSERT_TRUE(handle.IsValid());
        // The same pointer serves before and after the pass: a background load fills in the data
        // source it made at once and does not replace it.
        DataObj* data = fixture.Find(handle);
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->IsDataSourceReady());
        EXPECT_EQ(data->GetLoadState(), DataObj::kWaiting);
        EXPECT_EQ(data->GetFormat().channels, 0) << "nothing is read before the pass";
        EXPECT_EQ(data->GetDuration(), 0.0f);

        engine.UpdateSources();
        EXPECT_TRUE(data->IsDataSourceReady());
        EXPECT_EQ(data->GetFormat().channels, 2);
        EXPECT_EQ(data->GetFormat().sampleFrames, 2205);
        // 2205 frames at the default rate of 22050 make 0.1 seconds.
        EXPECT_FLOAT_EQ(data->GetDuration(), 0.1f);
        EXPECT_EQ(data->m_stream->GetStreamType(), c.streamType);
        EXPECT_EQ(data->m_decoder->GetDecoderType(), c.decoderType);
        if (c.flags == 1) {
            EXPECT_EQ(StreamBytes(data), sound.file) << "the encoded file in memory";
        }
        if (c.flags == 2) {
            EXPECT_EQ(StreamBytes(data), sound.pcm) << "the decoded samples in memory";
        }
    }
    // A load that cannot start makes nothing.
    EXPECT_FALSE(engine.LoadDataSourceAsync(kCFile, name.data(), 5, nullptr, 0, 1).IsValid());
    // Like decoder type 5 above, stream type 3 has no usable entry. Both are refused by the call
    // itself, not by a later pass.
    EXPECT_FALSE(engine.LoadDataSourceAsync(3, name.data(), kWav, nullptr, 0, 1).IsValid());
    // Each loop's handle went at its end: its data source at the next pass.
    EXPECT_EQ(fixture.CountDataSources(), 1);
    engine.UpdateSources();
    EXPECT_EQ(fixture.CountDataSources(), 0);
}

// The decoded size is computed from the file's format in 64 bits and held to
// the limit; what is kept and counted is what was really decoded.
TEST_F(DataSources, DecodedSoundsAreSizedSafelyAndHoldOnlyWhatWasDecoded)
{
    // With 4 bytes a frame the limit allows 1000 frames, which are exactly 4000 bytes; 1001 frames
    // need 4004 and are refused.
    engine.SetDecodedSizeLimit(4000);
    struct Case {
        const char* what;
        TrackParams format;
        std::int64_t deliver; // -1: everything
        std::int32_t frames;  // kept; 0: refused
    };
    // The wrapping case has 0x40000001 frames of 4 bytes, 0x100000004 in full, whose low 32 bits
    // are just 4 and would pass the limit. The short decode delivers 1203 bytes: 300 whole frames
    // are 1200, and the 3 bytes left over are dropped. Three bytes alone make no frame, so that
    // load fails.
    const Case cases[] = {
        {"at the limit", {2, 8000, 16, 1000}, -1, 1000},
        {"one frame above the limit", {2, 8000, 16, 1001}, -1, 0},
        {"a product that wraps to 4 bytes in 32 bits", {2, 8000, 16, 0x40000001}, -1, 0},
        {"a product far beyond 32 bits", {65535, 8000, 32, 0x7FFFFFFF}, -1, 0},
        {"a product beyond 64 bits", {0x54545454, 8000, 0x54545454, 0x54545454}, 16, 0},
        {"negative frame count", {1, 8000, 16, -5}, -1, 0},
        {"samples below 8 bits", {1, 8000, 4, 100}, -1, 0},
        {"a short decode keeps whole frames", {2, 8000, 16, 1000}, 1203, 300},
        {"less than one frame decoded", {2, 8000, 16, 1000}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamScript stream;
        stream.bytes.assign(16, 0);
        DecoderScript decoder;
        decoder.format = c.format;
        decoder.deliverBytes = c.deliver;
        decoder.type = kScripted;

        // One script goes through both ways of decoding to memory: a background load with flag 2,
        // and a plain load that is converted afterwards. Both must accept, refuse and cut off
        // alike.
        DataHandle background = engine.LoadDataSourceAsync(kScripted, &stream, kScripted, &decoder, 0, 2);
        DataHandle loaded = engine.LoadDataSource(kScripted, &stream, kScripted, &decoder, 0);
        // The plain load works even with the impossible formats, because the size matters only
        // once the samples are to be held in memory.
        ASSERT_TRUE(loaded.IsValid());
        DataHandle raw = engine.ConvertToRawSource(loaded);
        // The background load decodes here, while ConvertToRawSource has already given its answer
        // above.
        engine.UpdateSources();
        DataObj* data = fixture.Find(background);
        ASSERT_NE(data, nullptr);
        if (c.frames == 0) {
            // A refused background load keeps its valid handle and shows the refusal in its state;
            // a refused conversion shows it in the handle.
            EXPECT_EQ(data->GetLoadState(), DataObj::kFailed);
            EXPECT_FALSE(raw.IsValid());
        } else {
            EXPECT_TRUE(data->IsDataSourceReady());
            ASSERT_TRUE(raw.IsValid());
            for (DataObj* decoded : {data, fixture.Find(raw)}) {
                EXPECT_EQ(decoded->m_decoder->GetDecoderType(), kRaw);
                EXPECT_EQ(decoded->GetFormat().sampleFrames, c.frames);
                Bytes bytes = StreamBytes(decoded);
                ASSERT_EQ(bytes.size(), std::size_t(c.frames) * 4);
                // The last byte must equal its own index modulo 251. For 300 frames the index is
                // 1199 and the value 195, so this also catches bytes kept from the wrong place.
                EXPECT_EQ(bytes.back(), std::uint8_t((bytes.size() - 1) % 251));
            }
        }
        EXPECT_EQ(stream.openCursors, 0) << "no data source keeps a cursor";
        EXPECT_EQ(decoder.openCursors, 0);
        // In the refused cases raw is an invalid handle, so releasing one must do no harm. The
        // pass has to run inside the loop body, before stream and decoder, whose addresses the
        // loads were given, go out of scope.
        engine.ReleaseDataSource(background);
        engine.ReleaseDataSource(loaded);
        engine.ReleaseDataSource(raw);
        engine.UpdateSources();
    }
    EXPECT_EQ(fixture.CountDataSources(), 0);
    // 256 << 20 is 268435456 bytes, or 256 MiB.
    EXPECT_EQ(TympEngineInternal::kDefaultDecodedSizeLimit, 256 << 20);
}

// A conversion returns a second data source with its own id in the same group. The source of the
// conversion keeps its stream, decoder and state, so both must be released on their own.
TEST_F(DataSources, ConversionsMakeNewDataSourcesAndLeaveTheOriginal)
{
    // One second of 44100 Hz stereo 16-bit raw samples.
    Bytes samples = SamplesToBytes(TestSignal(44100, 2));
    tymp::MemoryBufferParams bytes{samples.data(), std::int32_t(samples.size()), true, false};
    TrackParams format{2, 44100, 16, 44100};
    GroupDesc desc;
    desc.name = "voices";
    std::int32_t group = engine.GetGroupManager()->AddGroup(desc);
    DataHandle original = engine.LoadDataSource(kMemory, &bytes, kRaw, &format, group);
    ASSERT_TRUE(original.IsValid());

    DataHandle raw = engine.ConvertToRawSource(original);
    ASSERT_TRUE(raw.IsValid());
    EXPECT_NE(raw.GetId(), original.GetId());
    DataObj* converted = fixture.Find(raw);
    EXPECT_EQ(converted->m_decoder->GetDecoderType(), kRaw);
    // 44100 frames of 4 bytes. As the original was raw already, the converted bytes must equal the
    // input.
    EXPECT_EQ(StreamBytes(converted).size(), 176400u);
    EXPECT_EQ(StreamBytes(converted), samples);
    EXPECT_EQ(converted->GetGroup(), group);
    EXPECT_TRUE(fixture.Find(original)->IsDataSourceReady()) << "the original stays loaded";

    // A WAV file copied to memory keeps its decoder.
    WavSound sound(500);
    std::string name = WriteWav(sound);
    DataHandle file = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, 0);
    DataHandle inMemory = engine.ConvertToRamBufferSource(file);
    ASSERT_TRUE(inMemory.IsValid());
    DataObj* copy = fixture.Find(inMemory);
    EXPECT_EQ(copy->m_stream->GetStreamType(), kMemory);
    EXPECT_EQ(copy->m_decoder->GetDecoderType(), kWav);
    EXPECT_EQ(StreamBytes(copy), sound.file);
    EXPECT_EQ(copy->GetFormat().sampleFrames, 500);
    EXPECT_EQ(fixture.Find(file)->m_stream->GetStreamType(), kCFile);

    // Only loaded data sources convert.
    DataHandle waiting = engine.LoadDataSourceAsync(kCFile, name.data(), kWav, nullptr, 0, 0);
    // One handle whose data source has not loaded, and one that refers to none; no pass runs in
    // this test, so the first stays waiting.
    for (const DataHandle& source : {waiting, DataHandle()}) {
        EXPECT_FALSE(engine.ConvertToRawSource(source).IsValid());
        EXPECT_FALSE(engine.ConvertToRamBufferSource(source).IsValid());
    }
    // A file that reads shorter than its size does not convert to memory.
    StreamScript truncated;
    truncated.bytes.assign(400, 1);
    // The stream holds 400 bytes but reports 1000. The load succeeds, since it does not copy the
    // stream; the copy to memory does and notices the missing 600.
    truncated.claimedSize = 1000;
    DecoderScript tone;
    tone.format = {1, 8000, 8, 400};
    DataHandle shortFile = engine.LoadDataSource(kScripted, &truncated, kScripted, &tone, 0);
    ASSERT_TRUE(shortFile.IsValid());
    EXPECT_FALSE(engine.ConvertToRamBufferSource(shortFile).IsValid());
    // original, raw, file, inMemory, waiting and shortFile. The refused conversions add nothing.
    EXPECT_EQ(fixture.CountDataSources(), 6);
}

// Covers the load from a description: the flag 0x10000 moves the work to the next pass, and the
// low bits choose the form in memory as for background loads. Without 0x10000 the conversion is
// done before the call returns.
TEST_F(DataSources, DescriptionFlagsChooseTheLoad)
{
    WavSound sound(1000);
    std::string name = WriteWav(sound);
    struct Case {
        std::uint32_t flags;
        std::int32_t stateAtOnce;
        std::int32_t streamType; // after one source pass
        std::int32_t decoderType;
    };
    for (const Case& c : {Case{0, DataObj::kLoaded, kCFile, kWav}, Case{0x10001, DataObj::kWaiting, kMemory, kWav},
                          Case{0x10002, DataObj::kWaiting, kMemory, kRaw},
                          Case{3, DataObj::kLoaded, kMemory, kWav}, // bit 1 is tested first
                          Case{1, DataObj::kLoaded, kMemory, kWav}, Case{2, DataObj::kLoaded, kMemory, kRaw}}) {
        SCOPED_TRACE(c.flags);
        DataSourceInfo info(kCFile, name.data(), kWav, nullptr, c.flags);
        // The index must reach the data source behind the returned handle, which after a
        // conversion is not the one loaded first.
        info.soundIndex = 42;
        DataHandle handle = engine.LoadDataSource(info);
        ASSERT_TRUE(handle.IsValid());
        DataObj* data = fixture.Find(handle);
        EXPECT_EQ(data->GetLoadState(), c.stateAtOnce);
        EXPECT_EQ(data->GetSoundIndex(), 42);
        engine.UpdateSources();
        EXPECT_EQ(fixture.CountDataSources(), 1) << "a converted original goes at the pass";
        EXPECT_TRUE(data->IsDataSourceReady());
        EXPECT_EQ(data->m_stream->GetStreamType(), c.streamType);
        EXPECT_EQ(data->m_decoder->GetDecoderType(), c.decoderType);
        engine.ReleaseDataSource(handle);
        engine.UpdateSources();
    }
    // The load fails before the conversion that flag 2 asks for, and the count after the pass
    // shows that nothing is left over.
    DataSourceInfo broken(kCFile, name.data(), 5, nullptr, 2);
    EXPECT_FALSE(engine.LoadDataSource(broken).IsValid());
    engine.UpdateSources();
    EXPECT_EQ(fixture.CountDataSources(), 0);
}

// Goes through three ends of a data source: a failed load, an explicit release with an emitter
// attached, and a last handle dropped while an emitter still plays. In each the object stays until
// a pass deletes it.
TEST_F(DataSources, TheSourcePassDeletesFailedReleasedAndUnusedDataSources)
{
    // A background read shorter than the stream's size fails; the data source
    // goes at the next pass that dequeues it.
    StreamScript truncated;
    truncated.bytes.assign(400, 1);
    truncated.claimedSize = 1000;
    DecoderScript tone;
    tone.format = {1, 8000, 8, 400};
    // Held in an optional so that the handle can be dropped at a chosen point, before the scope
    // ends.
    std::optional<DataHandle> failed = engine.LoadDataSourceAsync(kScripted, &truncated, kScripted, &tone, 0, 1);
    engine.UpdateSources();
    // The pass that finds the read too short only marks the data source, so it can still be looked
    // up and its state read.
    DataObj* failedData = fixture.Find(*failed);
    ASSERT_NE(failedData, nullptr);
    EXPECT_EQ(failedData->GetLoadState(), DataObj::kFailed);
    DataHandle kept(*failed);
    failed.reset();
    engine.UpdateSources();
    EXPECT_EQ(fixture.Find(kept), nullptr) << "failed data sources go even with a handle";

    // Released twice, queued once, deleted at the next pass with its emitters.
    WavSound sound(100);
    std::string name = WriteWav(sound);
    DataHandle released = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, 0);
    DataObj* releasedData = fixture.Find(released);
    // The link goes both ways: the emitter gets the data source in its constructor, and
    // AddEmitterId below records its id there. Without that second step the data source would not
    // count the emitter.
    auto* emitter = tymp::TympNew<tymp::EmitterObj>("test", engine.NextEmitterId(), engine.NextSlot(), releasedData);
    tymp::EmitterHandle emitterHandle = engine.AddEmitter(emitter, true);
    releasedData->AddEmitterId(emitter->GetId());
    engine.ReleaseDataSource(released);
    engine.ReleaseDataSource(released);
    // A release changes the state at once but leaves the object in place, which is why the pointer
    // can still be read here.
    EXPECT_EQ(releasedData->GetLoadState(), DataObj::kReleased);
    EXPECT_EQ(engine.DequeueDataSource(), releasedData);
    EXPECT_EQ(engine.DequeueDataSource(), nullptr) << "queued once";
    // The two checks above emptied the queue, so the data source is released once more to put it
    // back for the pass.
    engine.ReleaseDataSource(released);
    engine.UpdateSources();
    EXPECT_EQ(fixture.Find(released), nullptr);
    engine.m_emitterLock.ReadLock();
    EXPECT_EQ(engine.FindEmitter(emitterHandle), nullptr) << "its emitter went with it";
    engine.m_emitterLock.ReadUnlock();

    // The last handle of a data source that an emitter plays: only dequeued; it
    // goes at the pass after its last emitter.
    std::optional<DataHandle> played = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, 0);
    DataObj* playedData = fixture.Find(*played);
    auto* player = tymp::TympNew<tymp::EmitterObj>("test", engine.NextEmitterId(), engine.NextSlot(), playedData);
    engine.AddEmitter(player, false);
    playedData->AddEmitterId(player->GetId());
    // No handle is left after this, and the emitter alone keeps the data source alive through the
    // next pass.
    played.reset();
    engine.UpdateSources();
    EXPECT_EQ(fixture.CountDataSources(), 1);
    EXPECT_EQ(playedData->GetEmitterCount(), 1);
    // Takes the emitter off the data source's count as well. At 0, and with no handle, the next
    // pass may delete it.
    ASSERT_TRUE(engine.DestroyEmitter(player));
    EXPECT_EQ(playedData->GetEmitterCount(), 0);
    engine.UpdateSources();
    EXPECT_EQ(fixture.CountDataSources(), 0);
}

// The release must look in two places: inMusic has been admitted by a pass, while inCombat is
// still pending and belongs to the group only through its parent.
TEST_F(DataSources, ReleasingAGroupReachesItsSubGroupsAndPendingDataSources)
{
    WavSound sound(100);
    std::string name = WriteWav(sound);
    GroupDesc desc;
    desc.name = "music";
    std::int32_t music = engine.GetGroupManager()->AddGroup(desc);
    desc.name = "combat";
    desc.parent = music;
    std::int32_t combat = engine.GetGroupManager()->AddGroup(desc);
    desc.name = "sfx";
    // The description is reused, so the parent has to go back to 0; otherwise sfx would lie under
    // music and be released with it.
    desc.parent = 0;
    std::int32_t sfx = engine.GetGroupManager()->AddGroup(desc);

    DataHandle inMusic = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, music);
    engine.UpdateSources(); // admitted to the main registry
    DataHandle inCombat = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, combat);
    DataHandle inSfx = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, sfx);
    engine.ReleaseGroupDataSources(music);
    EXPECT_EQ(fixture.Find(inMusic)->GetLoadState(), DataObj::kReleased);
    EXPECT_EQ(fixture.Find(inCombat)->GetLoadState(), DataObj::kReleased) << "sub-group, pending";
    EXPECT_EQ(fixture.Find(inSfx)->GetLoadState(), DataObj::kLoaded);
    engine.UpdateSources();
    // Only the sound in sfx is left, although it was pending just like the one in combat.
    EXPECT_EQ(fixture.CountDataSources(), 1);
    EXPECT_NE(fixture.Find(inSfx), nullptr);
}

// The pass takes the length of the queue when it starts. Entries added while it runs wait for the
// next pass, so a callback that queues more work cannot prolong the current one.
TEST_F(DataSources, ThePassHandlesOnlyTheEntriesQueuedWhenItStartsInOrder)
{
    WavSound sound(100);
    std::string name = WriteWav(sound);
    std::optional<DataHandle> late = engine.LoadDataSource(kCFile, name.data(), kWav, nullptr, 0);
    DataHandle lateKept(*late);
    DataObj* lateData = fixture.Find(lateKept);
    // Empties the copy again so that late holds the only handle, and its reset in the callback
    // really drops the last one.
    lateKept = DataHandle();
    // Admits the first data source before the two background loads are queued.
    engine.UpdateSources();
    ASSERT_EQ(fixture.Find(*late), lateData);

    // Each letter is added when the pass opens a cursor on that stream, so the string records the
    // order of the loads. It is declared before the scripts, whose callbacks capture it by
    // reference.
    std::string order;
    StreamScript first, second;
    first.bytes.assign(8, 0);
    second.bytes.assign(8, 0);
    // The first background load drops the last handle of another data source,
    // which queues it while the pass runs.
    first.onCursor = [&] {
        order += 'A';
        late.reset();
    };
    second.onCursor = [&] { order += 'B'; };
    DecoderScript tone;
    tone.format = {1, 8000, 8, 8};
    DataHandle a = engine.LoadDataSourceAsync(kScripted, &first, kScripted, &tone, 0, 0);
    DataHandle b = engine.LoadDataSourceAsync(kScripted, &second, kScripted, &tone, 0, 0);
    engine.UpdateSources();
    EXPECT_EQ(order, "AB");
    EXPECT_TRUE(fixture.Find(a)->IsDataSourceReady());
    EXPECT_TRUE(fixture.Find(b)->IsDataSourceReady());
    // a, b and the data source that late referred to; the following pass takes the last one and
    // leaves two.
    EXPECT_EQ(fixture.CountDataSources(), 3) << "queued during the pass: waits for the next";
    engine.UpdateSources();
    EXPECT_EQ(fixture.CountDataSources(), 2);
}

// A background load serves as the probe: it stays waiting as long as passes are held back by a
// suspend count above 0.
TEST_F(DataSources, NothingMovesWhileSuspendedAndOnlyTheLastResumeReachesTheDriver)
{
    WavSound sound(100);
    std::string name = WriteWav(sound);
    DataHandle handle = engine.LoadDataSourceAsync(kCFile, name.data(), kWav, nullptr, 0, 0);
    // Set directly, so that the count can be tested without a driver and without a matching
    // suspend call.
    engine.m_suspendCount = 1;
    engine.Resume();
    EXPECT_EQ(engine.m_suspendCount, 1) << "no driver: Resume changes nothing";
    engine.UpdateSources();
    EXPECT_EQ(fixture.Find(handle)->GetLoadState(), DataObj::kWaiting);

    engine.SetDriver(tymp::TympNew<CountingDriver>("test", &counts));
    engine.m_suspendCount = 3;
    // The count goes from 3 to 2, 1 and 0, and only the step to 0 calls the driver. The fourth
    // call finds 0 already and changes neither the count nor the driver.
    for (int expected : {0, 0, 1, 1}) {
        engine.Resume();
        EXPECT_EQ(counts.resumes, expected);
    }
    EXPECT_EQ(engine.m_suspendCount, 0);
    engine.UpdateSources();
    EXPECT_TRUE(fixture.Find(handle)->IsDataSourceReady());
}

// Destroys an engine that holds one admitted and one pending data source with two emitters each,
// then looks at what the outside can still see: the driver's counts, the open cursors, the file
// system and the handles.
TEST(EngineDestruction, DeletesDataSourcesWithTheirEmittersAndReleasesItsServices)
{
    CountingDriver::Counts counts;
    StreamScript stream;
    stream.bytes.assign(64, 0);
    DecoderScript tone;
    tone.format = {1, 8000, 8, 64};
    // Declared outside the block so that these two handles outlive the engine.
    std::unique_ptr<DataHandle> kept;
    std::unique_ptr<tymp::EmitterHandle> keptEmitter;
    {
        auto fixture = std::make_unique<ScriptedEngine>();
        TympEngineInternal& engine = fixture->engine;
        engine.SetDriver(tymp::TympNew<CountingDriver>("test", &counts));
        // Leaves a mark in the file system object: if the same object were still in use after the
        // engine went, PopDirectory below would find this directory.
        ASSERT_EQ(tymp::FileSystemInterface::GetInstance()->PushDirectory("sounds"), 0);
        DataHandle admitted = engine.LoadDataSource(kScripted, &stream, kScripted, &tone, 0);
        engine.UpdateSources();
        DataHandle pending = engine.LoadDataSourceAsync(kScripted, &stream, kScripted, &tone, 0, 2);
        for (const DataHandle* h : {&admitted, &pending}) {
            DataObj* data = fixture->Find(*h);
            // Each data source gets one emitter added with false and one with true, so the
            // destruction meets both kinds. keptEmitter is overwritten each time and ends with the
            // last one.
            for (int i = 0; i < 2; ++i) {
                auto* emitter = tymp::TympNew<tymp::EmitterObj>("test", engine.NextEmitterId(), engine.NextSlot(), data);
                tymp::EmitterHandle e = engine.AddEmitter(emitter, i == 1);
                data->AddEmitterId(emitter->GetId());
                keptEmitter = std::make_unique<tymp::EmitterHandle>(e);
            }
        }
        // Locals go in reverse order, so admitted and pending are gone before the engine is; only
        // this copy and keptEmitter are still held when it is destroyed.
        kept = std::make_unique<DataHandle>(pending);
    }
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(stream.openCursors, 0);
    EXPECT_EQ(tymp::FileSystemInterface::GetInstance()->PopDirectory(), -1) << "a new file system";
    // The check above had GetInstance make a new file system, which has to be removed again here.
    tymp::FileSystemInterface::DestroyInstance();
    // Handles kept past the engine do nothing.
    kept.reset();
    keptEmitter.reset();
}

// Deleting the shared engine must clear the stored pointer, or the next call would return a dead
// object.
TEST(EngineDestruction, TheEngineIsMadeOnFirstUseAndAgainAfterItWent)
{
    TympEngineInternal* engine = TympEngineInternal::GetTympEngineInternal();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(TympEngineInternal::GetTympEngineInternal(), engine);
    tymp::TympDelete(engine);
    EXPECT_EQ(TympEngineInternal::s_tympEngineInternal.load(), nullptr);
    TympEngineInternal* next = TympEngineInternal::GetTympEngineInternal();
    // Compared with the stored pointer and not with the first engine, because the allocator may
    // hand out the same address again.
    EXPECT_EQ(TympEngineInternal::s_tympEngineInternal.load(), next);
    tymp::TympDelete(next);
}
