/*
 * Plays a native music file through a codec sub-decoder picked by the format tag, while changes of
 * music state arrive as requests by name. Requests wait in a queue under a lock, and Decode
 * applies at most one of them in each call. Decode also keeps two snapshots of the sub-decoder's
 * state and counts the bytes delivered since each one and since the last change. GetRollbackBytes
 * and RollBack use these counts to step back over output already delivered: restore a snapshot,
 * then skip forward to the wanted point.
 */
#include "tymp_decoder_native_cursor.h"

#include "tymp_native_subdecoder_ima_adpcm.h"
#include "tymp_native_subdecoder_mpc.h"
#include "tymp_native_subdecoder_ms_adpcm.h"
#include "tymp_native_subdecoder_pcm.h"

#include <algorithm>
#include <limits>

namespace tymp {
namespace {
std::int32_t AddSaturated(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::min<std::int64_t>(std::int64_t(a) + b, std::numeric_limits<std::int32_t>::max()));
}
}

DecoderNativeCursor::DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor), m_native(decoder)
{
    if (!decoder || !streamCursor)
        return;
    if (decoder->needsParsing) {
        if (!decoder->ParseFile(streamCursor))
            return;
        // Cleared after success only: after a failed parse the next cursor tries again.
        decoder->needsParsing = false;
    }
    m_playlists = std::make_unique<NativePlaylistsManager>(decoder->playlists);
    if (!m_playlists->IsValid())
        return;
    std::int32_t dataPosition = std::int32_t(std::min<std::uint32_t>(decoder->dataOffset, std::numeric_limits<std::int32_t>::max()));
    const NativeFormat& format = decoder->format;
    NativePlaylistsManager* playlists = m_playlists.get();
    switch (format.formatTag) {
    case 1:
        m_sub = std::make_unique<TympNativeSubDecoderPCM>(streamCursor, format, dataPosition, decoder, playlists);
        m_older = std::make_unique<NativeSubDecoderPCMState>(*playlists);
        m_newer = std::make_unique<NativeSubDecoderPCMState>(*playlists);
        break;
    case 17:
        m_sub = std::make_unique<TympNativeSubDecoderIMAADPCM>(streamCursor, format, dataPosition, decoder, playlists);
        m_older = std::make_unique<NativeSubDecoderIMAADPCMState>(*playlists);
        m_newer = std::make_unique<NativeSubDecoderIMAADPCMState>(*playlists);
        break;
    case 2:
        m_sub = std::make_unique<TympNativeSubDecoderMSADPCM>(streamCursor, format, dataPosition, decoder, playlists);
        m_older = std::make_unique<NativeSubDecoderMSADPCMState>(*playlists);
        m_newer = std::make_unique<NativeSubDecoderMSADPCMState>(*playlists);
        break;
    case 2048:
        m_sub = std::make_unique<TympNativeSubDecoderMPC>(streamCursor, format, dataPosition, decoder, playlists);
        m_older = std::make_unique<NativeSubDecoderMPCState>(*playlists);
        m_newer = std::make_unique<NativeSubDecoderMPCState>(*playlists);
        break;
    default:
        return;
    }
    std::int32_t params[4] = {};
    m_sub->GetFormat(params);
    m_trackParams.channels = params[0];
    m_trackParams.sampleRate = params[1];
    m_trackParams.bitsPerSample = params[2];
    m_trackParams.sampleFrames = 0;
    // 400 ms of 16-bit output, formed in 64 bits.
    float bytes = float(std::int64_t(m_trackParams.channels) * m_trackParams.sampleRate * 400);
    // Two bytes for each sample over 1,000 ms give the factor 0.002: for 44,100 Hz stereo,
    // 35,280,000 × 0.002 is about 70,560 bytes.
    m_interval = TympNativeSubDecoder::SaturatingFloatToInt(bytes * 0.002f);
    if (m_trackParams.channels < 1)
        ClearFormat();
}

DecoderNativeCursor::~DecoderNativeCursor() = default;

std::int32_t DecoderNativeCursor::StateNumber(const char* name) const
{
    if (!name || !m_native)
        return -1;
    auto it = m_native->stateNames.find(name);
    return it == m_native->stateNames.end() ? -1 : it->second;
}

void DecoderNativeCursor::SetInteractiveMusicState(const char* name)
{
    std::int32_t state = StateNumber(name);
    if (state < 0)
        return;
    m_lock.Lock();
    m_pending.push_back(state);
    m_lock.Unlock();
}

