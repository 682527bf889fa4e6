/*
 * Drives the engine facade through its public calls, from start-up and shutdown to file loading,
 * volume limits and routing. Most tests share a fixture that turns the engine threads off,
 * installs a logging driver and then initializes, so a test advances the engine itself by calling
 * Update and then compares handles, values and driver records. The engine, its thread setting and
 * the two recorders are static, so they are reset or destroyed between uses. File tests write real
 * files into temporary folders and watch either the sizes of the reads or the decoder type that
 * was asked for.
 */
#include "DecoderTestSupport.h"
#include "EngineTestSupport.h"
#include "TympTestSupport.h"
#include "tymp_engine.h"
#include "tymp_file_system_interface.h"
#include "tymp_emitter_obj.h"
#include "tymp_group_manager.h"
#include "tymp_memory.h"
#include "tymp_priority_bank_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using tymp::DataHandle;
using tymp::EmitterHandle;
using tymp::TympEngine;

namespace {
constexpr std::int32_t kMemory = 0;
constexpr std::int32_t kRaw = 0;

// A 16-bit mono WAV file of the given total size (header included).
std::string WavOfSize(std::size_t total)
{
    // A plain PCM WAV header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the
    // data chunk's own header. The total must be at least 44, as the subtraction is unsigned, and
    // even, so that the samples are whole. A total of 4044 leaves 4000 bytes, or 2000 frames.
    std::size_t body = total - 44;
    Bytes samples(body);
    for (std::size_t i = 0; i < body; ++i)
        samples[i] = std::uint8_t(i * 7);
    Bytes file = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 2, 16)), Chunk("data", samples)});
    return std::string(file.begin(), file.end());
}

// File reads through the audio file system, recorded; a file can be made to
// deliver fewer bytes than it holds.
struct ReadRecorder {
    // Bytes asked for by each read since Install, in call order.
    static inline std::vector<std::size_t> asks;
    // A budget for the sum of the reads since Install, not for a single read.
    static inline std::size_t limit = SIZE_MAX;
    static inline std::size_t delivered = 0;
    // The table found in place before the recorder went in; Read passes its work on to it.
    static inline tymp::TympIOFunctions original;

    static std::size_t Read(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle)
    {
        // Recorded before the request is cut down, so a test sees what the loader wanted and not
        // what it got.
        asks.push_back(itemSize * itemCount);
        // This cannot wrap below zero, because no read takes more than the room left. With a limit
        // of 100000, a first read of 65536 leaves 34464 for the next one.
        std::size_t room = limit - delivered;
        std::size_t want = itemSize * itemCount < room ? itemSize * itemCount : room;
        // An item size of 1 makes the result a byte count, which the budget needs; the return
        // below turns it back into whole items and avoids dividing by zero.
        std::size_t got = original.read(buffer, 1, want, handle);
        delivered += got;
        return itemSize ? got / itemSize : 0;
    }
    static void Install(std::size_t deliverAtMost)
    {
        asks.clear();
        delivered = 0;
        limit = deliverAtMost;
        // A second Install may find Read already in the table. Saving that as the original would
        // make Read call itself without end.
        if (tymp::FileSystemInterface::GetIOFunctions().read != &Read)
            original = tymp::FileSystemInterface::GetIOFunctions();
        tymp::TympIOFunctions table = original;
        table.read = &Read;
        tymp::FileSystemInterface::SetIOFunctions(table);
    }
};

// Engine without threads over a logging driver. The folders member is built before the constructor
// body runs and destroyed after the destructor body, so the file system folders are set up before
// the engine starts and stay until it is gone.
class Facade : public ::testing::Test {
protected:
    Facade()
    {
        // The thread setting and the driver must both be in place before Initialize. The setting
        // is static, so the destructor puts it back to true for later tests.
        TympEngine::SetThreadsForInitialize(false);
        // The fixture hands the driver over and never deletes it; it keeps the pointer just to
        // read the records.
        driver = tymp::TympNew<LoggingDriver>("test");
        TympEngine::SetDriverForInitialize(driver);
        engine = TympEngine::GetTympEngine();
        engine->Initialize();
    }
    ~Facade() override
    {
        TympEngine::DestroyTympEngine();
        TympEngine::SetThreadsForInitialize(true);
    }

