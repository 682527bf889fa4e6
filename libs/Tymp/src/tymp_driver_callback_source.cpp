/*
 * Mixes one sound source's queued 16-bit PCM into a shared interleaved stereo buffer of integers,
 * with gains, pitch and positions held in Q14 (16384 is 1.0). QueueBuffer fills a ring at the
 * write index; the generator attached to a bus calls MixToBuffer, which drains the ring from the
 * read index. Each pass moves the pitch, derives the step and takes one of three paths: direct,
 * resampled or 3D simulated, all sharing StartRamp and StepGains. The private helpers take no lock
 * and rely on the caller holding m_lock. The driver's rate and period must be set before Init,
 * which derives limits from them.
 */
#include "tymp_driver_callback_source.h"

#include "tymp_driver_callback.h"
#include "tymp_fixed_point.h"
#include "tymp_scoped_lock.h"
#include "tymp_source_gains.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace tymp {
std::atomic<std::int32_t> DriverCallbackSourceInterface::s_driverSampleRate{44100};
// Q14 seconds per driver callback: 350 is about 21 ms. Init reads it once for m_maxStep and
// m_maxPitch, so a later change does not move the limits of a source already initialised. The
// initial value stands for about 131072 seconds and would leave a source with almost no pitch
// range.
std::atomic<std::int32_t> DriverCallbackSourceInterface::s_driverCallbackPeriod{2147483647};
// Four vectors of three floats, back to back; the gain code receives pointers at offsets 0, 3, 6
// and 9, so the order of the block must not change.
float DriverCallbackSourceInterface::s_listenerParameters[12] = {};
float DriverCallbackSourceInterface::s_dopplerFactor = 1.0f;
float DriverCallbackSourceInterface::s_alteredSpeedOfSound = 343.3f;
std::int32_t DriverCallbackSourceInterface::s_distanceModel = 1;
std::int32_t DriverCallbackSourceInterface::s_enable3dSimulation = 0;
// Read by fixed index, mostly in Mix3DSimulated, so entries cannot be moved or inserted. Entry 17
// also scales the rolloff in DopplerFactor and ComputeTargets, outside the 3D simulation.
float DriverCallbackSourceInterface::s_tweakParameters[18] = {0.96f, 0.355f, 0.555f, 40.0f, -0.5f, -0.1f,
                                                              0.0f,  0.025f, 5.0f,   1.0f,  0.0f,  3.0f,
                                                              12.0f, 6.0f,   0.0f,   0.2f,  1500.0f, 1.0f};

namespace {
// Reads through memcpy because queued data is a plain byte pointer that need not be aligned for
// 16-bit access. The bytes are taken in the processor's own order.
std::int16_t Sample(const std::uint8_t* p)
{
    std::int16_t s;
    std::memcpy(&s, p, sizeof(s));
    return s;
}

// Adds frames of 16-bit samples at constant gains (Q14) into the stereo mix.
// Built twice, for processors with AVX2 and for the others, the program
// taking the one its processor runs when it starts: the baseline instruction
// set has no 32-bit vector multiply and four 32-bit lanes where AVX2 has
// eight, and these loops are most of a pass's time. Both give the same sums.
TYMP_MIX_CLONES void MixSteady(int* mix, const std::uint8_t* src,
    std::int32_t frames, bool stereo, std::int32_t gl, std::int32_t gr)
{
    // Below 4.0 a gain times a sample fits 32 bits, and the product shifted in
    // 32 bits equals fixed::MixAdd's 64-bit one.
    if (gl > -65536 && gl < 65536 && gr > -65536 && gr < 65536) {
        // The bound is tight: the largest magnitudes, 32768 x 65535 = 2147450880, stay just below
        // 2^31 = 2147483648, while a gain of 65536 would reach it.
        if (stereo) {
            for (std::int32_t f = 0; f < frames; ++f) {
                mix[2 * f] = fixed::Add(mix[2 * f], (Sample(src + 4 * static_cast<std::size_t>(f)) * gl) >> 14);
                mix[2 * f + 1] =
                    fixed::Add(mix[2 * f + 1], (Sample(src + 4 * static_cast<std::size_t>(f) + 2) * gr) >> 14);
            }
        } else {
            for (std::int32_t f = 0; f < frames; ++f) {
                const std::int32_t s = Sample(src + 2 * static_cast<std::size_t>(f));
                mix[2 * f] = fixed::Add(mix[2 * f], (s * gl) >> 14);
                mix[2 * f + 1] = fixed::Add(mix[2 * f + 1], (s * gr) >> 14);
            }
        }
        return;
    }
    // Reached when either gain is 4.0 or more in magnitude; both channels then take the 64-bit
    // form, even if just one of them needs it.
    if (stereo) {
        for (std::int32_t f = 0; f < frames; ++f) {
            fixed::MixAdd(mix[2 * f], Sample(src + 4 * static_cast<std::size_t>(f)), gl);
            fixed::MixAdd(mix[2 * f + 1], Sample(src + 4 * static_cast<std::size_t>(f) + 2), gr);
        }
        return;
    }
    for (std::int32_t f = 0; f < frames; ++f) {
        const std::int32_t s = Sample(src + 2 * static_cast<std::size_t>(f));
        fixed::MixAdd(mix[2 * f], s, gl);
        fixed::MixAdd(mix[2 * f + 1], s, gr);
    }
}

// Adds frames linearly interpolated at position p (Q14 frames into src, moving
// by step per frame; every frame read lies in src) at constant gains below 4.0.
// An interpolated sample lies between its two neighbours, so it is a 16-bit
// sample again, and (s1 - s0) x f fits 31 bits: the frames are interpolated into
// a block of 16-bit samples that MixSteady adds, which gives what
// fixed::MixAdd gives per sample.
template <int Channels>
void MixInterpolated(int* mix, const std::uint8_t* src, std::int64_t p, std::int32_t step, std::int32_t frames,
                     std::int32_t gl, std::int32_t gr)
{
    // The block lives on the stack, at most 256 x 2 samples or 1024 bytes, so a pass of any length
    // needs no allocation.
    constexpr std::int32_t kBlock = 256;
    std::int16_t block[kBlock * Channels];
    for (std::int32_t done = 0; done < frames; done += kBlock) {
        const std::int32_t n = std::min(kBlock, frames - done);
        for (std::int32_t k = 0; k < n; ++k, p += step) {
            // The upper bits of p pick the frame and the low 14 bits the way to the next one. For
            // p = 24576 that is frame 1 and f = 8192, so neighbours 100 and 300 give 100 + ((200 x
            // 8192) >> 14) = 200.
            const std::uint8_t* at = src + static_cast<std::size_t>(p >> 14) * (2 * Channels);
            const std::int32_t f = static_cast<std::int32_t>(p & 0x3FFF);
            for (int c = 0; c < Channels; ++c) {
                const std::int32_t s0 = Sample(at + 2 * c);
                block[Channels * k + c] =
                    static_cast<std::int16_t>(s0 + (((Sample(at + 2 * Channels + 2 * c) - s0) * f) >> 14));
            }
        }
        MixSteady(mix + 2 * static_cast<std::size_t>(done), reinterpret_cast<const std::uint8_t*>(block), n,
                  Channels == 2, gl, gr);
    }
}

// The same, linearly interpolated at position p (Q14 frames into src) moving
// by step per frame; reads past the fetchedFrames that src holds count as
// silence. Built twice as MixSteady is, with MixInterpolated in it.
TYMP_MIX_CLONES void MixSteadyResampled(int* mix, const std::uint8_t* src,
    std::int32_t fetchedFrames, int channels, std::int64_t p, std::int32_t step, std::int32_t frames, std::int32_t gl,
    std::int32_t gr)
{
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    std::int32_t k = 0;
    // Frames whose two interpolation points were both fetched, at gains below
    // 4.0, take the 32-bit loop.
    const std::int64_t room = (static_cast<std::int64_t>(fetchedFrames - 1) << 14) - p;
    if (room > 0 && gl > -65536 && gl < 65536 && gr > -65536 && gr < 65536) {
        // room is the Q14 distance from p to the last fetched frame, and the rounded-up division
        // counts the positions strictly before it. With 5 frames fetched, p = 0 and step = 24576,
        // room is 65536 and the count is 3: positions 0, 1.5 and 3 read up to frame 4, while 4.5
        // would need frame 5. The step must be at least 1, which MixToBuffer ensures.
        k = static_cast<std::int32_t>(std::min<std::int64_t>(frames, (room + step - 1) / step));
        if (channels == 2)
            MixInterpolated<2>(mix, src, p, step, k, gl, gr);
        else
            MixInterpolated<1>(mix, src, p, step, k, gl, gr);
        // The tail loop goes on from here with the same k and p, so the switch between the loops
        // leaves no gap in the output.
        p += static_cast<std::int64_t>(step) * k;
    }
    // A frame past the fetched ones reads as 0, so the last real sample is interpolated towards
    // silence instead of towards whatever follows it in memory.
    auto at = [&](std::int64_t frame, int channel) -> std::int32_t {
        return frame < fetchedFrames ? Sample(src + static_cast<std::size_t>(frame) * frameBytes + 2 * channel) : 0;
    };
    // Does the whole job when a gain is 4.0 or more, and otherwise just the frames at the end of
    // the data; it runs zero times when the fast loop covered them all.
    for (; k < frames; ++k, p += step) {
        const std::int64_t i = p >> 14;
        const std::int64_t f = p & 0x3FFF;
        int* out = mix + 2 * static_cast<std::size_t>(k);
        if (channels == 2) {
            const std::int32_t l0 = at(i, 0);
            const std::int32_t r0 = at(i, 1);
            fixed::MixAdd(out[0], l0 + static_cast<std::int32_t>(((at(i + 1, 0) - l0) * f) >> 14), gl);
            fixed::MixAdd(out[1], r0 + static_cast<std::int32_t>(((at(i + 1, 1) - r0) * f) >> 14), gr);
        } else {
            const std::int32_t s0 = at(i, 0);
            const std::int32_t s = s0 + static_cast<std::int32_t>(((at(i + 1, 0) - s0) * f) >> 14);
            fixed::MixAdd(out[0], s, gl);
            fixed::MixAdd(out[1], s, gr);
        }
    }
}

// One frame of MixSteady (its 64-bit form, which its other forms equal):
// the frames of a gain ramp, whose gains change every frame, are mixed with
// this inline rather than with a call that sets up a loop per frame.
inline void MixFrame(int* out, const std::uint8_t* src, bool stereo, std::int32_t gl, std::int32_t gr)
{
    const std::int32_t l = Sample(src);
    fixed::MixAdd(out[0], l, gl);
    // Mono has one sample per frame, so it is reused on the right; reading src + 2 there would
    // take the next frame.
    fixed::MixAdd(out[1], stereo ? Sample(src + 2) : l, gr);
}

// One frame of MixSteadyResampled at position p, in the form of its tail,
// which its interpolating loop equals.
inline void MixFrameResampled(int* out, const std::uint8_t* src, std::int32_t fetchedFrames, int channels,
                              std::int64_t p, std::int32_t gl, std::int32_t gr)
{
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    auto at = [&](std::int64_t frame, int channel) -> std::int32_t {
        return frame < fetchedFrames ? Sample(src + static_cast<std::size_t>(frame) * frameBytes + 2 * channel) : 0;
    };
    const std::int64_t i = p >> 14;
    const std::int64_t f = p & 0x3FFF;
    const std::int32_t l0 = at(i, 0);
    const std::int32_t l = l0 + static_cast<std::int32_t>(((at(i + 1, 0) - l0) * f) >> 14);
    fixed::MixAdd(out[0], l, gl);
    if (channels == 2) {
        const std::int32_t r0 = at(i, 1);
        fixed::MixAdd(out[1], r0 + static_cast<std::int32_t>(((at(i + 1, 1) - r0) * f) >> 14), gr);
    } else {
        fixed::MixAdd(out[1], l, gr);
    }
}

// Takes 64 bits so that differences of two 32-bit values and the negation of the lowest one do not
// overflow: -2147483648 gives 2147483647.
std::int32_t Abs(std::int64_t v)
{
    return fixed::Saturate(v < 0 ? -v : v);
}
}

