/*
 * Puts a single front door on a sound engine: callers hold handles to emitters and data sources,
 * and the calls here are passed to one shared internal object. Calls about one emitter or data
 * source mostly resolve the handle under a read lock, run a small lambda on the object and return
 * a fallback when nothing is found. Group, priority bank, bus and driver calls go to the managers
 * or the driver instead, some of them under the engine mutex. GetTympEngine makes the engine, then
 * Initialize installs the driver and factories and may start two threads. Without those threads,
 * the host has to call Update to run the passes.
 */
#include "tymp_engine.h"

#include "tymp_custom_dsp.h"
#include "tymp_data_obj.h"
#include "tymp_driver_sdl.h"
#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_file_interface.h"
#include "tymp_file_system_interface.h"
#include "tymp_group_manager.h"
#include "tymp_memory.h"
#include "tymp_minibus_system.h"
#include "tymp_new.h"
#include "tymp_priority_bank_manager.h"
#include "tymp_scoped_lock.h"
#include "tymp_thread.h"
#include "tymp_utils.h"

#include <climits>
#include <strings.h>
#include <cmath>
#include <mutex>

// Forwards a call to the internal object when there is one.
#define TYMP_FORWARD(call)                                                                                             \
    if (m_internal)                                                                                                    \
    m_internal->call