    // A loaded raw 16-bit mono sound held in memory.
    DataHandle LoadRaw(std::int32_t frames, std::int32_t rate)
    {
        // The format and the samples live in members because the load receives pointers to them. A
        // second call would overwrite the bytes handed over by the first, so a test calls this
        // once. 16-bit mono takes 2 bytes a frame: 80000 frames make 160000 bytes.
        format = TrackParams{1, rate, 16, frames};
        bytes.assign(std::size_t(frames) * 2, 1);
        tymp::MemoryBufferParams params{bytes.data(), std::int32_t(bytes.size()), true, false};
        return engine->LoadDataSource(kMemory, &params, kRaw, &format, 0);
    }

    AudioFolders folders;
    TympEngine* engine = nullptr;
    LoggingDriver* driver = nullptr;
    TrackParams format{};
    std::vector<std::uint8_t> bytes;
};

// Type numbers handed to the recording decoder factories below, in call order.
std::vector<int> g_decoderTypes;
// A factory is not told its type number, so each number gets its own function through the
// template. Returning null makes the load fail right after the choice of decoder, which is why the
// files need no real audio in them.
template <int Type>
tymp::DecoderInterface* RecordingDecoder(void*)
{
    g_decoderTypes.push_back(Type);
    return nullptr;
}
}

// Takes one engine through three states: created but not initialized, initialized twice, and
// destroyed while the caller still holds its pointer and handles.
TEST(FacadeLifecycle, StartUpRegistersTheBuiltInsOnceAndEveryOperationHasItsDefaultAfterwards)
{
    TympEngine::SetThreadsForInitialize(false);
    TympEngine* engine = TympEngine::GetTympEngine();
    EXPECT_EQ(TympEngine::GetTympEngine(), engine);
    tymp::TympEngineInternal* internal = engine->GetInternal();
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(engine->GetGroupIndex("MASTER"), 0);
    EXPECT_EQ(engine->GetPriorityBankIndex("default"), 0);
    EXPECT_EQ(internal->GetDriver(), nullptr);
    EXPECT_FALSE(engine->HasThreads());
    engine->Suspend();
    EXPECT_FALSE(engine->IsSuspended()) << "no driver: not even the count changes";

    TympEngine::SetDriverForInitialize(tymp::TympNew<LoggingDriver>("test"));
    engine->Initialize();
    // The repeated call must add nothing: registering the factories again would raise the counts
    // checked below.
    engine->Initialize();
    EXPECT_EQ(internal->GetStreamFactoryCount(), 2);
    EXPECT_EQ(internal->GetDecoderFactoryCount(), 6);
    EXPECT_EQ(internal->GetDecoderFactory(5), nullptr) << "type 5 has no decoder";
    EXPECT_NE(internal->GetDecoderFactory(4), nullptr);
    EXPECT_NE(internal->GetDriver(), nullptr);
    EXPECT_EQ(engine->GetExtensionValue(1, 2), 1);
    EXPECT_EQ(engine->GetExtensionPointer(1, 2), nullptr);
    EXPECT_EQ(engine->GetExtensionState(3), 0);
    // Returns nothing to compare; the call just has to come back.
    engine->Extension3();

    std::vector<std::uint8_t> samples(800, 1);
    TrackParams format{1, 8000, 16, 400};
    tymp::MemoryBufferParams params{samples.data(), 800, true, false};
    DataHandle data = engine->LoadDataSource(kMemory, &params, kRaw, &format, 0);
    // Held past the engine's destruction on purpose. The handle's own destructor also runs later,
    // at the end of the test, when no engine is left.
    EmitterHandle kept = engine->CreateEmitter(data, EmitterParams());
    ASSERT_TRUE(engine->IsValid(kept));
    TympEngine::DestroyTympEngine();
    TympEngine::SetThreadsForInitialize(true);

    // The forwarders read only the engine's static internal pointer: a caller
    // that kept the engine pointer and its handles gets every default now.
    EXPECT_EQ(engine->GetInternal(), nullptr);
    engine->Play(kept);
    // Creation now yields the same id as an empty handle, so a caller can tell that it failed.
    EXPECT_EQ(engine->CreateEmitter(data, EmitterParams()).GetId(), EmitterHandle().GetId());
    EXPECT_TRUE(engine->IsSuspended());
    EXPECT_TRUE(engine->IsDone(kept));
    EXPECT_FALSE(engine->IsPlaying(kept));
    EXPECT_EQ(engine->GetPriority(kept), std::int32_t(0xC0000000u));
    EXPECT_EQ(engine->GetSoundIndex(kept), -1);
    EXPECT_EQ(engine->GetSoundIndex(data), -1);
    EmitterUserInfo info = engine->GetUserInfo(kept);
    EXPECT_EQ(info.id, -1);
    EXPECT_EQ(info.text, nullptr);
    EXPECT_EQ(engine->RegisterDecoderFactory(nullptr), -1);
    EXPECT_EQ(engine->GetMasterVolume(), 0.0f);
    // The same call answered 1 while the engine was running.
    EXPECT_EQ(engine->GetExtensionValue(1, 2), -1);
    EXPECT_EQ(engine->GetDuration(data), 0.0f);
}