// Adapter between the bus, which pulls data, and the source. Without a source the mix is left as
// it was.
void SourceDataGenerator::GenerateData(int* mix, int frames, int)
{
    if (m_source)
        m_source->MixToBuffer(mix, frames);
}

DriverCallbackSourceInterface::DriverCallbackSourceInterface(std::int32_t sourceId)
    : m_generator(this), m_sourceId(sourceId)
{
    // One free entry exists from the start, so Init with a buffer count of 1 has nothing to add.
    // m_ringSize, which the other methods test, takes the count in Init and not here.
    m_ring.PushBack(RingEntry{nullptr, 0, 0, 0, 0, true}, "DriverCallbackSourceInterface");
}

DriverCallbackSourceInterface::~DriverCallbackSourceInterface()
{
    ClearBuffers();
}

// Copies the track format and sizes the ring. A null track fails before anything changes, and a
// null param means one buffer. A state of -1 from earlier is kept, so Init then returns false;
// Reset is what leaves that state.
bool DriverCallbackSourceInterface::Init(const TrackParams* track, const DriverSourceParam* param)
{
    ScopedLock lock(&m_lock);
    if (!track)
        return false;
    m_track = *track;
    m_frameBytes = track->channels * (track->bitsPerSample / 8);
    // Source frames per output frame at pitch 1.0: a 22050 Hz track on a 44100 Hz driver gives
    // 0.5. The zero test below keeps the pitch limit from dividing by zero.
    m_baseRatio = static_cast<float>(track->sampleRate) /
                  static_cast<float>(s_driverSampleRate.load(std::memory_order_relaxed));
    if (m_baseRatio != 0.0f) {
        float period = static_cast<float>(s_driverCallbackPeriod.load(std::memory_order_relaxed)) / 16384.0f;
        // Caps what one pass can consume at 0.1 / 1.02, about 98 ms of source time. With a period
        // of 350 (0.02136 s) and a ratio of 0.5, the step is limited to about 2.29. The pitch
        // limit is the same cap without the ratio, divided by 2.9, here about 1.58, which leaves
        // room for a Doppler factor up to 2.9 before the step is clamped.
        m_maxStep = 0.1f / (1.02f * period) * m_baseRatio;
        m_maxPitch = m_maxStep / m_baseRatio / 2.9f;
    }
    // Three milliseconds of the track's rate: 44100 Hz gives 132 frames. StartRamp uses it both
    // for gain changes and for the fade at the end of the data.
    m_rampLength = fixed::ToInt(static_cast<double>(static_cast<float>(track->sampleRate) * 0.003f));
    std::int32_t wanted = std::max(1, param ? param->bufferCount : 1);
    // Only the missing entries are added. If the ring cannot grow, the source carries on with the
    // entries it got, and fails only when there are none.
    while (m_ring.Size() < wanted) {
        RingEntry entry{nullptr, 0, 0, 0, 0, true};
        if (!m_ring.PushBack(entry, "Init"))
            break;
    }
    m_ringSize = m_ring.Size();
    if (m_ringSize == 0)
        m_state = -1;
    return m_state != -1;
}