namespace tymp {
TympEngine* TympEngine::s_tympEngine = nullptr;
// Static, so the captureless lambdas and the thread functions below can reach it without an engine
// object. While it is null, the calls do nothing or return their fallback.
TympEngineInternal* TympEngine::m_internal = nullptr;

namespace {
// Owned here only between SetDriverForInitialize and the Initialize call that hands it to the
// internal object.
DriverInterface* g_injectedDriver = nullptr;
// Read once inside Initialize, so changing it later neither starts nor stops threads for an engine
// that is already initialized.
bool g_startThreads = true;

// As a signed 32-bit value this is -1073741824. GetPriority returns it for a handle that resolves
// to no emitter.
constexpr std::int32_t kDefaultPriority = static_cast<std::int32_t>(0xC0000000u);

// Runs fn on the emitter the handle resolves to, under the lookup lock.
template <typename R, typename Fn>
R WithEmitter(TympEngineInternal* engine, const EmitterHandle& handle, R fallback, Fn fn)
{
    // With no engine there is no lock to take either, so this test has to come first.
    if (!engine)
        return fallback;
    engine->m_emitterLock.ReadLock();
    // The pointer is good only while the read lock is held, so fn must not keep it. The lock is
    // released by a plain call and not by a scope object, so fn must also return normally, without
    // throwing.
    EmitterObj* emitter = engine->FindEmitter(handle);
    R result = emitter ? fn(emitter) : fallback;
    engine->m_emitterLock.ReadUnlock();
    return result;
}

// Form for calls with no result. It wraps fn in a lambda that returns a dummy bool so that the
// locking stays in one place, and the bool is dropped. An unresolved handle therefore makes the
// call a silent no-op.
template <typename Fn>
void WithEmitter(TympEngineInternal* engine, const EmitterHandle& handle, Fn fn)
{
    WithEmitter<bool>(engine, handle, false, [&](EmitterObj* e) {
        fn(e);
        return true;
    });
}

// Same pattern as WithEmitter, but with the data source lock and table. There is no form without a
// result, so setters have to return a dummy value from their lambda.
template <typename R, typename Fn>
R WithDataSource(TympEngineInternal* engine, const DataHandle& handle, R fallback, Fn fn)
{
    if (!engine)
        return fallback;
    engine->m_dataLock.ReadLock();
    DataObj* data = engine->FindDataSource(handle);
    R result = data ? fn(data) : fallback;
    engine->m_dataLock.ReadUnlock();
    return result;
}

// Limits a volume to 0..1: -0.2 gives 0, 1.7 gives 1 and 0.4 stays 0.4. NaN needs its own test
// because both comparisons are false for it, and it would otherwise come out unchanged. It becomes
// full volume here, whereas SetGain turns NaN into silence.
float ClampVolume(float volume)
{
    if (std::isnan(volume))
        return 1.0f;
    return volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

}

TympEngine* TympEngine::GetTympEngine()
{
    // Creation is guarded so a first call from two threads makes one engine;
    // destruction is not (it runs while no other thread uses the engine).
    static std::mutex creation;
    // Held while the constructor runs, and std::mutex is not recursive, so nothing called from the
    // TympEngine constructor may call GetTympEngine.
    std::lock_guard<std::mutex> lock(creation);
    if (!s_tympEngine)
        s_tympEngine = TympNew<TympEngine>("GetTympEngine");
    return s_tympEngine;
}

// Pointers obtained earlier from GetTympEngine are dangling after this. Since the static pointer
// is cleared, the next GetTympEngine call builds a fresh engine.
void TympEngine::DestroyTympEngine()
{
    TympDelete(s_tympEngine);
    s_tympEngine = nullptr;
}

// Takes ownership of the driver, to be used by the next Initialize that finds none installed.
// Replacing a pending driver deletes the old one; passing the same pointer twice must not, since
// it is still the one to use. Passing null drops the pending driver, and Initialize then falls
// back to CreateDriver.
void TympEngine::SetDriverForInitialize(DriverInterface* driver)
{
    if (g_injectedDriver && g_injectedDriver != driver)
        TympDelete(g_injectedDriver);
    g_injectedDriver = driver;
}

// With false, no thread runs the passes and the host must call Update itself. It has to be called
// before Initialize to matter.
void TympEngine::SetThreadsForInitialize(bool start)
{
    g_startThreads = start;
}

TympEngine::TympEngine()
{
    m_internal = TympEngineInternal::GetTympEngineInternal();
}

TympEngine::~TympEngine()
{
    // Both threads end before the object their passes use goes.
    TympDelete(m_emitterThread);
    m_emitterThread = nullptr;
    TympDelete(m_sourceThread);
    m_sourceThread = nullptr;
    TympDelete(m_internal);
    // Cleared so that calls arriving after destruction take their fallback path and do not reach
    // the deleted object.
    m_internal = nullptr;
    MiniBusManager::DestroyInstance();
}

void TympEngine::Initialize()
{
    // A repeated call returns here, which keeps the factories from being registered twice and a
    // second pair of threads from starting.
    if (!m_internal || m_initialized)
        return;
    m_initialized = true;
    // A driver that the internal object already has is kept, and an injected one then stays
    // pending.
    if (!m_internal->GetDriver()) {
        DriverInterface* driver = g_injectedDriver;
        // Ownership moves to the internal object. If the pointer stayed here, a later
        // SetDriverForInitialize would delete a driver that is in use.
        g_injectedDriver = nullptr;
        m_internal->SetDriver(driver ? driver : CreateDriver());
        FileSystemInterface::GetInstance();
    }
    m_internal->RegisterStreamFactory(StreamMemoryBufferFactory);
    m_internal->RegisterStreamFactory(StreamCFileFactory);
    // The order carries meaning: counting from zero, raw is 0, MSWav 1, StbVorbis 2, MPC8 3,
    // native 4, and the empty slot is the type 5 named below. A factory inserted in the middle
    // would shift the numbers after it, so new ones belong at the end.
    m_internal->RegisterDecoderFactory(DecoderRawFactory);
    m_internal->RegisterDecoderFactory(DecoderMSWavFactory);
    m_internal->RegisterDecoderFactory(DecoderStbVorbisFactory);
    m_internal->RegisterDecoderFactory(DecoderMPC8Factory);
    m_internal->RegisterDecoderFactory(DecoderNativeFactory);
    // Type 5: no decoder for that format, so such sounds do not load.
    m_internal->RegisterDecoderFactory(nullptr);
    // Set before the emitter thread starts, so that its first pass measures the time from here and
    // not from an older value.
    m_lastPassTime = GetTime();
    if (g_startThreads) {
        m_emitterThread =
            TympNew<TympThread>("Initialize", UpdateEmittersThreaded, this, nullptr, "TympEngine::UpdateEmitters");
        m_sourceThread =
            TympNew<TympThread>("Initialize", UpdateSourcesThreaded, this, nullptr, "TympEngine::UpdateSources");
    }
}

// Runs one source pass and then one emitter pass on the calling thread, through the same functions
// that Initialize gives to the threads. This is how a host drives the engine after
// SetThreadsForInitialize(false).
void TympEngine::Update()
{
    UpdateSourcesThreaded(this, nullptr);
    UpdateEmittersThreaded(this, nullptr);
}

// Thread entry point, also called by Update; the first argument is the engine, which holds the
// time of the last pass. It works out the time since that pass and hands it to the internal object
// to advance the emitters.
void TympEngine::UpdateEmittersThreaded(void* engine, void*)
{
    auto* self = static_cast<TympEngine*>(engine);
    if (!self || !m_internal)
        return;
    double now = GetTime();
    // Subtracted in double and narrowed to float only afterwards, so a large clock value does not
    // cost precision in the small difference. If the clock steps back, say from 10.0 to 9.5, the
    // pass gets 0 and not -0.5, and the next one measures from 9.5.
    double elapsed = now - self->m_lastPassTime;
    if (elapsed < 0.0)
        elapsed = 0.0;
    self->m_lastPassTime = now;
    m_internal->UpdateEmitters(static_cast<float>(elapsed));
}

// Takes the two pointers only to fit the thread function signature. It needs no engine object,
// because the internal pointer is static, and source passes are not given an elapsed time.
void TympEngine::UpdateSourcesThreaded(void*, void*)
{
    if (m_internal)
        m_internal->UpdateSources();
}

// Suspends are counted, and only the step from 0 to 1 reaches the driver: two calls suspend it
// once and leave the count at 2. A call made before a driver is installed returns early and is not
// counted.
void TympEngine::Suspend()
{
    if (!m_internal || !m_internal->GetDriver())
        return;
    // Makes the test and the increment one step. Without it, two callers could both see 0 and both
    // suspend the driver.
    ScopedLock lock(&m_internal->m_engineMutex);
    if (m_internal->m_suspendCount.load() == 0)
        m_internal->GetDriver()->Suspend();
    m_internal->m_suspendCount.fetch_add(1);
}

void TympEngine::Resume()
{
    if (m_internal)
        m_internal->Resume();
}

// True while at least one counted suspend is outstanding. Having no internal object also counts as
// suspended, since nothing can play then.
bool TympEngine::IsSuspended()
{
    if (!m_internal)
        return true;
    ScopedLock lock(&m_internal->m_engineMutex);
    return m_internal->m_suspendCount.load() > 0;
}

std::int32_t TympEngine::RegisterStreamFactory(StreamFactory factory)
{
    return m_internal ? m_internal->RegisterStreamFactory(factory) : -1;
}

std::int32_t TympEngine::RegisterDecoderFactory(DecoderFactory factory)
{
    return m_internal ? m_internal->RegisterDecoderFactory(factory) : -1;
}

// The 4 in the parameter is not enforced by the language, so the caller must supply room for four
// values. Only a null pointer is caught here.
void TympEngine::GetDebugInfo(std::int32_t info[4])
{
    if (m_internal && info)
        m_internal->GetDebugInfo(info);
}

void TympEngine::PrintDebugInfo()
{
    // The macro expands to an if without braces, so it must stand as a statement of its own; an
    // else written after it would attach to the hidden if.
    TYMP_FORWARD(PrintDebugInfo());
}

// Turns the bus name into an index, ignoring case: "aux1" gives 1 and "AUX2" gives 2. A null or
// any other name gives 0, so a misspelt name is not reported. True means that the generator was
// handed to the bus manager.
bool TympEngine::AttachDataGenerator(MinibusDataGeneratorInterface* generator, const char* busName)
{
    if (!m_internal || !generator)
        return false;
    MiniBusManager* buses = MiniBusManager::GetInstance();
    if (!buses || !buses->GetMasterBus())
        return false;
    // Attach, detach and DSP changes share this mutex, so they do not run at the same time as one
    // another.
    ScopedLock lock(&m_internal->m_engineMutex);
    int index = 0;
    if (busName && strcasecmp(busName, "AUX1") == 0)
        index = 1;
    else if (busName && strcasecmp(busName, "AUX2") == 0)
        index = 2;
    buses->AttachDataGenerator(index, generator);
    return true;
}

// Needs no bus name: the manager is given only the generator pointer, so it must be the same
// pointer that was attached.
void TympEngine::DetachDataGenerator(MinibusDataGeneratorInterface* generator)
{
    if (!m_internal || !generator)
        return;
    MiniBusManager* buses = MiniBusManager::GetInstance();
    if (!buses)
        return;
    ScopedLock lock(&m_internal->m_engineMutex);
    buses->DetachDataGenerator(generator);
}

// Unlike AttachDataGenerator, this passes the name on as it is and leaves its meaning to the bus
// manager. A null dsp is a valid argument and is how RemoveBusDSP takes a DSP off.
bool TympEngine::SetBusDSP(const char* busName, CustomDSP* dsp)
{
    if (!m_internal)
        return false;
    MiniBusManager* buses = MiniBusManager::GetInstance();
    if (!buses)
        return false;
    ScopedLock lock(&m_internal->m_engineMutex);
    return buses->SetBusDSP(busName, dsp);
}

bool TympEngine::RemoveBusDSP(const char* busName)
{
    return SetBusDSP(busName, nullptr);
}

void TympEngine::SetRoutingVolume(const char* busName, const char* routedTo, std::int32_t kind, float dryVolume,
                                  float wetVolume, float fadeTime)
{
    if (m_internal)
        m_internal->SetRoutingVolume(busName, routedTo, kind, dryVolume, wetVolume, fadeTime);
}

// With no internal object, this and the getters that follow return without writing, so callers
// should give their output variables a value beforehand.
void TympEngine::GetGlobalParameterInt(std::int32_t index, std::int32_t* value) { TYMP_FORWARD(GetGlobalParameterInt(index, value)); }
void TympEngine::GetGlobalParameterFloat(std::int32_t index, float* value) { TYMP_FORWARD(GetGlobalParameterFloat(index, value)); }
void TympEngine::GetGlobalParameters(GlobalParameters* parameters) { TYMP_FORWARD(GetGlobalParameters(parameters)); }
void TympEngine::GetListenerPosition(float* x, float* y, float* z) { TYMP_FORWARD(GetListenerPosition(x, y, z)); }
void TympEngine::GetListenerVelocity(float* x, float* y, float* z) { TYMP_FORWARD(GetListenerVelocity(x, y, z)); }
void TympEngine::GetListenerOrientation(float* atX, float* atY, float* atZ, float* upX, float* upY, float* upZ)
{
    TYMP_FORWARD(GetListenerOrientation(atX, atY, atZ, upX, upY, upZ));
}
void TympEngine::SetGlobalParameterInt(std::int32_t index, std::int32_t value) { TYMP_FORWARD(SetGlobalParameterInt(index, value)); }
void TympEngine::SetGlobalParameterFloat(std::int32_t index, float value) { TYMP_FORWARD(SetGlobalParameterFloat(index, value)); }
void TympEngine::SetGlobalParameters(const GlobalParameters& parameters) { TYMP_FORWARD(SetGlobalParameters(parameters)); }
void TympEngine::SetListenerPosition(float x, float y, float z) { TYMP_FORWARD(SetListenerPosition(x, y, z)); }
void TympEngine::SetListenerVelocity(float x, float y, float z) { TYMP_FORWARD(SetListenerVelocity(x, y, z)); }
void TympEngine::SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    TYMP_FORWARD(SetListenerOrientation(atX, atY, atZ, upX, upY, upZ));
}

// Without an internal object, this and the other create calls return a default-constructed handle.
// That handle can be passed to the other calls, which then use their fallbacks.
EmitterHandle TympEngine::CreateEmitter(const DataHandle& data, const EmitterParams& params)
{
    return m_internal ? m_internal->CreateEmitter(data, params) : EmitterHandle();
}

EmitterHandle TympEngine::CreateEmitter(const DataHandle& data, std::int32_t priority, const DriverSourceParam* param)
{
    return m_internal ? m_internal->CreateEmitter(data, priority, param) : EmitterHandle();
}

EmitterHandle TympEngine::CreateEmitterAsync(const DataHandle& data, const EmitterParams& params)
{
    return m_internal ? m_internal->CreateEmitterAsync(data, params) : EmitterHandle();
}

EmitterHandle TympEngine::CreateEmitterAsync(const DataHandle& data, std::int32_t priority,
                                             const DriverSourceParam* param)
{
    return m_internal ? m_internal->CreateEmitterAsync(data, priority, param) : EmitterHandle();
}

// Marks the emitter and does not delete it here, because only a read lock is held and other
// readers may be using the same object.
void TympEngine::DestroyEmitter(const EmitterHandle& handle)
{
    WithEmitter(m_internal, handle, [](EmitterObj* e) { e->MarkForRemoval(); });
}

// Uses the loop flag and the play fade stored on the emitter. The overloads below replace the loop
// flag, or both, with the caller's values.
void TympEngine::Play(const EmitterHandle& handle)
{
    WithEmitter(m_internal, handle,
                [](EmitterObj* e) { m_internal->PlayEmitter(e, e->GetLoop(), e->GetFadeOnPlay()); });
}

void TympEngine::Play(const EmitterHandle& handle, bool loop)
{
    WithEmitter(m_internal, handle, [loop](EmitterObj* e) { m_internal->PlayEmitter(e, loop, e->GetFadeOnPlay()); });
}

void TympEngine::Play(const EmitterHandle& handle, bool loop, float fadeIn)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { m_internal->PlayEmitter(e, loop, fadeIn); });
}