// Both emitters play a ten second sound, so neither can reach its end by itself during the few
// updates; any stop seen here comes from Resume.
TEST_F(Facade, SuspensionsNestAndTheLastResumeStopsKillOnResumeEmitters)
{
    DataHandle data = LoadRaw(80000, 8000);
    EmitterHandle killed = engine->CreateEmitter(data, EmitterParams());
    EmitterHandle kept = engine->CreateEmitter(data, EmitterParams());
    engine->SetKillOnResume(kept, false);
    engine->Play(killed);
    engine->Play(kept);
    engine->Update();
    ASSERT_TRUE(engine->IsPlaying(killed));

    for (int i = 0; i < 3; ++i)
        engine->Suspend();
    // Two of the three suspensions are undone, which leaves one, so the driver must not have been
    // resumed yet.
    for (int i = 0; i < 2; ++i) {
        engine->Resume();
        EXPECT_TRUE(engine->IsSuspended());
    }
    EXPECT_EQ(driver->resumes, 0);
    EXPECT_TRUE(engine->IsPlaying(killed));
    engine->Resume();
    EXPECT_FALSE(engine->IsSuspended());
    EXPECT_EQ(driver->resumes, 1);
    // A single pass is enough for the stop to complete, which a fade would have stretched over
    // time.
    engine->Update();
    EXPECT_TRUE(engine->IsDone(killed)) << "stopped without a fade";
    EXPECT_TRUE(engine->IsPlaying(kept));
    engine->Resume();
    EXPECT_EQ(driver->resumes, 1) << "a fourth Resume does nothing";
}