// Forgets what is queued without touching the data, which the ring merely points at. Both indices
// return to 0 together, since the queued entries must form one unbroken run from the read index up
// to the write index. The caller holds m_lock.
void DriverCallbackSourceInterface::EmptyRing()
{
    for (std::int32_t i = 0; i < m_ring.Size(); ++i)
        m_ring[i].free = true;
    m_writeIndex = 0;
    m_readIndex = 0;
    m_bytesConsumed = 0;
}

// m_state is -1 after a failure, 0 after Reset, 1 while playing, 2 when paused and 3 when stopped.
// MixToBuffer produces sound in state 1 alone, and a failed source cannot be started from here.
void DriverCallbackSourceInterface::Play()
{
    ScopedLock lock(&m_lock);
    if (m_state != -1)
        m_state = 1;
}

void DriverCallbackSourceInterface::Stop()
{
    ScopedLock lock(&m_lock);
    if (m_state == -1)
        return;
    m_state = 3;
    EmptyRing();
    // Zero current gains make the next pass after a restart ramp up from silence, which avoids a
    // click. Pause does the same.
    m_currentLeft = 0;
    m_currentRight = 0;
}

// Acts on a playing source only. The ring and its positions stay as they are, so Play continues
// from the same frame.
void DriverCallbackSourceInterface::Pause()
{
    ScopedLock lock(&m_lock);
    if (m_state != 1)
        return;
    m_currentLeft = 0;
    m_currentRight = 0;
    m_state = 2;
}

// The way out of the failed state, provided the ring still has entries. Unlike Stop it leaves the
// current gains alone, so the next ramp starts from their last values.
void DriverCallbackSourceInterface::Reset()
{
    ScopedLock lock(&m_lock);
    if (m_ring.Size() == 0)
        return;
    m_state = 0;
    EmptyRing();
}

// A playing source whose ring has run dry reports 3, yet m_state stays 1: the next queued buffer
// is heard without another call to Play.
int DriverCallbackSourceInterface::GetState()
{
    ScopedLock lock(&m_lock);
    if (m_state == 1 && m_ringSize > 0 && m_ring[m_readIndex].free)
        return 3;
    return m_state;
}

int DriverCallbackSourceInterface::GetBytePosition()
{
    ScopedLock lock(&m_lock);
    return m_bytesConsumed;
}

// Rewrites the counter and does not seek: the ring's read position is untouched, and later passes
// add to the value given here.
void DriverCallbackSourceInterface::SetBytePosition(int bytes)
{
    ScopedLock lock(&m_lock);
    m_bytesConsumed = bytes;
}

bool DriverCallbackSourceInterface::NeedsData()
{
    ScopedLock lock(&m_lock);
    return m_state != -1 && m_ringSize > 0 && m_ring[m_writeIndex].free;
}

// Stores the pointer, not a copy, so the caller must keep the memory valid and unchanged until the
// entry has been played or dropped. A call that cannot be honoured, such as one with a full ring,
// is ignored without any report; NeedsData tells beforehand whether the slot is free. With 4-byte
// frames, 1003 bytes are queued as 1000.
void DriverCallbackSourceInterface::QueueBuffer(void* data, int bytes)
{
    ScopedLock lock(&m_lock);
    // Only whole frames are kept: a partial frame would make the frame counts and
    // the end fade of the paths meaningless.
    if (m_frameBytes > 0)
        bytes -= bytes % m_frameBytes;
    if (m_state == -1 || bytes <= 0 || !data || m_ringSize == 0 || !m_ring[m_writeIndex].free)
        return;
    m_ring[m_writeIndex] = RingEntry{static_cast<const std::uint8_t*>(data), bytes, bytes, 0, 0, false};
    // Once this wraps round to an entry still queued, the ring is full, and the free flag there is
    // what blocks the next call.
    m_writeIndex = (m_writeIndex + 1) % m_ringSize;
}

// Clamps to 0..1 and stores Q14, so 0.5 becomes 8192. This changes the target, and the next pass
// ramps to it.
void DriverCallbackSourceInterface::SetGain(float gain)
{
    ScopedLock lock(&m_lock);
    if (gain > 1.0f)
        m_gain = fixed::kOne;
    else if (gain < 0.0f)
        m_gain = 0;
    else
        m_gain = fixed::ToInt(static_cast<double>(gain * 16384.0f));
}

void DriverCallbackSourceInterface::SetPitch(float pitch)
{
    ScopedLock lock(&m_lock);
    if (pitch != pitch)
        return; // NaN keeps the old target
    // The target stays between 1 and the cap from Init. A zero or negative pitch becomes 1/16384
    // rather than 0, so playback creeps forward instead of stopping or reversing.
    if (pitch > m_maxPitch)
        m_targetPitch = fixed::ToInt(static_cast<double>(m_maxPitch * 16384.0f));
    else if (pitch <= 0.0f)
        m_targetPitch = 1;
    else
        m_targetPitch = fixed::ToInt(static_cast<double>(pitch * 16384.0f));
    // With nothing sounding there is nothing to glide, so the pitch jumps to its target at once.
    if (m_state != 1) {
        m_currentPitch = m_targetPitch;
        return;
    }
    float d = static_cast<float>(m_targetPitch - m_currentPitch) / 16384.0f;
    std::int32_t period = s_driverCallbackPeriod.load(std::memory_order_relaxed);
    // When updates come further apart than callbacks, the change is spread over the callbacks of
    // one update. Going from 1.0 to 1.5 with a period of 350 and a smoothed period of 700, the
    // change of 8192 is halved to 4096 per pass and takes two passes. Otherwise the whole change
    // happens in one pass.
    if (m_smoothedPeriod > period)
        d *= static_cast<float>(period) / static_cast<float>(m_smoothedPeriod);
    m_pitchStep = fixed::ToInt(static_cast<double>(d * 16384.0f));
}

float DriverCallbackSourceInterface::GetGain()
{
    ScopedLock lock(&m_lock);
    return static_cast<float>(m_gain) / 16384.0f;
}

// Returns the target after clamping, not the value the glide has reached.
float DriverCallbackSourceInterface::GetPitch()
{
    ScopedLock lock(&m_lock);
    return static_cast<float>(m_targetPitch) / 16384.0f;
}

// Source 0 ignores these settings, as does an index outside 0..9. Indices 7 to 9 copy whole
// vectors, so value must point at enough floats for them and not at a single one.
void DriverCallbackSourceInterface::Set3DParameter(int index, const float* value)
{
    ScopedLock lock(&m_lock);
    if (!value || index < 0 || index > 9 || m_sourceId == 0)
        return;
    switch (index) {
    case 0:
        // The flag is copied bit for bit, not converted from float, so the caller's pointer must
        // address the flag's own representation.
        std::memcpy(&m_relative, value, sizeof(m_relative));
        break;
    case 1:
        m_maxDistance = value[0];
        break;
    case 2:
        m_referenceDistance = value[0];
        break;
    case 3:
        m_rolloff = value[0];
        break;
    case 4:
        m_coneInner = value[0];
        break;
    case 5:
        m_coneOuter = value[0];
        break;
    case 6:
        m_coneOuterGain = value[0];
        break;
    case 7:
        std::memcpy(m_position, value, sizeof(m_position));
        break;
    case 8:
        std::memcpy(m_velocity, value, sizeof(m_velocity));
        break;
    default:
        std::memcpy(m_direction, value, sizeof(m_direction));
        break;
    }
}