// Stopping, like playing, goes through the internal object, while Pause and Resume act on the
// emitter directly.
void TympEngine::Stop(const EmitterHandle& handle)
{
    WithEmitter(m_internal, handle, [](EmitterObj* e) { m_internal->StopEmitter(e, e->GetFadeOnStop()); });
}

void TympEngine::Stop(const EmitterHandle& handle, float fade)
{
    WithEmitter(m_internal, handle, [fade](EmitterObj* e) { m_internal->StopEmitter(e, fade); });
}

void TympEngine::Pause(const EmitterHandle& handle)
{
    WithEmitter(m_internal, handle, [](EmitterObj* e) { e->Pause(e->GetFadeOnStop()); });
}

void TympEngine::Pause(const EmitterHandle& handle, float fade)
{
    WithEmitter(m_internal, handle, [fade](EmitterObj* e) { e->Pause(fade); });
}

// The default fade is the emitter's stop fade, the same one Pause uses, so a plain pause and
// resume pair asks for equal fades. The play fade is used only by Play.
void TympEngine::Resume(const EmitterHandle& handle)
{
    WithEmitter(m_internal, handle, [](EmitterObj* e) { e->Resume(e->GetFadeOnStop()); });
}

void TympEngine::Resume(const EmitterHandle& handle, float fade)
{
    WithEmitter(m_internal, handle, [fade](EmitterObj* e) { e->Resume(fade); });
}