TEST_F(Facade, AccessorsByHandleKeepNaNOutAndFallBackToSafeValues)
{
    DataHandle data = LoadRaw(80000, 8000);
    engine->SetSoundIndex(data, 12);
    EXPECT_EQ(engine->GetSoundIndex(data), 12);
    EXPECT_FLOAT_EQ(engine->GetDuration(data), 10.0f) << "ten times its rate in frames";
    EmitterHandle emitter = engine->CreateEmitter(data, EmitterParams());
    ASSERT_TRUE(engine->IsValid(emitter));
    EXPECT_EQ(engine->GetDataSource(emitter).GetId(), data.GetId());
    engine->Play(emitter);
    engine->Update();

    engine->SetGain(emitter, std::nanf(""), 0.0f);
    engine->SetPitch(emitter, 1.5f, 0.0f);
    engine->Update();
    // The Update above has already applied 1.5, so the NaN meets a known earlier value that it
    // must leave alone.
    engine->SetPitch(emitter, std::nanf(""), 0.0f);
    engine->Update();
    EXPECT_EQ(engine->GetGain(emitter), 0.0f) << "a NaN gain is silence";
    EXPECT_FLOAT_EQ(engine->GetPitch(emitter), 1.5f) << "a NaN pitch changes nothing";
    // Looks at the source inside the driver, to show that the NaN did not get through to the
    // output either.
    EXPECT_FALSE(std::isnan(driver->sources.at(0)->gain));

    GroupDesc desc;
    desc.name = "effects";
    std::int32_t effects = engine->AddGroup(desc);
    ASSERT_GT(effects, 0);
    struct GroupCase {
        std::int32_t group;
        std::int32_t expected;
    } groups[] = {{effects, effects}, {999, 0}, {-1, 0}};
    for (const GroupCase& c : groups) {
        // Puts the emitter back into the effects group before each case. Without this the -1 case
        // would start in group 0, left there by the 999 case, and would pass even if the call did
        // nothing.
        engine->SetEmitterGroup(emitter, effects);
        engine->SetEmitterGroup(emitter, c.group);
        EXPECT_EQ(engine->GetEmitterGroup(emitter), c.expected) << c.group;
    }
    // The group was added in lower case, so this also shows that names match regardless of case.
    engine->SetEmitterGroup(emitter, "EFFECTS");
    EXPECT_EQ(engine->GetEmitterGroup(emitter), effects);

    std::string text = "door";
    EmitterUserInfo tag{7, text.c_str()};
    engine->SetUserInfo(emitter, &tag);
    // Rewriting the caller's string after the call shows that the engine took its own copy of the
    // text.
    text = "changed";
    EmitterUserInfo back = engine->GetUserInfo(emitter);
    EXPECT_EQ(back.id, 7);
    ASSERT_NE(back.text, nullptr);
    EXPECT_STREQ(back.text, "door");
    EXPECT_NE(back.text, tag.text);
    // The text handed back is a further copy that belongs to the caller, who frees it with the
    // library's own function.
    TympFree(const_cast<char*>(back.text));

    // No Update follows before the counts are read, so this emitter is still pending at that
    // point.
    EmitterHandle waiting = engine->CreateEmitter(data, EmitterParams());
    std::int32_t info[4] = {};
    engine->GetDebugInfo(info);
    EXPECT_EQ(info[0], 1);
    EXPECT_EQ(info[1], 1) << "the pending emitter is not counted";
    EXPECT_EQ(info[2], 1);
    EXPECT_EQ(info[3], -1);
    // Destroyed before it was ever admitted; one Update must be enough to make its handle invalid.
    engine->DestroyEmitter(waiting);
    engine->Update();
    EXPECT_FALSE(engine->IsValid(waiting));
}