// Sends other than 0 are ignored. Names compare without regard to case, and a null or unknown name
// selects bus 0. Without a bus manager the call does nothing.
void DriverCallbackSourceInterface::SetBus(int send, const char* busName)
{
    if (send != 0)
        return;
    int index = 0;
    if (busName && strcasecmp(busName, "AUX1") == 0)
        index = 1;
    else if (busName && strcasecmp(busName, "AUX2") == 0)
        index = 2;
    if (MiniBusManager* manager = MiniBusManager::GetInstance())
        manager->AttachDataGenerator(index, &m_generator);
}

void DriverCallbackSourceInterface::UpdateTiming(float dt)
{
    ScopedLock lock(&m_lock);
    // Moves the smoothed period an eighth of the way to the new one: from 350 towards 700 it adds
    // 350 >> 3 = 43 and gives 393. The shift rounds down, so a rising value settles up to 7 units
    // short, while a falling one arrives exactly.
    std::int64_t delta = static_cast<std::int64_t>(fixed::ToInt(static_cast<double>(dt * 16384.0f))) - m_smoothedPeriod;
    m_smoothedPeriod = fixed::Saturate(m_smoothedPeriod + (delta >> 3));
}

int DriverCallbackSourceInterface::QueryFlag()
{
    return 1;
}

void DriverCallbackSourceInterface::PrintDebug() {}

int DriverCallbackSourceInterface::GetBufferCount()
{
    return m_ringSize;
}

// Empties the ring for good, as nothing but Init gives m_ringSize a count again. The zero matters:
// other methods test it before they index the ring or take a remainder by it.
void DriverCallbackSourceInterface::ClearBuffers()
{
    ScopedLock lock(&m_lock);
    m_ring.Clear();
    m_ringSize = 0;
    m_readIndex = 0;
    m_writeIndex = 0;
}

std::int32_t DriverCallbackSourceInterface::GetGainQ14()
{
    ScopedLock lock(&m_lock);
    return m_gain;
}

std::int32_t DriverCallbackSourceInterface::GetTargetPitchQ14()
{
    ScopedLock lock(&m_lock);
    return m_targetPitch;
}

std::int32_t DriverCallbackSourceInterface::GetStepQ14()
{
    ScopedLock lock(&m_lock);
    return m_step;
}

float DriverCallbackSourceInterface::GetMaxPitch()
{
    ScopedLock lock(&m_lock);
    return m_maxPitch;
}

// Gains as the last pass left them, possibly still on the way to their targets. Both pointers must
// be valid, as neither is tested.
void DriverCallbackSourceInterface::GetCurrentGains(std::int32_t* left, std::int32_t* right)
{
    ScopedLock lock(&m_lock);
    *left = m_currentLeft;
    *right = m_currentRight;
}

std::int32_t DriverCallbackSourceInterface::GetWriteIndex()
{
    ScopedLock lock(&m_lock);
    return m_writeIndex;
}

std::int32_t DriverCallbackSourceInterface::GetReadIndex()
{
    ScopedLock lock(&m_lock);
    return m_readIndex;
}

// Returns -1 for a free entry as well as for an index out of range, so a size is reported for
// queued data alone.
std::int32_t DriverCallbackSourceInterface::GetEntrySize(std::int32_t i)
{
    ScopedLock lock(&m_lock);
    if (i < 0 || i >= m_ring.Size() || m_ring[i].free)
        return -1;
    return m_ring[i].size;
}

// Counts the whole entry, including what was already played; callers subtract the position. An
// unset frame size gives 0 instead of a division by zero.
std::int32_t DriverCallbackSourceInterface::EntryFrames(const RingEntry& e) const
{
    return m_frameBytes > 0 ? e.size / m_frameBytes : 0;
}

// Hands the slot back to QueueBuffer and moves to the next one. Requires a ring of at least one
// entry, and leaves the data itself to its owner.
void DriverCallbackSourceInterface::FreeReadEntry()
{
    m_ring[m_readIndex].free = true;
    m_readIndex = (m_readIndex + 1) % m_ringSize;
}

// The distance is in Q14 frames despite its plain name. From fraction 8192, an advance of 24576
// makes 32768: the position moves by 2 and the fraction becomes 0. The position may end up past
// the entry's last frame, which FetchSourceData uses to carry over the excess.
void DriverCallbackSourceInterface::AdvanceEntry(RingEntry& e, std::int64_t frames)
{
    std::int64_t fraction = static_cast<std::int64_t>(e.fraction) + frames;
    e.position = fixed::Saturate(static_cast<std::int64_t>(e.position) + (fraction >> 14));
    e.fraction = static_cast<std::int32_t>(fraction & 0x3FFF);
}

std::int32_t DriverCallbackSourceInterface::AvailableFrames(std::int32_t wanted)
{
    std::int64_t sum = 0;
    std::int32_t index = m_readIndex;
    for (std::int32_t visited = 0; visited < m_ringSize; ++visited) {
        const RingEntry& e = m_ring[index];
        if (e.free)
            return static_cast<std::int32_t>(sum);
        // A position beyond the end counts as nothing left, so it cannot reduce what later entries
        // contribute. With 200 and 100 frames left and 512 wanted, the result is 300.
        sum += std::max(0, EntryFrames(e) - e.position);
        if (sum >= wanted)
            return wanted;
        index = (index + 1) % m_ringSize;
    }
    // A full ring that holds less than one pass: the data ends in this pass and
    // takes the normal end fade instead of being dropped silently.
    return static_cast<std::int32_t>(sum);
}

// Plans the gain changes of one pass: an opening ramp to the targets and, if the data runs out, a
// closing fade to silence. A negative fadeStart means no fade. With a ramp of 132 frames, 512
// wanted and 300 available, the fade covers frames 168 to 299; with 100 available it covers all of
// them and leaves no room for an opening ramp.
DriverCallbackSourceInterface::Ramp DriverCallbackSourceInterface::StartRamp(std::int32_t wanted,
                                                                             std::int32_t available,
                                                                             std::int32_t targetLeft,
                                                                             std::int32_t targetRight)
{
    Ramp ramp{0, -1, 0, 0, 0};
    std::int32_t r = m_rampLength;
    if (available < wanted) {
        ramp.fadeStart = available - r;
        ramp.fadeLength = r;
        if (available - r < 0) {
            ramp.fadeStart = 0;
            ramp.fadeLength = available;
        }
    }
    ramp.length = std::min(r, wanted);
    // The opening ramp must stop where the fade begins, because both use the same step fields.
    if (ramp.fadeStart >= 0 && ramp.fadeStart < r)
        ramp.length = ramp.fadeStart;
    // The very first pass starts at its targets, so the attack of a new sound is not softened by a
    // ramp from zero.
    if (!m_gainsInitialised) {
        m_currentLeft = targetLeft;
        m_currentRight = targetRight;
        m_gainsInitialised = true;
    }
    if (ramp.length > 0) {
        std::int64_t diffLeft = static_cast<std::int64_t>(targetLeft) - m_currentLeft;
        ramp.stepLeft = fixed::Saturate(diffLeft / ramp.length);
        // Truncation would lose a small difference, so it becomes one unit per frame over fewer
        // frames: a difference of 76 over 132 frames gives step 1 and length 76. The two sides
        // share the length, and what either side still lacks is made up in later passes, since
        // they start from the gains reached. For example, a change of 1000 moves 7 x 132 = 924 now
        // and leaves 76.
        if (ramp.stepLeft == 0 && diffLeft != 0) {
            ramp.stepLeft = diffLeft > 0 ? 1 : -1;
            ramp.length = Abs(diffLeft);
        }
        std::int64_t diffRight = static_cast<std::int64_t>(targetRight) - m_currentRight;
        ramp.stepRight = fixed::Saturate(diffRight / ramp.length);
        if (ramp.stepRight == 0 && diffRight != 0) {
            ramp.stepRight = diffRight > 0 ? 1 : -1;
            ramp.length = Abs(diffRight);
        }
    }
    return ramp;
}