// An unresolved handle also gives 0, so use IsValid where that has to be told apart from an
// emitter whose state is 0.
std::int32_t TympEngine::GetState(const EmitterHandle& handle)
{
    return WithEmitter<std::int32_t>(m_internal, handle, 0, [](EmitterObj* e) { return e->GetState(); });
}

// The fallback is true, unlike in the other yes-or-no queries, so code that waits for a sound to
// finish does not wait forever once its emitter is gone.
bool TympEngine::IsDone(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, true, [](EmitterObj* e) { return e->IsDone(); });
}

bool TympEngine::IsPlaying(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, false, [](EmitterObj* e) { return e->IsPlaying(); });
}

// Stricter than IsValid, which asks only whether the handle resolves. An emitter that is ready for
// removal but still in the table is valid and not alive.
bool TympEngine::IsAlive(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, false, [](EmitterObj* e) { return !e->IsReadyForRemoval(); });
}

bool TympEngine::IsValid(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, false, [](EmitterObj*) { return true; });
}

bool TympEngine::IsReady(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, false, [](EmitterObj* e) { return e->IsReady(); });
}

bool TympEngine::IsLooping(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, false, [](EmitterObj* e) { return e->GetLoop(); });
}

void TympEngine::SetLoop(const EmitterHandle& handle, bool loop)
{
    WithEmitter(m_internal, handle, [loop](EmitterObj* e) { e->SetLoop(loop); });
}