TEST_F(Facade, GroupAndMasterVolumesAreHeldToTheUnitRange)
{
    // NaN ends at full volume here, unlike an emitter's gain, where it becomes silence.
    struct {
        float given, expected;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 1.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        engine->SetMasterVolume(c.given);
        EXPECT_FLOAT_EQ(engine->GetMasterVolume(), c.expected) << c.given;
    }
    engine->SetGroupVolume("master", 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(engine->GetGroupVolume(0), 1.0f);
}

TEST_F(Facade, ReadingToMemoryGoesIn64KiBChunksAndRefusesAShortFile)
{
    folders.WriteData("big.wav", WavOfSize(150000));
    // With no limit the recorder changes nothing and just notes the sizes. The expected reads add
    // up to the file: 65536 + 65536 + 18928 = 150000.
    ReadRecorder::Install(SIZE_MAX);
    DataHandle whole = tymp::LoadDataSourceFromFileToRAM("big.wav", 1, 0);
    EXPECT_TRUE(engine->IsDataSourceValid(whole));
    EXPECT_TRUE(engine->IsDataSourceReady(whole));
    // The fourth read asks for the 0 bytes still missing and gets nothing; a
    // file never passes an empty read on to its callback.
    EXPECT_EQ(ReadRecorder::asks, (std::vector<std::size_t>{65536, 65536, 18928}));

    // A file that stops delivering before its measured size must not be played
    // with the rest of its block unwritten.
    ReadRecorder::Install(100000);
    // The first read gets its 65536 bytes and the second 34464 of the 65536 it asks for. That
    // stops at 100000 of 150000, and the load must answer with an invalid handle.
    EXPECT_FALSE(engine->IsDataSourceValid(tymp::LoadDataSourceFromFileToRAM("big.wav", 1, 0)));
    // The limit is static and would otherwise carry over to the loads that follow.
    ReadRecorder::Install(SIZE_MAX);

    folders.WriteData("empty.wav", "");
    struct {
        const char* name;
    } refused[] = {{"empty.wav"}, {"missing.wav"}, {nullptr}};
    for (const auto& r : refused)
        EXPECT_FALSE(engine->IsDataSourceValid(tymp::LoadDataSourceFromFileToRAM(r.name, 1, 0)))
            << (r.name ? r.name : "null");
}

TEST_F(Facade, LoadingFlagsChooseHowAFileIsLoaded)
{
    folders.WriteData("s.wav", WavOfSize(4044));
    ReadRecorder::Install(SIZE_MAX);
    DataHandle ram = tymp::LoadDataSourceFromFileWithFlags("s.wav", 1, 3, 0);
    EXPECT_TRUE(engine->IsDataSourceReady(ram));
    // Calling front on an empty vector is undefined, so the test has to stop here if nothing was
    // read.
    ASSERT_FALSE(ReadRecorder::asks.empty());
    EXPECT_EQ(ReadRecorder::asks.front(), 4044u) << "bit 1 is tested before the value 2: the whole file is read";

    // The value 2 with bit 16 added: the handle is valid at once, but the data becomes ready only
    // with the next Update.
    DataHandle background = tymp::LoadDataSourceFromFileWithFlags("s.wav", 1, 0x10002, "master");
    EXPECT_TRUE(engine->IsDataSourceValid(background));
    EXPECT_FALSE(engine->IsDataSourceReady(background));
    engine->Update();
    EXPECT_TRUE(engine->IsDataSourceReady(background));

    // The same value without bit 16 is finished on return. The file's 4000 sample bytes are 2000
    // frames, which last 0.25 seconds at 8000 Hz.
    DataHandle decoded = tymp::LoadDataSourceFromFileWithFlags("s.wav", 1, 2, 0);
    EXPECT_TRUE(engine->IsDataSourceReady(decoded));
    EXPECT_FLOAT_EQ(engine->GetDuration(decoded), 2000.0f / 8000.0f);
    engine->Update();
    engine->Update();
    // The answer is how many handles were written, not how many exist, so no room gives 0.
    EXPECT_EQ(engine->GetAllDataSources(nullptr, 0), 0);
    DataHandle all[8];
    EXPECT_EQ(engine->GetAllDataSources(all, 8), 3) << "the file-backed source of the decode is gone";

    folders.WriteData("t.WAV", WavOfSize(4044));
    DataHandle plain = tymp::LoadDataSourceFromFileByExtensionWithFlags("t.WAV", 0, 0);
    EXPECT_TRUE(engine->IsDataSourceReady(plain));
}

// Does not use the fixture, because Initialize would register the built-in factories first. Here
// the tables start out empty and registration order alone decides the numbers.
TEST(FacadeFiles, TheExtensionAfterTheLastDotChoosesTheDecoder)
{
    AudioFolders folders;
    TympEngine::SetThreadsForInitialize(false);
    TympEngine* engine = TympEngine::GetTympEngine();
    // Our own tables: the real streams, and decoders that only record their type.
    engine->RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
    engine->RegisterStreamFactory(tymp::StreamCFileFactory);
    // The template number must equal the position of the registration, or the recorded types would
    // not match the table below.
    engine->RegisterDecoderFactory(RecordingDecoder<0>);
    engine->RegisterDecoderFactory(RecordingDecoder<1>);
    engine->RegisterDecoderFactory(RecordingDecoder<2>);
    engine->RegisterDecoderFactory(RecordingDecoder<3>);
    engine->RegisterDecoderFactory(RecordingDecoder<4>);

    // Covers upper case, two dots and two extensions sharing type 4. In "dir.wav/file" the last
    // dot belongs to the folder, so what follows it is no known extension.
    struct {
        const char* name;
        int type; // -1: refused before any decoder is made
    } cases[] = {{"x.WAV", 1}, {"y.Ogg", 2}, {"a.b.mpc", 3}, {"m.vud", 4}, {"m.TMN", 4},
                 {"noext", -1}, {"z.mp3", -1}, {"dir.wav/file", -1}, {nullptr, -1}};
    for (const auto& c : cases) {
        // The one name starting with d contains a slash, and its folder does not exist, so a
        // harmless name is written instead.
        if (c.name)
            folders.WriteData(c.name[0] == 'd' ? "dirwav" : c.name, "bytes");
        g_decoderTypes.clear();
        DataHandle handle = tymp::LoadDataSourceFromFileByExtension(c.name, 0);
        // Invalid even for known extensions, as the recording decoders return null; the recorded
        // type is what tells the cases apart.
        EXPECT_FALSE(engine->IsDataSourceValid(handle));
        std::vector<int> expected;
        if (c.type >= 0)
            expected.push_back(c.type);
        EXPECT_EQ(g_decoderTypes, expected) << (c.name ? c.name : "null");
    }
    TympEngine::DestroyTympEngine();
    TympEngine::SetThreadsForInitialize(true);
}

TEST_F(Facade, ParametersRoutingAndBanksPassThroughTheFacade)
{
    DataHandle data = LoadRaw(8000, 8000);
    EmitterHandle emitter = engine->CreateEmitter(data, EmitterParams());
    Emitter3DParameters block;
    block.relative = 1;
    block.rolloffFactor = 2.0f;
    engine->Set3DParameters(emitter, block);
    engine->SetEmitterParameterFloat(emitter, 6, 0.5f);
    // Starting values that no setter used, so a getter that writes nothing is noticed.
    std::int32_t relative = -9;
    float rolloff = 0.0f, coneGain = 0.0f, untouched = -9.0f;
    engine->GetEmitterParameterInt(emitter, 0, &relative);
    engine->GetEmitterParameterFloat(emitter, 3, &rolloff);
    engine->GetEmitterParameterFloat(emitter, 6, &coneGain);
    engine->GetEmitterParameterFloat(emitter, 7, &untouched);
    EXPECT_EQ(relative, 1);
    EXPECT_EQ(rolloff, 2.0f);
    EXPECT_EQ(coneGain, 0.5f);
    EXPECT_EQ(untouched, -9.0f) << "parameter 7 is a vector";
    engine->SetVelocity(emitter, 1.0f, 2.0f, 3.0f);
    float v[3] = {};
    engine->GetVelocity(emitter, &v[0], &v[1], &v[2]);
    EXPECT_EQ(v[2], 3.0f);

    engine->SetRoutingVolume("AUX1", "master", 2, 0.0f, 1.0f);
    engine->SetRoutingVolume(nullptr, "master", 2, 0.0f, 1.0f);
    EXPECT_TRUE(driver->routing.empty()) << "routing waits for the emitter pass";
    engine->Update();
    ASSERT_EQ(driver->routing.size(), 1u) << "a null name queues nothing";
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the record open.
    EXPECT_EQ(driver->routing[0].rfind("AUX1 2", 0), 0u);

    EXPECT_FALSE(engine->SetBusDSP("AUX9", nullptr));
    EXPECT_FALSE(engine->RemoveBusDSP(nullptr));
    EXPECT_FALSE(engine->AttachDataGenerator(nullptr, "aux2"));

    PriorityBankDesc voices;
    voices.name = "voices";
    std::int32_t bank = engine->AddPriorityBank(voices);
    ASSERT_GT(bank, 0);
    EXPECT_EQ(engine->GetPriorityBankIndex("VOICES"), bank);
    // The bank has to be set on the data source before the emitter is created from it.
    engine->SetPriorityBank(data, bank);
    EmitterHandle ranked = engine->CreateEmitter(data, 5, nullptr);
    EXPECT_EQ(engine->GetPriority(ranked), 5);
    tymp::TympEngineInternal* internal = engine->GetInternal();
    // The lock is held from the lookup to the last use of the pointer, since the lookup gives no
    // ownership. The bank is copied out, with -1 for an emitter that was not found, and compared
    // after the unlock.
    internal->m_emitterLock.ReadLock();
    tymp::EmitterObj* found = internal->FindEmitter(ranked);
    std::int32_t foundBank = found ? found->GetPriorityBank() : -1;
    internal->m_emitterLock.ReadUnlock();
    EXPECT_EQ(foundBank, bank) << "priority-form emitters take the data source's bank";
}