// Updates the gains for frame i before it is mixed. Frame fadeStart must pass through here,
// because the steps of the fade are set on that frame from the gains held then. A gain of 16384
// over 132 frames falls by 124 each, 16368 in total, ending at 16; the truncated division keeps it
// from crossing zero.
void DriverCallbackSourceInterface::StepGains(Ramp& ramp, std::int32_t i, std::int32_t* gl, std::int32_t* gr) const
{
    bool fading = ramp.fadeStart >= 0 && i >= ramp.fadeStart;
    if (ramp.fadeStart >= 0 && i == ramp.fadeStart) {
        ramp.stepLeft = ramp.fadeLength > 0 ? -Abs(*gl / ramp.fadeLength) : 0;
        ramp.stepRight = ramp.fadeLength > 0 ? -Abs(*gr / ramp.fadeLength) : 0;
    }
    if (i < ramp.length || fading) {
        *gl = fixed::Add(*gl, ramp.stepLeft);
        *gr = fixed::Add(*gr, ramp.stepRight);
    }
}

float DriverCallbackSourceInterface::DopplerFactor()
{
    gains::SourcePlacement placement{m_position,  m_velocity,   m_direction,  m_relative != 0,
                                     m_maxDistance, m_referenceDistance, m_rolloff * s_tweakParameters[17],
                                     m_coneInner,   m_coneOuter,  m_coneOuterGain};
    gains::Listener listener{s_listenerParameters, s_listenerParameters + 3, s_listenerParameters + 6,
                             s_listenerParameters + 9};
    return gains::Doppler(s_dopplerFactor, s_alteredSpeedOfSound, placement, listener);
}

// Position affects mono sources alone; stereo plays at the plain gain on both sides. For mono the
// factors multiply in Q14: gain 16384, distance 8192 and cone 16384 give a total of 8192, and a
// pan of 8192 then gives 4096.
void DriverCallbackSourceInterface::ComputeTargets(std::int32_t* left, std::int32_t* right)
{
    if (m_track.channels != 1) {
        *left = *right = m_gain;
        return;
    }
    gains::SourcePlacement placement{m_position,  m_velocity,   m_direction,  m_relative != 0,
                                     m_maxDistance, m_referenceDistance, m_rolloff * s_tweakParameters[17],
                                     m_coneInner,   m_coneOuter,  m_coneOuterGain};
    gains::Listener listener{s_listenerParameters, s_listenerParameters + 3, s_listenerParameters + 6,
                             s_listenerParameters + 9};
    std::int32_t distance = gains::Distance(s_distanceModel, placement, listener);
    std::int32_t cone = gains::Cone(placement, listener);
    std::int32_t panLeft = 0;
    std::int32_t panRight = 0;
    gains::Pan(placement, listener, &panLeft, &panRight);
    std::int32_t total = fixed::MulQ14(cone, fixed::MulQ14(m_gain, distance));
    *left = fixed::MulQ14(panLeft, total);
    *right = fixed::MulQ14(panRight, total);
}

// Runs one pass under the lock, adding to mix, which must hold two integers per frame. A source
// that is not playing or has nothing queued leaves the mix and its own pitch glide unchanged.
void DriverCallbackSourceInterface::MixToBuffer(int* mix, int frames)
{
    ScopedLock lock(&m_lock);
    if (m_state != 1 || m_ringSize == 0 || m_ring[m_readIndex].free || frames <= 0)
        return;
    if (m_currentPitch != m_targetPitch) {
        std::int64_t remaining = static_cast<std::int64_t>(m_targetPitch) - m_currentPitch;
        // Moves by one step while the gap is at least that large and otherwise lands on the
        // target, so the glide cannot overshoot.
        if (Abs(remaining) >= Abs(m_pitchStep))
            m_currentPitch = fixed::Add(m_currentPitch, m_pitchStep);
        else
            m_currentPitch = m_targetPitch;
    }
    float doppler = m_track.channels == 1 ? DopplerFactor() : 1.0f;
    // Source frames per output frame. A ratio of 0.5 at pitch 24576 (1.5) without Doppler gives
    // 0.75, a step of 12288.
    float x = m_baseRatio * doppler * static_cast<float>(m_currentPitch) / 16384.0f;
    // A step below one (zero, negative or NaN from a bad format) would read
    // backwards: it becomes the smallest forward step.
    m_step = fixed::ToInt(static_cast<double>(std::min(x, m_maxStep) * 16384.0f));
    if (m_step < 1)
        m_step = 1;
    // Other formats add nothing and consume nothing, so their entries stay queued. The mixing
    // paths below depend on this test, as they read 16-bit samples of one or two channels.
    if (m_track.bitsPerSample != 16 || (m_track.channels != 1 && m_track.channels != 2))
        return;
    if (Uses3DSimulation()) {
        Mix3DSimulated(mix, frames);
        return;
    }
    std::int32_t targetLeft = 0;
    std::int32_t targetRight = 0;
    ComputeTargets(&targetLeft, &targetRight);
    // At exactly one source frame per output frame there is nothing to interpolate, and the
    // samples are read where they stand.
    if (m_step == fixed::kOne)
        MixDirect(mix, frames, targetLeft, targetRight);
    else
        MixResampled(mix, frames, targetLeft, targetRight);
}

void DriverCallbackSourceInterface::MixDirect(int* mix, std::int32_t frames, std::int32_t targetLeft,
                                              std::int32_t targetRight)
{
    RingEntry& first = m_ring[m_readIndex];
    // A resampled pass can leave the position between two frames. This path reads whole frames, so
    // it moves on to the next one.
    if (first.fraction != 0) {
        first.position += 1;
        first.fraction = 0;
    }
    // Entries with nothing left to play are consumed so that the source never
    // stalls on them.
    while (!m_ring[m_readIndex].free && EntryFrames(m_ring[m_readIndex]) - m_ring[m_readIndex].position <= 0)
        FreeReadEntry();
    std::int32_t available = AvailableFrames(frames);
    if (available <= 0)
        return;
    Ramp ramp = StartRamp(frames, available, targetLeft, targetRight);
    // With nothing audible the samples are not added, but the loop still consumes them, so a muted
    // source keeps its place in time.
    bool silent = ramp.fadeStart < 0 && ramp.stepLeft == 0 && ramp.stepRight == 0 && targetLeft == 0 &&
                  targetRight == 0;
    std::int32_t gl = m_currentLeft;
    std::int32_t gr = m_currentRight;
    bool stereo = m_track.channels == 2;
    std::int32_t i = 0;
    while (i < frames) {
        RingEntry& e = m_ring[m_readIndex];
        std::int32_t left = EntryFrames(e) - e.position;
        std::int32_t chunk = std::min(frames - i, left);
        const std::uint8_t* src = e.data + static_cast<std::size_t>(e.position) * static_cast<std::size_t>(m_frameBytes);
        for (std::int32_t j = 0; j < chunk;) {
            // Frames between the start ramp and the closing fade keep their
            // gains: one tight loop without per-frame gain steps or branches.
            const std::int32_t steady = ramp.SteadyFrames(i, i + chunk - j);
            // Frame i + chunk - j of the pass is the end of this chunk, so a steady run never
            // reads beyond the current entry even if the gains stay constant for longer.
            if (steady > 0) {
                if (!silent)
                    MixSteady(mix + 2 * static_cast<std::size_t>(i),
                              src + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_frameBytes), steady,
                              stereo, gl, gr);
                i += steady;
                j += steady;
                continue;
            }
            StepGains(ramp, i, &gl, &gr);
            if (!silent)
                MixFrame(mix + 2 * static_cast<std::size_t>(i),
                         src + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_frameBytes), stereo, gl, gr);
            ++j;
            ++i;
        }
        m_bytesConsumed = fixed::Add(m_bytesConsumed, chunk * m_frameBytes);
        if (chunk < left) {
            e.position += chunk;
        } else {
            // The entry is used up, and the pass goes on in the next one without a gap. If none is
            // queued the loop ends early, at the point where StartRamp placed the end of the fade.
            FreeReadEntry();
            if (m_ring[m_readIndex].free)
                break;
        }
    }
    m_currentLeft = gl;
    m_currentRight = gr;
}

