/*
 * Requests are only recorded here: Play, Pause, Stop, Resume, Seek and the setters change fields
 * under m_mutex, and Update carries them out on the voice. Update works in a fixed order: deferred
 * loading, restart, loop and seek, 3D parameters and bus, gain and pitch, feeding, then the move
 * of m_state towards m_pendingState. m_state follows what the voice reports and m_pendingState
 * what was asked; fades run while the two differ. Set-up goes through SetUpNow or SetNeedsLoad,
 * and at the end FreeBuffers must run before ReleaseCursors.
 */
#include "tymp_emitter_obj.h"

#include "tymp_data_obj.h"
#include "tymp_decoder_interface.h"
#include "tymp_decoder_native_cursor.h"
#include "tymp_driver_interface.h"
#include "tymp_engine_internal.h"
#include "tymp_memory.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"
#include "tymp_stream_interface.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tymp {
namespace {
// The decoder type that is fed by FeedNativeBuffer and for which ApplySeek drops seek requests.
constexpr std::int32_t kDecoderNative = 4;

// Returns a copy to be freed with TympFree, or null both for null text and for a failed
// allocation.
char* CopyText(const char* text, const char* tag)
{
    if (!text)
        return nullptr;
    std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(TympAlloc(length + 1, 0, __FILE__, tag, __LINE__));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// Bytes of one sample frame across all channels: 16-bit stereo gives 2 * (16 / 8) = 4.
std::int64_t EmitterObjFrameBytes(const TrackParams& format)
{
    return std::int64_t(format.channels) * (format.bitsPerSample / 8);
}

// Clamps instead of wrapping, so a byte count too large for 32 bits stays a large positive number.
std::int32_t Saturate(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

// A random factor between minimum and maximum in 1001 steps.
float Modulation(std::int32_t draw, float minimum, float maximum)
{
    // The remainder runs from 0 to 1000 for a draw that is not negative, so both ends can be
    // reached: with limits 0.8 and 1.2, a draw of 500 gives 1.0.
    return minimum + (maximum - minimum) * 0.001f * float(draw % 1001);
}
}

// Every dirty flag starts set, so the first ApplyParameters sends the voice a full set of 3D
// parameters rather than relying on its defaults.
EmitterObj::EmitterObj(std::uint64_t id, std::uint32_t slot, DataObj* dataSource, DriverSourceInterface* driverSource,
                       const DriverSourceParam* driverSourceParam, TympEngineInternal* engine)
    : Handlable(id, slot), m_driverSource(driverSource), m_dataSource(dataSource), m_engine(engine)
{
    if (driverSourceParam) {
        m_driverSourceParam.bufferCount = driverSourceParam->bufferCount;
        m_driverSourceParam.bufferDurationMs = driverSourceParam->bufferDurationMs;
    }
    if (dataSource)
        m_priorityBank.store(dataSource->GetPriorityBank(), std::memory_order_relaxed);
    for (bool& dirty : m_dirty)
        dirty = true;
}

// Only the texts are released here. The sample buffers and the cursors must already have gone
// through FreeBuffers and ReleaseCursors.
EmitterObj::~EmitterObj()
{
    TympFree(m_userInfoText);
    TympFree(m_busName);
    TympFree(m_newBusName);
}

void EmitterObj::ApplyEmitterParams(const EmitterParams& params)
{
    ScopedLock lock(&m_mutex);
    m_gainModulation = params.gainModulation != 0;
    m_minGainModulation = params.minGainModulation;
    m_maxGainModulation = params.maxGainModulation;
    m_userGain = params.gain;
    m_gainRamp.Restart(params.gain, params.gain, 0.0f);
    m_pitchModulation = params.pitchModulation != 0;
    m_minPitchModulation = params.minPitchModulation;
    m_maxPitchModulation = params.maxPitchModulation;
    m_userPitch = params.pitch;
    m_pitchRamp.Restart(params.pitch, params.pitch, 0.0f);
    m_loop = params.loop != 0;
    m_group = params.group;
    m_priorityBank.store(params.priorityBank, std::memory_order_relaxed);
    m_priority.store(params.priority, std::memory_order_relaxed);
    m_params3D = params.params3D;
    // Three values are kept: -1 for a sound without a position, 0 for world coordinates and 1 for
    // coordinates relative to the listener. ApplyParameters and GetDistanceGain rely on this.
    m_params3D.relative = params.positional ? (params.params3D.relative != 0 ? 1 : 0) : -1;
    std::memcpy(m_position, params.position, sizeof(m_position));
    std::memcpy(m_velocity, params.velocity, sizeof(m_velocity));
    std::memcpy(m_direction, params.direction, sizeof(m_direction));
    for (bool& dirty : m_dirty)
        dirty = true;
    // The name waits in m_newBusName until an Update hands it to the voice. If the copy fails the
    // field is null and the bus stays as it was.
    TympFree(m_newBusName);
    m_newBusName = CopyText(params.busName ? params.busName : "master", "ApplyEmitterParams");
    m_killOnResume = params.killOnResume != 0;
    m_fadeOnPlay = params.fadeOnPlay;
    m_fadeOnStop = params.fadeOnStop;
    m_soundIndex.store(params.soundIndex, std::memory_order_relaxed);
    // A null userInfo or callback keeps the earlier value instead of clearing it.
    if (params.userInfo) {
        m_userInfoId = params.userInfo->id;
        TympFree(m_userInfoText);
        m_userInfoText = CopyText(params.userInfo->text, "ApplyEmitterParams");
    }
    if (params.callback) {
        m_callback = params.callback;
        m_callbackData = params.callbackData;
    }
}

// These are two separate relaxed stores without the mutex, so a reader may briefly see the new
// priority with the old bank.
void EmitterObj::SetPriorityAndBank(std::int32_t priority, std::int32_t bank)
{
    m_priority.store(priority, std::memory_order_relaxed);
    m_priorityBank.store(bank, std::memory_order_relaxed);
}

// Prepares the two figures GetPlayPosition divides by. For 48000 Hz 16-bit stereo the rate is
// 192000 bytes per second, and a two-second sound totals 384000 bytes.
void EmitterObj::SetTrackInfo(const TrackParams& format)
{
    std::int64_t frameBytes = EmitterObjFrameBytes(format);
    m_totalBytes = Saturate(frameBytes * format.sampleFrames);
    m_bytesPerSecond = Saturate(frameBytes * format.sampleRate);
}

// A null cursor is accepted, but SetUpBuffers then fails and the emitter is marked for removal.
void EmitterObj::SetUpNow(DecoderCursorInterface* cursor, std::int32_t decoderType)
{
    ScopedLock lock(&m_mutex);
    m_cursor = cursor;
    m_decoderType = decoderType;
    if (cursor)
        SetTrackInfo(cursor->GetTrackParams());
    if (!SetUpBuffers("EmitterObj"))
        m_markedForRemoval = true;
}

// The stored format gives GetPlayPosition its figures before any cursor exists; LoadAsync opens
// the cursor later, from Update.
void EmitterObj::SetNeedsLoad(const TrackParams& storedFormat)
{
    ScopedLock lock(&m_mutex);
    m_needsLoad = true;
    SetTrackInfo(storedFormat);
}

// True when the cursor can hand out its own memory. Such memory is not the emitter's to free, and
// the answer depends on m_cursor still being set.
bool EmitterObj::UsesProvidedBuffers()
{
    return m_cursor && m_cursor->HasDirectAccess();
}

bool EmitterObj::SetUpBuffers(const char* tag)
{
    if (!m_cursor || !m_driverSource)
        return false;
    const TrackParams& format = m_cursor->GetTrackParams();
    bool provided = UsesProvidedBuffers();
    bool queued = m_driverSource->QueryFlag() != 0;
    std::int64_t frameBytes = EmitterObjFrameBytes(format);
    std::int64_t size = 0;
    // A queueing voice with directly accessible data takes the whole sound as one block, so
    // nothing is copied.
    if (queued && provided) {
        size = std::int64_t(format.sampleFrames) * frameBytes;
    } else {
        // Dividing before multiplying by the frame size keeps the buffer a whole number of frames:
        // 44100 Hz at 25 ms gives 1102 frames, or 4408 bytes in 16-bit stereo. Durations below 1
        // ms count as 1.
        std::int64_t ms = m_driverSourceParam.bufferDurationMs > 1 ? m_driverSourceParam.bufferDurationMs : 1;
        size = std::int64_t(format.sampleRate) * ms / 1000 * frameBytes;
    }
    // Sized in 64 bits: a whole long sound in one piece may not fit a buffer size.
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max())
        return false;
    m_bufferSize = std::int32_t(size);
    m_buffers.clear();
    m_writeIndex = 0;
    if (provided) {
        // The null entry is a placeholder that DecodeRef fills with the cursor's own pointer in
        // FeedOne.
        m_buffers.push_back(nullptr);
    } else {
        // A queueing voice gets one buffer more than its own count, leaving a slot to decode into;
        // any other voice gets a single buffer.
        std::int32_t wanted = queued ? m_driverSource->GetBufferCount() + 1 : 1;
        if (wanted < 1)
            wanted = 1;
        m_buffers.reserve(std::size_t(wanted));
        for (std::int32_t i = 0; i < wanted; ++i) {
            void* buffer = TympAlloc(std::size_t(m_bufferSize), 0, __FILE__, tag, __LINE__);
            // Running out of memory part way is not a failure: the emitter works with the buffers
            // obtained, and only zero buffers makes the set-up fail.
            if (!buffer)
                break;
            m_buffers.push_back(buffer);
        }
    }
    m_bufferCount = std::int32_t(m_buffers.size());
    return m_bufferCount > 0;
}

void EmitterObj::Fail()
{
    m_state = kFailed;
    m_pendingState = kFailed;
    m_markedForRemoval = true;
}

// Runs with the mutex held by Update. False has two meanings: the data source is not ready yet and
// the next Update tries again, or Fail was called and no further attempt follows because m_state
// is kFailed.
bool EmitterObj::LoadAsync()
{
    if (!m_dataSource || !m_driverSource) {
        Fail();
        return false;
    }
    if (!m_dataSource->IsDataSourceReady())
        return false;
    StreamInterface* stream = m_dataSource->m_stream;
    DecoderInterface* decoder = m_dataSource->m_decoder;
    if (!stream || !decoder) {
        Fail();
        return false;
    }
    m_decoderType = decoder->GetDecoderType();
    StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    DecoderCursorInterface* cursor = streamCursor ? decoder->CreateNewCursor(streamCursor) : nullptr;
    if (!cursor) {
        // The decoder did not take over the stream cursor, so it goes back to the stream here.
        if (streamCursor)
            stream->DestroyCursor(streamCursor);
        Fail();
        return false;
    }
    m_cursor = cursor;
    const TrackParams& format = cursor->GetTrackParams();
    // The exchange makes Init happen once. It comes before SetUpBuffers, which asks the voice for
    // its flag and buffer count.
    if (m_sourceNeedsInit.exchange(false)) {
        m_driverSource->Init(&format, &m_driverSourceParam);
        SetTrackInfo(format);
    }
    if (!SetUpBuffers("LoadAsync")) {
        // Cursors go back now; a failed emitter plays nothing.
        ReleaseCursors();
        Fail();
        return false;
    }
    return true;
}

// Takes no lock, since LoadAsync calls it with the mutex held. Calling it twice is harmless
// because m_cursor is cleared.
void EmitterObj::ReleaseCursors()
{
    if (!m_cursor)
        return;
    // Fetched first, because the stream cursor can be reached only through the decoding cursor
    // destroyed below.
    StreamCursorInterface* streamCursor = m_cursor->GetStreamCursor();
    DecoderInterface* decoder = m_dataSource ? m_dataSource->m_decoder : nullptr;
    StreamInterface* stream = m_dataSource ? m_dataSource->m_stream : nullptr;
    // The decoding cursor reads through the stream cursor: it goes first.
    if (decoder)
        decoder->DestroyCursor(m_cursor);
    else
        TympDelete(m_cursor);
    m_cursor = nullptr;
    if (streamCursor) {
        if (stream)
            stream->DestroyCursor(streamCursor);
        else
            TympDelete(streamCursor);
    }
}

// Must run before ReleaseCursors: with m_cursor gone, UsesProvidedBuffers answers false and memory
// belonging to the cursor would be freed as if it were the emitter's.
void EmitterObj::FreeBuffers()
{
    ScopedLock lock(&m_mutex);
    if (!UsesProvidedBuffers()) {
        for (void* buffer : m_buffers)
            TympFree(buffer);
    }
    m_buffers.clear();
    m_bufferCount = 0;
    TympFree(m_busName);
    TympFree(m_newBusName);
    m_busName = nullptr;
    m_newBusName = nullptr;
}

void EmitterObj::Play(float fadeIn)
{
    // The draws come first: the ramps change only under the mutex.
    std::int32_t gainDraw = 0;
    std::int32_t pitchDraw = 0;
    bool gainModulation = false;
    bool pitchModulation = false;
    {
        ScopedLock lock(&m_mutex);
        gainModulation = m_gainModulation;
        pitchModulation = m_pitchModulation;
    }
    // The random source is called between the two locked sections, not under the emitter's mutex.
    // Without an engine the draw stays 0, which selects the minimum modulation.
    RandomSource* random = m_engine ? &m_engine->GetRandomSource() : nullptr;
    if (random && gainModulation)
        gainDraw = random->Next();
    if (random && pitchModulation)
        pitchDraw = random->Next();

    ScopedLock lock(&m_mutex);
    // Playing again during or after a pause continues from the level the fade had reached, for
    // example 0.4; any other start rises from silence.
    float from = m_pendingState == kPaused ? m_fade.Value() : 0.0f;
    m_fade.Restart(from, 1.0f, fadeIn);
    m_pendingState = kPlaying;
    if (m_gainModulation) {
        float gain = m_userGain * Modulation(gainDraw, m_minGainModulation, m_maxGainModulation);
        m_gainRamp.Restart(gain, gain, 0.0f);
    }
    if (m_pitchModulation) {
        // Here the modulation is in cents, and the constant is 1/1200, so 1200 cents double the
        // pitch. Limits of -100 and 100 with a draw of 750 give 50 cents, a factor of about 1.029.
        float cents = Modulation(pitchDraw, m_minPitchModulation, m_maxPitchModulation);
        float pitch = std::pow(2.0f, cents * 0.00083333335f) * m_userPitch;
        m_pitchRamp.Restart(pitch, pitch, 0.0f);
    }
}

// While a pause or stop is already pending, a call can only shorten its fade; it never turns a
// stop into a pause.
void EmitterObj::Pause(float fade)
{
    ScopedLock lock(&m_mutex);
    if (m_pendingState == kPaused || m_pendingState == kStopped) {
        if (fade < m_fade.Remaining())
            m_fade.Restart(m_fade.Value(), 0.0f, fade);
    } else if (m_pendingState == kPlaying) {
        m_pendingState = kPaused;
        // Only a playing voice has sound to fade out; one that has not started gets a fresh fader
        // instead.
        if (m_state == kPlaying) {
            m_fade.Restart(m_fade.Value(), 0.0f, fade);
        } else {
            m_fade = Fader();
        }
    }
}

// A repeated stop can only finish sooner: with 1.5 seconds left, Stop(0.5) restarts the fade from
// its present level, while Stop(3.0) is ignored.
void EmitterObj::Stop(float fade)
{
    ScopedLock lock(&m_mutex);
    if (m_state != kPlaying) {
        m_pendingState = kStopped;
        m_fade = Fader();
    } else if (m_pendingState != kStopped) {
        m_pendingState = kStopped;
        m_fade.Restart(m_fade.Value(), 0.0f, fade);
    } else if (fade < m_fade.Remaining()) {
        m_fade.Restart(m_fade.Value(), 0.0f, fade);
    }
}

// Takes back a pause even while it is still fading out, starting from the present level. A pending
// stop wins, so the call then does nothing.
void EmitterObj::Resume(float fade)
{
    ScopedLock lock(&m_mutex);
    if (m_pendingState == kPaused || (m_state == kPaused && m_pendingState != kStopped)) {
        m_pendingState = kPlaying;
        m_fade.Restart(m_fade.Value(), 1.0f, fade);
    }
}

// Advances the emitter by dt seconds. The order matters: loading must provide a cursor before
// anything uses it, and the voice's state is read before feeding and before the requested state is
// applied.
void EmitterObj::Update(float dt)
{
    ScopedLock lock(&m_mutex);
    std::int32_t old = m_state;
    if (m_needsLoad && m_state != kFailed) {
        if (!LoadAsync())
            return;
        m_needsLoad = false;
    }
    if (m_decoderType == -1) {
        m_markedForRemoval = true;
        return;
    }
    if (!m_driverSource || !m_cursor) {
        Fail();
        return;
    }
    // A rewound cursor needs a voice without old data. If the voice is not in its initial state it
    // is reset and the rest waits for the next Update, which finds m_restart already cleared.
    if (m_restart) {
        m_restart = false;
        m_cursor->Rewind();
        m_state = m_driverSource->GetState();
        if (m_state != kInitial) {
            m_driverSource->Reset();
            return;
        }
    }
    if (m_loop != m_loopApplied) {
        m_cursor->SetLoop(m_loop);
        m_loopApplied = m_loop;
    }
    ApplySeek();
    // Only single-channel sounds are given 3D parameters; for others the dirty flags simply stay
    // set.
    if (m_cursor->GetTrackParams().channels == 1)
        ApplyParameters();
    ApplyBusAndTiming(dt);

    m_gainRamp.Advance(dt);
    m_fade.Advance(dt);
    // Three independent factors are multiplied: a play fade of 0.5, a group gain of 0.8 and a gain
    // ramp of 1.0 send 0.4.
    m_gainSent = m_fade.Value() * m_groupGain.load(std::memory_order_relaxed) * m_gainRamp.Value();
    // Comparing with the voice's own gain, not the last one sent, also catches the zero set
    // directly when a pause completes.
    m_gainReadBack = m_driverSource->GetGain();
    if (m_gainReadBack != m_gainSent) {
        m_driverSource->SetGain(m_gainSent);
        m_gainReadBack = m_gainSent;
    }
    m_pitchRamp.Advance(dt);
    m_pitchSent = m_pitchRamp.Value();
    m_pitchReadBack = m_driverSource->GetPitch();
    if (m_pitchReadBack != m_pitchSent) {
        m_driverSource->SetPitch(m_pitchSent);
        m_pitchReadBack = m_pitchSent;
    }

    m_state = m_driverSource->GetState();
    // The voice stopped although nobody asked. With no data left the sound has ended, so the stop
    // is accepted and a rewind is prepared for the next play. With data left, pending kPlaying
    // still differs from kStopped, so Play is called again below.
    if (m_state == kStopped && m_pendingState != kStopped) {
        // A voice that ran dry while data remains is refilled below.
        if (!m_cursor->HasData()) {
            m_pendingState = kStopped;
            m_restart = true;
            m_nativeStart = true;
        }
    } else if (m_state == kFailed) {
        if (old != kFailed)
            m_stateChanged = true;
        return;
    }

    // Feeding comes before the state change so that a voice needing data can have a block queued
    // by the time Play is called.
    if (m_decoderType == kDecoderNative)
        FeedNativeBuffer();
    else
        FeedBuffer();

    if (m_pendingState != m_state) {
        switch (m_pendingState) {
        case kInitial:
            // Nothing has been requested, so the voice's own state is taken over.
            m_pendingState = m_state;
            break;
        case kPlaying:
            m_nativeStart = false;
            m_driverSource->Play();
            m_state = m_driverSource->GetState();
            break;
        case kPaused:
            // Until the fade is done the voice keeps playing and m_state stays kPlaying; later
            // updates come back here.
            if (m_fade.done) {
                m_driverSource->SetGain(0.0f);
                m_driverSource->Pause();
                m_state = m_driverSource->GetState();
            }
            break;
        case kStopped:
            // A stop before the voice ever started cancels the request and leaves both states at
            // kInitial, which counts as done and reports no change.
            if (m_state == kInitial) {
                m_pendingState = kInitial;
            } else if (m_fade.done) {
                m_driverSource->Stop();
                m_state = m_driverSource->GetState();
                // A voice may fall back to its initial state after Stop. Recording kStopped keeps
                // both states equal and lets the change be reported, as kInitial is left out of
                // the test below.
                if (m_state == kInitial)
                    m_state = kStopped;
                m_nativeStart = true;
                m_restart = true;
            }
            break;
        // Reached when feeding set m_pendingState to kFailed; the failure becomes the actual
        // state, which makes the emitter removable.
        default:
            m_state = kFailed;
            m_pendingState = kFailed;
            break;
        }
    }
    if (m_state != old && m_state != kInitial)
        m_stateChanged = true;
}

void EmitterObj::ApplyParameters()
{
    if (m_dirty[0]) {
        float mode = 0.0f;
        // The voice knows only 0 and 1. A sound without a position (-1) is sent as relative to the
        // listener, and its position below as the origin, so it sits at the listener. The
        // integer's bits travel unchanged inside a float.
        std::int32_t sent = m_params3D.relative == -1 ? 1 : m_params3D.relative;
        std::memcpy(&mode, &sent, sizeof(mode));
        m_driverSource->Set3DParameter(0, &mode);
        m_dirty[0] = false;
        // The position sent depends on this mode, so a change of mode sends it again.
        m_dirty[7] = true;
    }
    // Entry i - 1 belongs to parameter i. SetParameterFloat and GetParameterFloat list the fields
    // in the same order, and the three must be changed together.
    const float floats[6] = {m_params3D.maxDistance,    m_params3D.referenceDistance, m_params3D.rolloffFactor,
                             m_params3D.innerConeAngle, m_params3D.outerConeAngle,    m_params3D.outerConeGain};
    for (std::int32_t i = 1; i <= 6; ++i) {
        if (m_dirty[i]) {
            m_driverSource->Set3DParameter(i, &floats[i - 1]);
            m_dirty[i] = false;
        }
    }
    if (m_dirty[7]) {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        m_driverSource->Set3DParameter(7, m_params3D.relative == -1 ? origin : m_position);
        m_dirty[7] = false;
    }
    if (m_dirty[8]) {
        m_driverSource->Set3DParameter(8, m_velocity);
        m_dirty[8] = false;
    }
    if (m_dirty[9]) {
        m_driverSource->Set3DParameter(9, m_direction);
        m_dirty[9] = false;
    }
}

// Ownership of the waiting name passes to m_busName, which stays allocated after SetBus until
// another name arrives or FreeBuffers runs.
void EmitterObj::ApplyBusAndTiming(float dt)
{
    if (m_newBusName) {
        TympFree(m_busName);
        m_busName = m_newBusName;
        m_newBusName = nullptr;
        if (!m_driverSource)
            return;
        m_driverSource->SetBus(0, m_busName);
    }
    if (m_driverSource)
        m_driverSource->UpdateTiming(dt);
}

void EmitterObj::ApplySeek()
{
    if (!m_seekRequested)
        return;
    // Cleared before the checks, so a seek that cannot be done is dropped rather than retried.
    m_seekRequested = false;
    if (!m_driverSource || !m_cursor || m_decoderType == kDecoderNative || m_decoderType == -1)
        return;
    const TrackParams& format = m_cursor->GetTrackParams();
    if (format.sampleFrames <= 0 || format.sampleRate <= 0)
        return;
    // Held to the sound: NaN, negative, infinite or huge times never make an
    // undefined conversion or a byte position beyond the sound.
    float duration = float(format.sampleFrames) / float(format.sampleRate);
    float time = m_seekTime;
    if (!(time > 0.0f))
        time = 0.0f;
    if (time > duration)
        time = duration;
    m_seekTime = time;
    // For 96000 frames at 48000 Hz, a seek to 1.5 seconds gives frame 72000, or byte 288000 in
    // 16-bit stereo. The cap below is needed because the float duration may round to slightly past
    // the last frame.
    std::int64_t frame = std::int64_t(double(format.sampleRate) * double(time));
    if (frame > format.sampleFrames)
        frame = format.sampleFrames;
    // The voice's byte position and the cursor's frame must move together, otherwise
    // GetPlayPosition would disagree with the data decoded next.
    m_driverSource->Reset();
    m_driverSource->SetBytePosition(Saturate(frame * EmitterObjFrameBytes(format)));
    m_cursor->Seek(std::int32_t(frame));
    if (m_pendingState == kPaused)
        m_pendingState = kStopped;
}

// One buffer decoded and queued; askCursor lets a cursor hand out its own data
// for a missing buffer.
void EmitterObj::FeedOne(bool askCursor)
{
    if (m_bufferCount < 1)
        return;
    // Held by reference because DecodeRef may replace the pointer with the cursor's own data.
    void*& slot = m_buffers[std::size_t(m_writeIndex)];
    if (!slot && !(askCursor && UsesProvidedBuffers())) {
        // Update turns this into m_state kFailed later in the same call.
        m_pendingState = kFailed;
        return;
    }
    std::int32_t bytes = m_cursor->DecodeRef(&slot, m_bufferSize);
    // Nothing was decoded, so the write index stays and the same slot is tried next time.
    if (bytes <= 0 || !slot)
        return;
    m_driverSource->QueueBuffer(slot, bytes);
    m_writeIndex = (m_writeIndex + 1) % m_bufferCount;
}

void EmitterObj::FeedBuffer()
{
    if (!m_driverSource->NeedsData() || !m_cursor->HasData())
        return;
    FeedOne(true);
}

// Without a music-state request this feeds one block as usual. With one, data queued but not yet
// played is taken back and decoded again, so the change need not wait for the queue to run out.
void EmitterObj::FeedNativeBuffer()
{
    if (!m_musicStateRequested) {
        if (m_driverSource->NeedsData() && m_cursor->HasData())
            FeedOne(false);
        return;
    }
    auto* native = dynamic_cast<DecoderNativeCursor*>(m_cursor);
    // The name must be set again after the rewind, before the first block is decoded.
    if (m_nativeStart) {
        // Nothing queued since the start: begin again in the requested state.
        m_cursor->Rewind();
        if (native)
            native->SetInteractiveMusicState(m_musicState);
        m_driverSource->Reset();
        m_writeIndex = 0;
        m_musicStateRequested = false;
        if (m_driverSource->NeedsData() && m_cursor->HasData())
            FeedOne(false);
        return;
    }
    std::int32_t buffersDropped = 0;
    std::int32_t bytesDropped = 0;
    m_driverSource->DropQueuedData(m_cursor->GetRollbackBytes(), &buffersDropped, &bytesDropped);
    // Nothing could be taken back, so the request is finished and the next block follows the queue
    // normally.
    if (bytesDropped <= 0) {
        m_musicStateRequested = false;
        if (m_driverSource->NeedsData() && m_cursor->HasData())
            FeedOne(false);
        return;
    }
    // The write index steps back over the dropped buffers, wrapping round: with 4 buffers, index 1
    // and 2 dropped, 1 - 2 = -1 becomes 3. The remainder first means one addition is enough.
    m_writeIndex -= buffersDropped % (m_bufferCount > 0 ? m_bufferCount : 1);
    if (m_writeIndex < 0)
        m_writeIndex += m_bufferCount;
    // The cursor goes back by exactly the bytes dropped, so the refill below joins on to what the
    // voice still holds.
    m_cursor->RollBack(bytesDropped);
    if (m_bufferCount > 0 && m_buffers[std::size_t(m_writeIndex)] && m_driverSource->NeedsData()) {
        void* buffer = m_buffers[std::size_t(m_writeIndex)];
        std::int32_t bytes = m_cursor->Decode(buffer, m_bufferSize);
        if (bytes > 0) {
            m_driverSource->QueueBuffer(buffer, bytes);
            m_writeIndex = (m_writeIndex + 1) % m_bufferCount;
        }
    }
    m_musicStateRequested = false;
}

void EmitterObj::RequestMusicState(const char* name)
{
    if (!name)
        return;
    ScopedLock lock(&m_mutex);
    std::strncpy(m_musicState, name, kMusicStateNameSize - 1);
    // strncpy writes no terminator when the name fills the space, so it is added here. A second
    // request before the next Update replaces the first.
    m_musicState[kMusicStateNameSize - 1] = '\0';
    m_musicStateRequested = true;
}

// Covers a play that has not started yet and a voice still fading out to a pause or stop.
bool EmitterObj::IsPlaying()
{
    ScopedLock lock(&m_mutex);
    return m_state == kPlaying || m_pendingState == kPlaying;
}

bool EmitterObj::IsPaused()
{
    ScopedLock lock(&m_mutex);
    return m_state == kPaused;
}

// The caller must hold the mutex. Both states have to agree, so an emitter with a pending Play is
// not done, while one never played is.
bool EmitterObj::IsDoneLocked() const
{
    return (m_state == kStopped && m_pendingState == kStopped) || (m_state == kInitial && m_pendingState == kInitial);
}

bool EmitterObj::IsDone()
{
    ScopedLock lock(&m_mutex);
    return IsDoneLocked();
}

// Handles keep a finished emitter alive, but not one that failed or was marked for removal.
bool EmitterObj::IsReadyForRemoval()
{
    ScopedLock lock(&m_mutex);
    return (IsDoneLocked() && m_handleCount == 0) || m_markedForRemoval || m_state == kFailed;
}

bool EmitterObj::IsReady()
{
    ScopedLock lock(&m_mutex);
    return !m_needsLoad;
}

std::int32_t EmitterObj::GetEmitterState()
{
    ScopedLock lock(&m_mutex);
    return m_state;
}

std::int32_t EmitterObj::GetPendingState()
{
    ScopedLock lock(&m_mutex);
    return m_pendingState;
}

std::int32_t EmitterObj::GetState()
{
    ScopedLock lock(&m_mutex);
    switch (m_state) {
    case kPlaying:
        if (m_fade.done)
            return 1;
        // The voice is playing with an unfinished fade: a pending kPlaying means fading in,
        // anything else fading out.
        return m_pendingState == kPlaying ? 0x11 : 0x21;
    case kPaused:
        return 2;
    case kInitial:
    case kStopped:
        return 4;
    default:
        return 0;
    }
}

float EmitterObj::GetPlayPosition()
{
    ScopedLock lock(&m_mutex);
    // Gives the time exactly as requested; limiting it to the sound's length happens only in
    // ApplySeek.
    if (m_seekRequested)
        return m_seekTime;
    if (m_totalBytes > 0 && m_bytesPerSecond > 0 && m_driverSource)
        return float(m_driverSource->GetBytePosition() % m_totalBytes) / float(m_bytesPerSecond);
    return 0.0f;
}

float EmitterObj::GetDistanceGain()
{
    float listener[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t model = 1;
    // The engine is asked before the emitter's mutex is taken, so the mutex is not held during
    // that call.
    if (m_engine)
        model = m_engine->GetListenerForDistance(listener);
    ScopedLock lock(&m_mutex);
    if (m_params3D.relative != 0)
        listener[0] = listener[1] = listener[2] = 0.0f;
    float dx = m_position[0] - listener[0];
    float dy = m_position[1] - listener[1];
    float dz = m_position[2] - listener[2];
    float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    float ref = m_params3D.referenceDistance;
    float max = m_params3D.maxDistance;
    float k = m_params3D.rolloffFactor;
    // Beyond the maximum distance the attenuation stops growing.
    float clamped = d < max ? d : max;
    switch (model) {
    case 1: {
        if (d < ref || ref == 0.0f)
            return 1.0f;
        // Inverse distance: with reference 1, rolloff 1 and distance 4 the gain is 1 / (1 + 3) =
        // 0.25. A denominator of zero or less gives no attenuation.
        float denominator = ref + k * (clamped - ref);
        return denominator > 0.0f ? ref / denominator : 1.0f;
    }
    case 2:
        // The negated test rejects equal distances and NaN, which would spoil the division. With
        // reference 1, maximum 11, rolloff 1 and distance 6 the linear result is 1 - 5/10 = 0.5.
        if (d < ref || !(max - ref > 0.0f))
            return 1.0f;
        return 1.0f + (clamped - ref) * k / (ref - max);
    case 3:
        if (d < ref || !(ref > 0.0f) || k < 0.0f)
            return 1.0f;
        // Exponential: four times the reference distance with rolloff 2 gives 4 to the power -2,
        // or 0.0625.
        return std::pow(clamped / ref, -k);
    default:
        return 1.0f;
    }
}

bool EmitterObj::GetLoop()
{
    ScopedLock lock(&m_mutex);
    return m_loop;
}

void EmitterObj::SetLoop(bool loop)
{
    ScopedLock lock(&m_mutex);
    m_loop = loop;
}

void EmitterObj::SetRestart()
{
    ScopedLock lock(&m_mutex);
    m_restart = true;
}

// Only the latest time is kept; the move itself happens in the next Update that reaches ApplySeek.
void EmitterObj::Seek(float seconds)
{
    ScopedLock lock(&m_mutex);
    m_seekTime = seconds;
    m_seekRequested = true;
}

// The product last computed for the voice, with fade and group gain included, not the value passed
// to SetGain.
float EmitterObj::GetGain()
{
    ScopedLock lock(&m_mutex);
    return m_gainSent;
}

float EmitterObj::GetPitch()
{
    ScopedLock lock(&m_mutex);
    return m_pitchSent;
}

void EmitterObj::SetGain(float gain, float fade)
{
    ScopedLock lock(&m_mutex);
    m_userGain = gain;
    // Starting at the ramp's present value avoids a jump when a new gain arrives during a fade.
    m_gainRamp.Restart(m_gainRamp.Value(), gain, fade);
}

void EmitterObj::SetPitch(float pitch, float fade)
{
    ScopedLock lock(&m_mutex);
    m_userPitch = pitch;
    // GetPitch reports the target at once; the next Update that reaches the pitch step replaces it
    // with the ramp's value.
    m_pitchSent = pitch;
    m_pitchRamp.Restart(m_pitchRamp.Value(), pitch, fade);
}

std::int32_t EmitterObj::GetEmitterGroup()
{
    ScopedLock lock(&m_mutex);
    return m_group;
}

void EmitterObj::SetEmitterGroup(std::int32_t group)
{
    ScopedLock lock(&m_mutex);
    m_group = group;
}

bool EmitterObj::GetKillOnResume()
{
    ScopedLock lock(&m_mutex);
    return m_killOnResume;
}

void EmitterObj::SetKillOnResume(bool kill)
{
    ScopedLock lock(&m_mutex);
    m_killOnResume = kill;
}

float EmitterObj::GetFadeOnPlay()
{
    ScopedLock lock(&m_mutex);
    return m_fadeOnPlay;
}

float EmitterObj::GetFadeOnStop()
{
    ScopedLock lock(&m_mutex);
    return m_fadeOnStop;
}

void EmitterObj::SetParameterInt(std::int32_t index, std::int32_t value)
{
    if (index != 0)
        return;
    ScopedLock lock(&m_mutex);
    m_params3D.relative = value;
    // ApplyParameters also resends the position when this flag is set.
    m_dirty[0] = true;
}

void EmitterObj::SetParameterFloat(std::int32_t index, float value)
{
    if (index < 1 || index > 6)
        return;
    ScopedLock lock(&m_mutex);
    float* fields[6] = {&m_params3D.maxDistance,    &m_params3D.referenceDistance, &m_params3D.rolloffFactor,
                        &m_params3D.innerConeAngle, &m_params3D.outerConeAngle,    &m_params3D.outerConeGain};
    *fields[index - 1] = value;
    m_dirty[index] = true;
}

void EmitterObj::SetVector(std::int32_t index, float x, float y, float z)
{
    // Any index outside 7 to 9 leaves a null target and the call does nothing.
    float* target = index == 7 ? m_position : index == 8 ? m_velocity : index == 9 ? m_direction : nullptr;
    if (!target)
        return;
    ScopedLock lock(&m_mutex);
    target[0] = x;
    target[1] = y;
    target[2] = z;
    m_dirty[index] = true;
}

void EmitterObj::GetParameterInt(std::int32_t index, std::int32_t* value)
{
    if (index != 0 || !value)
        return;
    ScopedLock lock(&m_mutex);
    *value = m_params3D.relative;
}

void EmitterObj::GetParameterFloat(std::int32_t index, float* value)
{
    if (index < 1 || index > 6 || !value)
        return;
    ScopedLock lock(&m_mutex);
    const float fields[6] = {m_params3D.maxDistance,    m_params3D.referenceDistance, m_params3D.rolloffFactor,
                             m_params3D.innerConeAngle, m_params3D.outerConeAngle,    m_params3D.outerConeGain};
    *value = fields[index - 1];
}

void EmitterObj::GetVector(std::int32_t index, float* x, float* y, float* z)
{
    const float* source = index == 7 ? m_position : index == 8 ? m_velocity : index == 9 ? m_direction : nullptr;
    if (!source)
        return;
    ScopedLock lock(&m_mutex);
    if (x)
        *x = source[0];
    if (y)
        *y = source[1];
    if (z)
        *z = source[2];
}

Emitter3DParameters EmitterObj::Get3DParameters()
{
    ScopedLock lock(&m_mutex);
    return m_params3D;
}

void EmitterObj::Set3DParameters(const Emitter3DParameters& params)
{
    ScopedLock lock(&m_mutex);
    m_params3D = params;
    // The vectors are not part of this structure; flag 0 makes ApplyParameters resend the position
    // too.
    for (std::int32_t i = 0; i <= 6; ++i)
        m_dirty[i] = true;
}

void EmitterObj::SetDSPParameter(std::int32_t index, const char* value)
{
    if (index != 0 || (value && !*value))
        return;
    ScopedLock lock(&m_mutex);
    // The copy is made before the waiting name is freed, so a failed allocation keeps the earlier
    // request.
    char* copy = CopyText(value ? value : "master", "SetDSPParameter");
    if (!copy)
        return;
    TympFree(m_newBusName);
    m_newBusName = copy;
}

void EmitterObj::SetCallback(EmitterCallback callback, void* data)
{
    ScopedLock lock(&m_mutex);
    m_callback = callback;
    m_callbackData = data;
}

void EmitterObj::SetUserInfo(const EmitterUserInfo& info)
{
    ScopedLock lock(&m_mutex);
    m_userInfoId = info.id;
    TympFree(m_userInfoText);
    m_userInfoText = CopyText(info.text, "SetUserInfo");
}

std::int32_t EmitterObj::GetUserInfoId()
{
    ScopedLock lock(&m_mutex);
    return m_userInfoId;
}

std::int32_t EmitterObj::GetUserInfo(char** textCopy)
{
    ScopedLock lock(&m_mutex);
    // The text is copied under the mutex, so the caller's copy survives a later SetUserInfo.
    if (textCopy)
        *textCopy = CopyText(m_userInfoText, "GetUserInfo");
    return m_userInfoId;
}

// Hands the callback out instead of calling it, so it can run without this mutex held. Several
// changes between two polls are reported once, with the latest state.
bool EmitterObj::PollCallback(EmitterCallback* callback, void** data, std::int32_t* code)
{
    ScopedLock lock(&m_mutex);
    // Without a callback the change stays noted, and one set later still hears of it.
    if (!m_stateChanged || !m_callback)
        return false;
    m_stateChanged = false;
    if (callback)
        *callback = m_callback;
    if (data)
        *data = m_callbackData;
    if (code) {
        switch (m_state) {
        case kInitial:
        case kStopped:
            *code = 4;
            break;
        case kPlaying:
            *code = 1;
            break;
        case kPaused:
            *code = 2;
            break;
        default:
            *code = 0;
            break;
        }
    }
    return true;
}

void EmitterObj::MarkForRemoval()
{
    ScopedLock lock(&m_mutex);
    m_markedForRemoval = true;
}

std::int32_t EmitterObj::GetDecoderType()
{
    ScopedLock lock(&m_mutex);
    return m_decoderType;
}

// The pointer is good only until ReleaseCursors; the mutex protects the read, not later use.
DecoderCursorInterface* EmitterObj::GetCursor()
{
    ScopedLock lock(&m_mutex);
    return m_cursor;
}

std::int32_t EmitterObj::GetBufferCount()
{
    ScopedLock lock(&m_mutex);
    return m_bufferCount;
}

std::int32_t EmitterObj::GetBufferSize()
{
    ScopedLock lock(&m_mutex);
    return m_bufferSize;
}

const void* EmitterObj::GetBuffer(std::int32_t index)
{
    ScopedLock lock(&m_mutex);
    // With buffers provided by the cursor, the entry is null until the first block has been
    // decoded.
    return index >= 0 && index < m_bufferCount ? m_buffers[std::size_t(index)] : nullptr;
}
}