bool DecoderNativeCursor::IsTransitionAllowed(const char* name)
{
    if (!m_sub)
        return false;
    std::int32_t target = StateNumber(name);
    m_lock.Lock();
    // A change is judged from the state the music will have been sent to by then: with state 2
    // last in the queue, the question is whether 2 may change to the target, whatever plays now.
    std::int32_t from = m_pending.empty() ? m_sub->GetState() : m_pending.back();
    m_lock.Unlock();
    return m_sub->IsTransitionAllowed(from, target);
}

std::int32_t DecoderNativeCursor::PopPendingState()
{
    // Requests are applied in the order they were made, as IsTransitionAllowed
    // judged them.
    m_lock.Lock();
    std::int32_t state = -1;
    if (!m_pending.empty()) {
        state = m_pending.front();
        m_pending.pop_front();
    }
    m_lock.Unlock();
    return state;
}

void DecoderNativeCursor::TakeSnapshot()
{
    std::swap(m_older, m_newer);
    m_sub->SaveState(*m_newer);
    m_sinceOlder = m_sinceNewer;
    m_sinceNewer = 0;
}

std::int32_t DecoderNativeCursor::Decode(void* buffer, std::int32_t bytes)
{
    if (!m_sub || m_trackParams.channels < 1 || !buffer || bytes <= 0)
        return 0;
    // Taken before a new request is applied, so the snapshot precedes the change. With an interval
    // of 70,560 and calls of 16,384 bytes, four calls count 65,536 and the fifth takes a new
    // snapshot, because 81,920 is over the limit.
    if (m_calls == 1 || m_sub->IsTransitionPending() || std::int64_t(m_sinceNewer) + bytes > m_interval)
        TakeSnapshot();
    std::int32_t state = PopPendingState();
    if (state >= 0) {
        m_sub->SetState(state);
        if (m_sub->IsTransitionPending())
            m_sinceChange = 0;
    } else if (m_calls == 0) {
        m_sub->SetState(0);
    }
    std::int32_t n = m_sub->Decode(buffer, bytes);
    // The first call is left out of the counts; the second takes a snapshot before it decodes, so
    // counting starts there.
    if (m_calls != 0) {
        m_sinceOlder = AddSaturated(m_sinceOlder, n);
        m_sinceNewer = AddSaturated(m_sinceNewer, n);
        m_sinceChange = AddSaturated(m_sinceChange, n);
    }
    if (m_calls < std::numeric_limits<std::int32_t>::max())
        ++m_calls;
    return n;
}

void DecoderNativeCursor::Rewind()
{
    if (m_sub)
        m_sub->Reset();
    m_calls = 0;
    m_sinceOlder = m_sinceNewer = m_sinceChange = 0;
    m_lock.Lock();
    m_pending.clear();
    m_lock.Unlock();
}

std::int32_t DecoderNativeCursor::GetRollbackBytes()
{
    // Goes back as far as a snapshot allows without crossing the last change. With 10,000 bytes
    // since the newer and 50,000 since the older, a change 60,000 bytes ago gives 50,000, one
    // 30,000 ago gives 10,000, and one 8,000 ago gives 0.
    if (m_sinceNewer >= m_sinceChange)
        return 0;
    return m_sinceChange > m_sinceOlder ? m_sinceOlder : m_sinceNewer;
}

void DecoderNativeCursor::RollBack(std::int32_t bytes)
{
    if (!m_sub || bytes < 0)
        return;
    std::int32_t keep = 0;
    if (bytes <= m_sinceNewer) {
        // With counts of 10,000 and 50,000, going back 4,000 bytes restores the newer snapshot and
        // skips 6,000; the older count becomes 46,000.
        m_sub->RestoreState(*m_newer);
        keep = m_sinceNewer - bytes;
        if (keep > 0)
            m_sub->Skip(keep);
        m_sinceOlder = m_sinceOlder - m_sinceNewer + keep;
        m_sinceNewer = keep;
    } else if (bytes <= m_sinceOlder) {
        // Going back 30,000 from the same counts starts at the older snapshot and skips 20,000. A
        // distance beyond the older snapshot changes nothing.
        m_sub->RestoreState(*m_older);
        keep = m_sinceOlder - bytes;
        if (keep > 0)
            m_sub->Skip(keep);
        m_sinceOlder = m_sinceNewer = keep;
    }
}
}