// Copies up to bytes into dst across entries and moves the read position by advance, in Q14
// frames. The two differ: the copy includes look-ahead frames that the next pass reads again, so
// the position follows advance and not the amount copied. Returns the bytes copied, fewer than
// asked when the data runs out.
std::int32_t DriverCallbackSourceInterface::FetchSourceData(std::uint8_t* dst, std::int32_t bytes,
                                                            std::int64_t advance)
{
    std::int32_t total = 0;
    std::int32_t wanted = bytes;
    const std::size_t fb = static_cast<std::size_t>(m_frameBytes);
    while (!m_ring[m_readIndex].free) {
        RingEntry& e = m_ring[m_readIndex];
        std::int64_t offset = static_cast<std::int64_t>(e.position) * m_frameBytes;
        std::int32_t left = static_cast<std::int32_t>(std::max<std::int64_t>(0, e.size - offset));
        if (left > wanted) {
            std::memcpy(dst + total, e.data + offset, static_cast<std::size_t>(wanted));
            AdvanceEntry(e, advance);
            total += wanted;
            break;
        }
        if (left > 0)
            std::memcpy(dst + total, e.data + offset, static_cast<std::size_t>(left));
        total += left;
        wanted -= left;
        AdvanceEntry(e, advance);
        std::int32_t frames = EntryFrames(e);
        std::int32_t nextIndex = (m_readIndex + 1) % m_ringSize;
        // A ring of one entry has no next buffer to look ahead into.
        bool nextQueued = nextIndex != m_readIndex && !m_ring[nextIndex].free;
        // The pass ends inside this entry although the copy reached its end. Interpolation needs
        // one frame past the last position, so a single frame is borrowed from the next entry
        // without consuming it. With no next entry, this one is finished and released.
        if (e.position < frames) {
            if (nextQueued && wanted > 0) {
                const RingEntry& next = m_ring[nextIndex];
                std::int32_t n = std::min({static_cast<std::int32_t>(fb), wanted, next.size});
                std::memcpy(dst + total, next.data, static_cast<std::size_t>(n));
                total += n;
            } else if (!nextQueued) {
                FreeReadEntry();
            }
            break;
        }
        // The advance passed the end, and the excess goes to the next entry. At position 90 of 100
        // frames, an advance of 20.5 frames reaches 110.5, so 10.5 frames (172032) carry over.
        advance = e.fraction + (static_cast<std::int64_t>(e.position - frames) << 14);
        FreeReadEntry();
        if (wanted == 0)
            break;
    }
    m_bytesConsumed = fixed::Add(m_bytesConsumed, total);
    return total;
}

// Returns a pointer either into the queued buffer or into the work buffer, valid for this pass
// only. The position has already moved on return, so the caller must save the starting fraction
// first.
const std::uint8_t* DriverCallbackSourceInterface::PassData(std::int32_t bytes, std::int64_t advance,
                                                            std::int32_t* fetched)
{
    // Most passes lie inside the read entry: they are read where it stands, and
    // the entry advances as FetchSourceData would advance it.
    RingEntry& e = m_ring[m_readIndex];
    const std::int64_t offset = static_cast<std::int64_t>(e.position) * m_frameBytes;
    if (!e.free && e.size - offset > bytes) {
        AdvanceEntry(e, advance);
        m_bytesConsumed = fixed::Add(m_bytesConsumed, bytes);
        *fetched = bytes;
        return e.data + offset;
    }
    std::uint8_t* work = DriverCallbackInterface::GetWorkBuffer(bytes);
    if (!work) {
        // Without a work buffer the source fails and stays silent until Reset.
        m_state = -1;
        return nullptr;
    }
    *fetched = FetchSourceData(work, bytes, advance);
    return work;
}

void DriverCallbackSourceInterface::MixResampled(int* mix, std::int32_t frames, std::int32_t targetLeft,
                                                 std::int32_t targetRight)
{
    std::int64_t need = static_cast<std::int64_t>(m_step) * frames;
    // Three frames beyond the distance travelled: the starting fraction can push the last position
    // into one more frame, and interpolation reads the frame after it. A step of 24576 over 512
    // frames travels 768 and fetches 771.
    std::int64_t fetchFrames = (need >> 14) + 3;
    // A pass that would need more than a gigabyte of work buffer cannot be had.
    if (fetchFrames * 4 > (1 << 30)) {
        m_state = -1;
        return;
    }
    // Must be read before PassData, which advances the entry and overwrites its fraction.
    std::int64_t p = m_ring[m_readIndex].fraction;
    std::int32_t fetched = 0;
    const std::uint8_t* work = PassData(static_cast<std::int32_t>(fetchFrames) * m_frameBytes, need, &fetched);
    if (!work)
        return;
    std::int32_t fetchedFrames = fetched / m_frameBytes;
    // Output frames that the fetched data can cover. With 100 source frames and a step of 24576
    // this is 66, and the pass then produces 65, giving up the last one because its second
    // interpolation point may be missing.
    std::int64_t available = (static_cast<std::int64_t>(fetchedFrames) << 14) / m_step;
    std::int32_t produce = frames;
    if (available < frames) {
        // The data ends in this pass; A of 1 or less leaves nothing to interpolate.
        if (available <= 1)
            return;
        produce = static_cast<std::int32_t>(available - 1);
    }
    Ramp ramp = StartRamp(frames, produce, targetLeft, targetRight);
    bool silent = ramp.fadeStart < 0 && ramp.stepLeft == 0 && ramp.stepRight == 0 && targetLeft == 0 &&
                  targetRight == 0;
    std::int32_t gl = m_currentLeft;
    std::int32_t gr = m_currentRight;
    const int channels = m_track.channels;
    for (std::int32_t k = 0; k < produce; ++k) {
        const std::int32_t steady = ramp.SteadyFrames(k, produce);
        if (steady > 0) {
            // Constant gains: interpolate and add without per-frame gain steps.
            if (!silent)
                MixSteadyResampled(mix + 2 * static_cast<std::size_t>(k), work, fetchedFrames, channels, p, m_step,
                                   steady, gl, gr);
            p += static_cast<std::int64_t>(m_step) * steady;
            // The loop adds the last 1 itself. The position above moves for silent runs too, so it
            // stays in step with k.
            k += steady - 1;
            continue;
        }
        StepGains(ramp, k, &gl, &gr);
        if (!silent)
            MixFrameResampled(mix + 2 * static_cast<std::size_t>(k), work, fetchedFrames, channels, p, gl, gr);
        p += m_step;
    }
    m_currentLeft = gl;
    m_currentRight = gr;
}