void TympEngine::Seek(const EmitterHandle& handle, float seconds)
{
    WithEmitter(m_internal, handle, [seconds](EmitterObj* e) { e->Seek(seconds); });
}

float TympEngine::GetPlayPosition(const EmitterHandle& handle)
{
    return WithEmitter<float>(m_internal, handle, 0.0f, [](EmitterObj* e) { return e->GetPlayPosition(); });
}

float TympEngine::GetGain(const EmitterHandle& handle)
{
    return WithEmitter<float>(m_internal, handle, 0.0f, [](EmitterObj* e) { return e->GetGain(); });
}

// Apart from NaN, the target is passed on without limits: 1.5 stays 1.5 here, whereas
// SetGroupVolume would cut it to 1.
void TympEngine::SetGain(const EmitterHandle& handle, float gain, float fade)
{
    // A NaN target would ride the ramp to the driver; silence is the safe reading.
    if (std::isnan(gain))
        gain = 0.0f;
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetGain(gain, fade); });
}

float TympEngine::GetPitch(const EmitterHandle& handle)
{
    return WithEmitter<float>(m_internal, handle, 0.0f, [](EmitterObj* e) { return e->GetPitch(); });
}

void TympEngine::SetPitch(const EmitterHandle& handle, float pitch, float fade)
{
    // There is no neutral NaN pitch: the call is ignored.
    if (std::isnan(pitch))
        return;
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetPitch(pitch, fade); });
}

std::int32_t TympEngine::GetPriority(const EmitterHandle& handle)
{
    return WithEmitter<std::int32_t>(m_internal, handle, kDefaultPriority,
                                     [](EmitterObj* e) { return e->GetPriority(); });
}

void TympEngine::SetPriority(const EmitterHandle& handle, std::int32_t priority)
{
    WithEmitter(m_internal, handle, [priority](EmitterObj* e) { e->SetPriority(priority); });
}

std::int32_t TympEngine::GetEmitterGroup(const EmitterHandle& handle)
{
    return WithEmitter<std::int32_t>(m_internal, handle, 0, [](EmitterObj* e) { return e->GetEmitterGroup(); });
}

// A group that the manager does not accept is replaced by 0, the group the master volume calls
// use, so the emitter still ends up in a real group. The overload by name relies on this when its
// lookup gives an index that is not valid.
void TympEngine::SetEmitterGroup(const EmitterHandle& handle, std::int32_t group)
{
    if (!m_internal)
        return;
    if (!m_internal->GetGroupManager()->IsGroupValid(group))
        group = 0;
    WithEmitter(m_internal, handle, [group](EmitterObj* e) { e->SetEmitterGroup(group); });
}

void TympEngine::SetEmitterGroup(const EmitterHandle& handle, const char* group)
{
    SetEmitterGroup(handle, GetGroupIndex(group));
}

void TympEngine::SetPriorityBank(const EmitterHandle& handle, std::int32_t bank)
{
    TYMP_FORWARD(SetPriorityBank(handle, bank));
}

bool TympEngine::GetKillOnResume(const EmitterHandle& handle)
{
    return WithEmitter<bool>(m_internal, handle, false, [](EmitterObj* e) { return e->GetKillOnResume(); });
}

void TympEngine::SetKillOnResume(const EmitterHandle& handle, bool kill)
{
    WithEmitter(m_internal, handle, [kill](EmitterObj* e) { e->SetKillOnResume(kill); });
}

// Only the pointer is captured, which is enough because the lambda runs before this call returns.
// The caller must keep the text alive at least that long.
void TympEngine::SetDSPParameter(const EmitterHandle& handle, std::int32_t index, const char* value)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetDSPParameter(index, value); });
}