// Takes up to bytes off the newest end of the queue, freeing whole entries and shortening the one
// where the amount is reached. Both result pointers may be null; otherwise they are written on
// every way out, with zeros when nothing was dropped.
void DriverCallbackSourceInterface::DropQueuedData(int bytes, int* buffersDropped, int* bytesDropped)
{
    ScopedLock lock(&m_lock);
    int droppedBuffers = 0;
    std::int64_t droppedBytes = 0;
    auto report = [&] {
        if (buffersDropped)
            *buffersDropped = droppedBuffers;
        if (bytesDropped)
            *bytesDropped = fixed::Saturate(droppedBytes);
    };
    if (bytes <= 0 || m_ringSize == 0) {
        report();
        return;
    }
    const std::int64_t fb = m_frameBytes;
    auto remaining = [&](const RingEntry& e) { return static_cast<std::int64_t>(e.size) - e.position * fb; };

    // What the next two passes need stays queued.
    std::int64_t perPass =
        ((static_cast<std::int64_t>(s_driverSampleRate.load(std::memory_order_relaxed)) *
          (static_cast<std::int64_t>(s_driverCallbackPeriod.load(std::memory_order_relaxed)) + 1)) >>
         14) +
        1;
    // Bytes for two passes at the current step. At 44100 Hz with a period of 350 a pass counts 945
    // frames, so step 1.0 and 4-byte frames give 2 x 4 x 946 = 7568.
    std::int64_t keep =
        2 * fb * (1 + fixed::ToInt(static_cast<double>(m_step) / 16384.0 * static_cast<double>(perPass)));

    std::int32_t boundary = -1;
    std::int64_t cut = 0;
    std::int64_t sum = 0;
    std::int32_t index = m_readIndex;
    // Walks from the oldest entry to the one in which the kept amount ends. cut is the byte offset
    // of that point from the start of the entry, so it includes what was already played.
    for (std::int32_t visited = 0; visited < m_ringSize && !m_ring[index].free; ++visited) {
        std::int64_t rem = remaining(m_ring[index]);
        if (sum + rem > keep) {
            boundary = index;
            cut = m_ring[index].position * fb + keep - sum;
            break;
        }
        sum += rem;
        index = (index + 1) % m_ringSize;
    }

    std::int64_t s = 0;
    std::int32_t lastFreed = -1;
    bool writeSet = false;
    index = (m_writeIndex - 1 + m_ringSize) % m_ringSize;
    // Walks back from the newest entry; s is the unplayed data seen so far, and n the size at
    // which this entry completes the request. Three unplayed entries of 8000 bytes and a request
    // of 10000: the newest is freed, the middle one has n = 16000 - 10000 = 6000 and is cut to
    // that, and 1 buffer and 10000 bytes are reported.
    for (std::int32_t visited = 0; visited < m_ringSize && !m_ring[index].free; ++visited) {
        RingEntry& e = m_ring[index];
        s += remaining(e);
        std::int64_t n = s + e.position * fb - bytes;
        if (index == boundary) {
            std::int64_t old = e.size;
            // In the boundary entry the larger of n and cut wins. If the request above were 20000,
            // the oldest entry would get n = 4000 but keep 7568, so 16432 bytes go in total. A cut
            // of 0 with a smaller n means that nothing in this entry is needed, and it is freed
            // whole.
            if (cut <= n || cut != 0) {
                e.size = static_cast<std::int32_t>(cut <= n ? n : cut);
                droppedBytes += old - e.size;
                m_writeIndex = (index + 1) % m_ringSize;
            } else {
                e.free = true;
                ++droppedBuffers;
                droppedBytes += old;
                m_writeIndex = index;
            }
            writeSet = true;
            break;
        }
        if (bytes <= s) {
            std::int64_t old = e.size;
            e.size = static_cast<std::int32_t>(n);
            droppedBytes += old - e.size;
            // The shortened entry is now the newest, so the next buffer goes right after it and
            // the queue stays one unbroken run.
            m_writeIndex = (index + 1) % m_ringSize;
            writeSet = true;
            break;
        }
        e.free = true;
        ++droppedBuffers;
        droppedBytes += e.size;
        lastFreed = index;
        index = (index - 1 + m_ringSize) % m_ringSize;
    }
    // Entries freed from the newest back leave the write index on the oldest of
    // them, so the next queued buffer follows what is still queued.
    if (!writeSet && lastFreed >= 0)
        m_writeIndex = lastFreed;
    report();
}

bool DriverCallbackSourceInterface::Uses3DSimulation() const
{
    if (m_track.channels != 1 || s_enable3dSimulation == 0 || !m_allow3D)
        return false;
    // A source fixed exactly at the listener has no direction to simulate and takes the ordinary
    // paths.
    bool atListener = m_relative != 0 && m_position[0] == 0.0f && m_position[1] == 0.0f && m_position[2] == 0.0f;
    return !atListener;
}

namespace {
// One biquad stage in integers: the sum is formed in 64 bits and saturated, so
// tuning values from content cannot overflow it; the low 16 bits carry over.
struct IntBiquad {
    std::int64_t b0, b1, b2, a1, a2;
    std::int64_t x1, x2, y1, y2;
    std::int64_t remainder;

    std::int32_t Run(std::int32_t in)
    {
        // The feedback terms are added, so a1 and a2 must arrive with the sign that suits a sum.
        // The output is the upper 16 bits, and the rest goes into the next sum rather than being
        // lost: 100000 gives 1 and carries 34464.
        std::int32_t acc = fixed::Saturate(b0 * in + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2 + remainder);
        std::int32_t y = acc >> 16;
        remainder = acc & 0xFFFF;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Peaking filters scale their b's by 16384 and read their inputs as they are;
// every other coefficient is scaled by 65536 and every other history is kept at
// full scale and read at a quarter.
IntBiquad Load(const Biquad& f, bool peaking)
{
    auto q = [](float v, double scale) { return static_cast<std::int64_t>(fixed::ToInt(static_cast<double>(v) * scale)); };
    auto quarter = [](float v) { return static_cast<std::int64_t>(fixed::ToInt(static_cast<double>(v * 0.25f))); };
    // The smaller scale makes a peaking stage put out a quarter of full scale, as Run always
    // divides by 65536. The band-pass stage after it takes and returns quarter scale, and
    // Mix3DSimulated restores the factor 4 when it adds to the mix.
    double bScale = peaking ? 16384.0 : 65536.0;
    IntBiquad r{};
    r.b0 = q(f.b0, bScale);
    r.b1 = q(f.b1, bScale);
    r.b2 = q(f.b2, bScale);
    r.a1 = q(f.a1, 65536.0);
    r.a2 = q(f.a2, 65536.0);
    r.x1 = peaking ? fixed::ToInt(static_cast<double>(f.x1)) : quarter(f.x1);
    r.x2 = peaking ? fixed::ToInt(static_cast<double>(f.x2)) : quarter(f.x2);
    r.y1 = quarter(f.y1);
    r.y2 = quarter(f.y2);
    r.remainder = f.remainder;
    return r;
}

// The inverse of Load for the histories and the remainder, so the next pass continues the filters
// where this one stopped. It must be given the same peaking flag as Load, or the histories change
// by a factor of 4.
void Store(const IntBiquad& r, Biquad& f, bool peaking)
{
    f.x1 = peaking ? static_cast<float>(r.x1) : static_cast<float>(r.x1) * 4.0f;
    f.x2 = peaking ? static_cast<float>(r.x2) : static_cast<float>(r.x2) * 4.0f;
    f.y1 = static_cast<float>(r.y1) * 4.0f;
    f.y2 = static_cast<float>(r.y2) * 4.0f;
    f.remainder = static_cast<std::int32_t>(r.remainder);
}
}

// Mono path that gives the two ears different level, delay and filtering. Levels, delay and filter
// coefficients are computed once per pass; the gains alone move per frame.
void DriverCallbackSourceInterface::Mix3DSimulated(int* mix, std::int32_t frames)
{
    const float* t = s_tweakParameters;
    const float rate = static_cast<float>(s_driverSampleRate.load(std::memory_order_relaxed));
    gains::SourcePlacement placement{m_position,  m_velocity,   m_direction,  m_relative != 0,
                                     m_maxDistance, m_referenceDistance, m_rolloff * t[17],
                                     m_coneInner,   m_coneOuter,  m_coneOuterGain};
    gains::Listener listener{s_listenerParameters, s_listenerParameters + 3, s_listenerParameters + 6,
                             s_listenerParameters + 9};
    std::int32_t distance = gains::Distance(s_distanceModel, placement, listener);
    std::int32_t cone = gains::Cone(placement, listener);
    float total = static_cast<float>(fixed::MulQ14(cone, fixed::MulQ14(m_gain, distance)));

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    ComputeListenerDirection(m_position, m_relative != 0, s_listenerParameters, &x, &y, &z);
    // The two squares add up to 1 for any x, so the total power stays constant while the sound
    // moves sideways. With t[0] = 0.96 and x = 1, the right gets 0.98 and the left 0.2.
    float rightLevel = std::sqrt(0.5f + (t[0] - 0.5f) * x);
    float leftLevel = std::sqrt(0.5f + (0.5f - t[0]) * x);
    std::int32_t targetLeft = fixed::ToInt(static_cast<double>(total * leftLevel));
    std::int32_t targetRight = fixed::ToInt(static_cast<double>(total * rightLevel));

    float k = z < 0.0f ? t[1] : t[2];
    // A delay in output frames from a factor in milliseconds: 0.555 at 44100 Hz and x = 1 is about
    // 24.5 frames. The sign of x picks the ear that hears later, the left one for positive x.
    float delay = k * 0.001f * rate * x;
    if (delay != delay)
        delay = 0.0f;
    // The delay line has 128 slots, so the limit of 120 keeps the read index from lapping the
    // write index. The mask wraps negative differences too: 5 - 24 = -19 becomes 109.
    delay = delay < -120.0f ? -120.0f : (delay > 120.0f ? 120.0f : delay);
    if (delay >= 0.0f) {
        m_delaySide = 1;
        m_delayRead = (m_delayWrite - fixed::ToInt(static_cast<double>(delay + 0.5f))) & 127;
    } else {
        m_delaySide = 0;
        m_delayRead = (m_delayWrite - fixed::ToInt(static_cast<double>(-delay + 0.5f))) & 127;
    }

    float f = ShapeCurve(z);
    float back = 0.5f - 0.5f * f;
    // The two rear weights share out back between the ears, and their sum is always back.
    float rearLeft = back * 0.5f * (1.0f - ShapeCurve(x));
    float rearRight = back * 0.5f * (1.0f + ShapeCurve(x));
    float w = 0.5f + 0.5f * z;
    // Shifts the peaking centres of the ears in opposite directions. With x = 1 and y = z = 0, w
    // is 0.5 and the offset 1750, so the centres are 6530 on the left and 10030 on the right.
    float offset = x * 1000.0f * (w + 1.0f + w * w);
    float centre = (0.996f * y - 0.087f * z) * 3200.0f + 8280.0f;
    float proximity = static_cast<float>(distance) / 16384.0f;
    if (proximity > 1.0f)
        proximity = 1.0f;
    const float rear[2] = {rearLeft, rearRight};
    const float sign[2] = {-1.0f, 1.0f};
    for (int ear = 0; ear < 2; ++ear) {
        float gainDb = (t[5] * 0.5f * (f - 1.0f) - 1.0f - rear[ear] * t[4] + proximity * t[6]) * t[3];
        float octaves = (1.0f + back * t[9] + rear[ear] * t[8] - proximity * t[10]) * t[7];
        ComputePeakingCoefficients(m_filters[ear], centre + sign[ear] * offset, gainDb, octaves, rate);
        // q blends between t[12] at 0 and t[11] at 1. With the initial settings and f = 1, a
        // proximity of 1 gives q = 0 and the value 12, and a proximity of 0 gives q = 1 and the
        // value 3.
        float q = std::pow(1.0f - (t[14] * 0.5f * (rear[ear] - 1.0f) + 1.0f) * (t[15] * 0.5f * (f - 1.0f) + 1.0f) *
                                      proximity,
                           t[13]);
        ComputeBandPassCoefficients(m_filters[2 + ear], (1.0f - q) * t[12] + q * t[11], t[16], rate);
    }

    std::int64_t need = static_cast<std::int64_t>(m_step) * frames;
    std::int64_t fetchFrames = (need >> 14) + 3;
    if (fetchFrames * 4 > (1 << 30)) {
        m_state = -1;
        return;
    }
    // As in MixResampled, the fraction is taken before PassData moves the entry.
    std::int64_t p = m_ring[m_readIndex].fraction;
    std::int32_t fetched = 0;
    const std::uint8_t* work = PassData(static_cast<std::int32_t>(fetchFrames * 2), need, &fetched);
    if (!work)
        return;
    std::int32_t fetchedFrames = fetched / 2;
    std::int64_t available = (static_cast<std::int64_t>(fetchedFrames) << 14) / m_step;
    std::int32_t produce = frames;
    if (available < frames) {
        if (available <= 1)
            return;
        produce = static_cast<std::int32_t>(available - 1);
    }
    Ramp ramp = StartRamp(frames, produce, targetLeft, targetRight);
    bool silent = ramp.fadeStart < 0 && ramp.stepLeft == 0 && ramp.stepRight == 0 && targetLeft == 0 &&
                  targetRight == 0;
    // The queue has already advanced in PassData, so leaving here skips the filter work without
    // holding up the source.
    if (silent)
        return;
    auto at = [&](std::int64_t frame) -> std::int32_t {
        return frame < fetchedFrames ? Sample(work + static_cast<std::size_t>(frame) * 2) : 0;
    };
    IntBiquad stages[4] = {Load(m_filters[0], true), Load(m_filters[1], true), Load(m_filters[2], false),
                           Load(m_filters[3], false)};
    std::int32_t gl = m_currentLeft;
    std::int32_t gr = m_currentRight;
    // There is no shortcut for steady gains here: the filters and the delay line depend on the
    // samples before, so frames must go through one by one.
    for (std::int32_t n = 0; n < produce; ++n) {
        StepGains(ramp, n, &gl, &gr);
        std::int64_t i = p >> 14;
        std::int64_t frac = p & 0x3FFF;
        std::int32_t s0 = at(i);
        std::int32_t s = s0 + static_cast<std::int32_t>(((at(i + 1) - s0) * frac) >> 14);
        // Written before the read below, so a delay of 0 returns the sample just stored.
        m_delayLine[m_delayWrite] = static_cast<std::int16_t>(s);
        m_delayWrite = (m_delayWrite + 1) & 127;
        std::int32_t e = m_delayLine[m_delayRead];
        m_delayRead = (m_delayRead + 1) & 127;
        std::int32_t inLeft = m_delaySide == 1 ? e : s;
        std::int32_t inRight = m_delaySide == 1 ? s : e;
        std::int32_t zl = stages[2].Run(stages[0].Run(inLeft));
        std::int32_t zr = stages[3].Run(stages[1].Run(inRight));
        int* out = mix + 2 * static_cast<std::size_t>(n);
        // The shift is 12 and not 14 because the filters deliver quarter scale: a sample of 4000
        // arrives as 1000, and at gain 16384 (16384 x 1000) >> 12 is 4000 again.
        out[0] = fixed::Saturate(static_cast<std::int64_t>(out[0]) + ((static_cast<std::int64_t>(gl) * zl) >> 12));
        out[1] = fixed::Saturate(static_cast<std::int64_t>(out[1]) + ((static_cast<std::int64_t>(gr) * zr) >> 12));
        p += m_step;
    }
    for (int j = 0; j < 4; ++j)
        Store(stages[j], m_filters[j], j < 2);
    m_currentLeft = gl;
    m_currentRight = gr;
}
}