void TympEngine::SetInteractiveMusicState(const EmitterHandle& handle, const char* name)
{
    TYMP_FORWARD(SetInteractiveMusicState(handle, name));
}

std::int32_t TympEngine::GetSoundIndex(const EmitterHandle& handle)
{
    return WithEmitter<std::int32_t>(m_internal, handle, -1, [](EmitterObj* e) { return e->GetSoundIndex(); });
}

EmitterUserInfo TympEngine::GetUserInfo(const EmitterHandle& handle)
{
    // Returned as constructed when the handle does not resolve.
    EmitterUserInfo info;
    WithEmitter(m_internal, handle, [&info](EmitterObj* e) {
        // Starts as null so that the assignment below reads a defined value even if the emitter
        // does not set it.
        char* text = nullptr;
        info.id = e->GetUserInfo(&text);
        info.text = text;
    });
    return info;
}

// Null means reset: the emitter is then given a default-constructed info. The reference binds to
// the caller's object or to the local one, and both outlive the lambda that reads it.
void TympEngine::SetUserInfo(const EmitterHandle& handle, const EmitterUserInfo* info)
{
    EmitterUserInfo none;
    const EmitterUserInfo& value = info ? *info : none;
    WithEmitter(m_internal, handle, [&value](EmitterObj* e) { e->SetUserInfo(value); });
}

DataHandle TympEngine::GetDataSource(const EmitterHandle& handle)
{
    return m_internal ? m_internal->GetDataSource(handle) : DataHandle();
}

// Emitter parameters share one numbering: 0 is the integer one, 1 to 6 are floats, and 7 to 9 are
// the vectors set by SetPosition, SetVelocity and SetDirection. An index of the wrong kind, such
// as 3 here, is dropped before any lookup.
void TympEngine::SetEmitterParameterInt(const EmitterHandle& handle, std::int32_t index, std::int32_t value)
{
    if (index != 0)
        return;
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetParameterInt(index, value); });
}

void TympEngine::SetEmitterParameterFloat(const EmitterHandle& handle, std::int32_t index, float value)
{
    // Both ends are included, so 6 is accepted, while 0 and 7 are ignored because they belong to
    // the integer and vector setters.
    if (index < 1 || index > 6)
        return;
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetParameterFloat(index, value); });
}

// Unlike the setters, the two getters pass the index on unchecked. If the handle does not resolve,
// the output is left untouched, so set it before the call.
void TympEngine::GetEmitterParameterInt(const EmitterHandle& handle, std::int32_t index, std::int32_t* value)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->GetParameterInt(index, value); });
}

void TympEngine::GetEmitterParameterFloat(const EmitterHandle& handle, std::int32_t index, float* value)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->GetParameterFloat(index, value); });
}

// The whole struct is copied out while the lock is held. It keeps its old contents if the handle
// does not resolve.
void TympEngine::Get3DParameters(const EmitterHandle& handle, Emitter3DParameters* params)
{
    if (params)
        WithEmitter(m_internal, handle, [=](EmitterObj* e) { *params = e->Get3DParameters(); });
}

void TympEngine::Set3DParameters(const EmitterHandle& handle, const Emitter3DParameters& params)
{
    WithEmitter(m_internal, handle, [&params](EmitterObj* e) { e->Set3DParameters(params); });
}

// The numbers 7, 8 and 9 select position, velocity and direction. The setters below use the same
// ones, and each pair has to stay in step.
void TympEngine::GetPosition(const EmitterHandle& handle, float* x, float* y, float* z)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->GetVector(7, x, y, z); });
}

void TympEngine::GetVelocity(const EmitterHandle& handle, float* x, float* y, float* z)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->GetVector(8, x, y, z); });
}

void TympEngine::GetDirection(const EmitterHandle& handle, float* x, float* y, float* z)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->GetVector(9, x, y, z); });
}

void TympEngine::SetPosition(const EmitterHandle& handle, float x, float y, float z)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetVector(7, x, y, z); });
}

void TympEngine::SetVelocity(const EmitterHandle& handle, float x, float y, float z)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetVector(8, x, y, z); });
}

void TympEngine::SetDirection(const EmitterHandle& handle, float x, float y, float z)
{
    WithEmitter(m_internal, handle, [=](EmitterObj* e) { e->SetVector(9, x, y, z); });
}

std::int32_t TympEngine::GetAllEmitters(EmitterHandle* out, std::int32_t maximum)
{
    return m_internal ? m_internal->GetAllEmitters(out, maximum) : 0;
}

std::int32_t TympEngine::GetEmitters(const DataHandle& data, EmitterHandle* out, std::int32_t maximum)
{
    return m_internal ? m_internal->GetEmitters(data, out, maximum) : 0;
}

DataHandle TympEngine::LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                      void* decoderParams, std::int32_t group)
{
    return m_internal ? m_internal->LoadDataSource(streamType, streamParams, decoderType, decoderParams, group)
                      : DataHandle();
}

// Resolves the name to an index and uses the overload above. With no engine the index is -1, which
// does no harm because that overload then returns an empty handle anyway.
DataHandle TympEngine::LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                      void* decoderParams, const char* group)
{
    return LoadDataSource(streamType, streamParams, decoderType, decoderParams, GetGroupIndex(group));
}

DataHandle TympEngine::LoadDataSourceAsync(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                           void* decoderParams, std::int32_t group, std::int32_t flags)
{
    return m_internal ? m_internal->LoadDataSourceAsync(streamType, streamParams, decoderType, decoderParams, group,
                                                        flags)
                      : DataHandle();
}

DataHandle TympEngine::LoadDataSource(const DataSourceInfo& info)
{
    return m_internal ? m_internal->LoadDataSource(info) : DataHandle();
}

DataHandle TympEngine::ConvertToRamBufferSource(const DataHandle& handle)
{
    return m_internal ? m_internal->ConvertToRamBufferSource(handle) : DataHandle();
}

DataHandle TympEngine::ConvertToRawSource(const DataHandle& handle)
{
    return m_internal ? m_internal->ConvertToRawSource(handle) : DataHandle();
}

void TympEngine::ReleaseDataSource(const DataHandle& handle) { TYMP_FORWARD(ReleaseDataSource(handle)); }
void TympEngine::ReleaseGroupDataSources(std::int32_t group) { TYMP_FORWARD(ReleaseGroupDataSources(group)); }
void TympEngine::ReleaseGroupDataSources(const char* group) { ReleaseGroupDataSources(GetGroupIndex(group)); }

// Gives 0 for a handle that does not resolve. IsDataSourceValid tells that case from a source
// whose duration really is 0.
float TympEngine::GetDuration(const DataHandle& handle)
{
    return WithDataSource<float>(m_internal, handle, 0.0f, [](DataObj* d) { return d->GetDuration(); });
}

bool TympEngine::IsDataSourceValid(const DataHandle& handle)
{
    return WithDataSource<bool>(m_internal, handle, false, [](DataObj*) { return true; });
}

// Needs the handle to resolve and the source to report itself ready, so false can mean either not
// yet or not there. IsDataSourceValid separates the two.
bool TympEngine::IsDataSourceReady(const DataHandle& handle)
{
    return WithDataSource<bool>(m_internal, handle, false, [](DataObj* d) { return d->IsDataSourceReady(); });
}

std::int32_t TympEngine::GetSoundIndex(const DataHandle& handle)
{
    return WithDataSource<std::int32_t>(m_internal, handle, -1, [](DataObj* d) { return d->GetSoundIndex(); });
}

void TympEngine::SetSoundIndex(const DataHandle& handle, std::int32_t index)
{
    WithDataSource<bool>(m_internal, handle, false, [index](DataObj* d) {
        d->SetSoundIndex(index);
        // Dummy result, needed because WithDataSource has no form for calls that return nothing.
        return true;
    });
}

void TympEngine::SetPriorityBank(const DataHandle& handle, std::int32_t bank)
{
    WithDataSource<bool>(m_internal, handle, false, [bank](DataObj* d) {
        d->SetPriorityBank(bank);
        return true;
    });
}

std::int32_t TympEngine::GetAllDataSources(DataHandle* out, std::int32_t maximum)
{
    return m_internal ? m_internal->GetAllDataSources(out, maximum) : 0;
}

// The calls by group name go through this lookup and then their integer overload. The code here
// uses the group manager without a null test, so the internal object must have one for as long as
// it exists.
std::int32_t TympEngine::GetGroupIndex(const char* name)
{
    return m_internal ? m_internal->GetGroupManager()->GetGroupIndex(name) : -1;
}

std::int32_t TympEngine::AddGroup(const GroupDesc& desc)
{
    return m_internal ? m_internal->GetGroupManager()->AddGroup(desc) : -1;
}

void TympEngine::SetGroup(std::int32_t group, const GroupDesc& desc)
{
    if (m_internal)
        m_internal->GetGroupManager()->SetGroup(group, desc);
}

bool TympEngine::GetGroupName(std::int32_t group, char* buffer, std::uint32_t size)
{
    return m_internal ? m_internal->GetGroupManager()->GetGroupName(group, buffer, size) : false;
}

bool TympEngine::IsGroupEnabled(std::int32_t group)
{
    return m_internal ? m_internal->GetGroupManager()->IsGroupEnabled(group) : false;
}

void TympEngine::SetGroupEnabled(std::int32_t group, bool enabled, float fade)
{
    if (m_internal)
        m_internal->GetGroupManager()->SetGroupEnabled(group, enabled, fade);
}

float TympEngine::GetGroupVolume(std::int32_t group)
{
    return m_internal ? m_internal->GetGroupManager()->GetGroupVolume(group) : 0.0f;
}

// The volume is limited to 0..1 before it reaches the manager, so 1.5 and NaN both arrive as 1.
// The fade is passed on as given.
void TympEngine::SetGroupVolume(std::int32_t group, float volume, float fade)
{
    if (!m_internal)
        return;
    ScopedLock lock(&m_internal->m_engineMutex);
    m_internal->GetGroupManager()->SetGroupVolume(group, ClampVolume(volume), fade);
}

void TympEngine::SetGroupVolume(const char* group, float volume, float fade)
{
    SetGroupVolume(GetGroupIndex(group), volume, fade);
}

// The master volume is simply the volume of group 0, so changing that group by index changes the
// master as well.
float TympEngine::GetMasterVolume()
{
    return GetGroupVolume(0);
}

void TympEngine::SetMasterVolume(float volume, float fade)
{
    SetGroupVolume(0, volume, fade);
}

// The form without a fade is a separate call on the internal object and not a fade of 0. The same
// holds for pausing, resuming and stopping groups.
void TympEngine::PlayGroup(std::int32_t group) { TYMP_FORWARD(PlayGroup(group)); }
void TympEngine::PlayGroup(std::int32_t group, float fade) { TYMP_FORWARD(PlayGroup(group, fade)); }
void TympEngine::PlayGroup(const char* group) { PlayGroup(GetGroupIndex(group)); }
void TympEngine::PauseGroup(std::int32_t group) { TYMP_FORWARD(PauseGroup(group)); }
void TympEngine::PauseGroup(std::int32_t group, float fade) { TYMP_FORWARD(PauseGroup(group, fade)); }
void TympEngine::PauseGroup(const char* group) { PauseGroup(GetGroupIndex(group)); }
void TympEngine::ResumeGroup(std::int32_t group) { TYMP_FORWARD(ResumeGroup(group)); }
void TympEngine::ResumeGroup(std::int32_t group, float fade) { TYMP_FORWARD(ResumeGroup(group, fade)); }
void TympEngine::ResumeGroup(const char* group) { ResumeGroup(GetGroupIndex(group)); }
void TympEngine::StopGroup(std::int32_t group) { TYMP_FORWARD(StopGroup(group)); }
void TympEngine::StopGroup(std::int32_t group, float fade) { TYMP_FORWARD(StopGroup(group, fade)); }
void TympEngine::StopGroup(const char* group) { StopGroup(GetGroupIndex(group)); }

std::int32_t TympEngine::GetPriorityBankIndex(const char* name)
{
    return m_internal ? m_internal->GetPriorityBankManager()->GetPriorityBankIndex(name) : -1;
}

std::int32_t TympEngine::AddPriorityBank(const PriorityBankDesc& desc)
{
    return m_internal ? m_internal->GetPriorityBankManager()->AddPriorityBank(desc) : -1;
}

// Redefines the bank itself. The overloads that take a handle instead choose which bank an emitter
// or data source uses.
void TympEngine::SetPriorityBank(std::int32_t bank, const PriorityBankDesc& desc)
{
    if (m_internal)
        m_internal->GetPriorityBankManager()->SetPriorityBank(bank, desc);
}

// Returns -1 when there is no driver, which includes the time before Initialize has installed one.
std::int32_t TympEngine::GetExtensionValue(std::int32_t first, std::int32_t second)
{
    DriverInterface* driver = m_internal ? m_internal->GetDriver() : nullptr;
    return driver ? driver->GetExtensionValue(first, second) : -1;
}

void* TympEngine::GetExtensionPointer(std::int32_t first, std::int32_t second)
{
    DriverInterface* driver = m_internal ? m_internal->GetDriver() : nullptr;
    return driver ? driver->GetExtensionPointer(first, second) : nullptr;
}

// Unlike the two queries above, this holds the engine mutex during the driver call, so it cannot
// overlap Suspend or a bus change. Its fallback is 0 and not -1.
std::int32_t TympEngine::GetExtensionState(std::int32_t value)
{
    if (!m_internal)
        return 0;
    ScopedLock lock(&m_internal->m_engineMutex);
    DriverInterface* driver = m_internal->GetDriver();
    return driver ? driver->GetExtensionState(value) : 0;
}

// Only stores the value in the engine object; the driver is not called. Valid indexes are 0 to 7,
// and others are ignored, which keeps the write inside the array.
void TympEngine::SetDriverParameter(std::int32_t parameter, std::int32_t value)
{
    if (parameter >= 0 && parameter < 8)
        m_driverParameters[parameter] = value;
}

// An index outside 0 to 7 reads as 0, the same as a slot that holds 0.
std::int32_t TympEngine::GetDriverParameter(std::int32_t parameter) const
{
    return parameter >= 0 && parameter < 8 ? m_driverParameters[parameter] : 0;
}

void TympEngine::Extension3()
{
    if (!m_internal)
        return;
    ScopedLock lock(&m_internal->m_engineMutex);
    // Fetched after the mutex is taken, so the lookup and the call happen under the same lock.
    if (DriverInterface* driver = m_internal->GetDriver())
        driver->Extension3();
}
}
