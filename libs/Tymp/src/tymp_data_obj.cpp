/*
 * Holds one sound's stream, decoder, format and emitter list, and runs its deferred load. Update
 * picks one of three loads by the loading flags and publishes the outcome as the load state, which
 * the readiness test and CanBeDeleted then read. The general mutex guards the format, user data,
 * emitter ids and release flag; a second mutex guards only the load state, so readiness can be
 * asked while a load holds the first.
 */
#include "tymp_data_obj.h"

#include "tymp_data_source_io.h"
#include "tymp_decoder_interface.h"
#include "tymp_group_manager.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"
#include "tymp_stream_interface.h"

#include <algorithm>

namespace tymp {
bool DataObj::IsDataSourceReady()
{
    return GetLoadState() == kLoaded;
}

std::int32_t DataObj::GetLoadState()
{
    ScopedLock lock(&m_stateMutex);
    return m_loadState;
}

void DataObj::SetLoadState(std::int32_t state)
{
    ScopedLock lock(&m_stateMutex);
    m_loadState = state;
}

float DataObj::GetDuration()
{
    // GetFormat takes the general mutex, so this call waits while Update is loading. The rate is
    // checked before the division; 88200 frames at 44100 Hz give 2 seconds.
    TrackParams format = GetFormat();
    if (!IsDataSourceReady() || format.sampleRate <= 0)
        return 0.0f;
    return static_cast<float>(format.sampleFrames) / static_cast<float>(format.sampleRate);
}

TrackParams DataObj::GetFormat()
{
    ScopedLock lock(&m_mutex);
    return m_format;
}

bool DataObj::IsInGroup(std::int32_t group, GroupManager* groups)
{
    return groups && groups->IsInGroup(m_group, group);
}

void DataObj::GetUserData(std::int32_t* first, std::int32_t* second)
{
    ScopedLock lock(&m_mutex);
    if (first)
        *first = m_userData[0];
    if (second)
        *second = m_userData[1];
}

void DataObj::SetUserData(std::int32_t first, std::int32_t second)
{
    ScopedLock lock(&m_mutex);
    m_userData[0] = first;
    m_userData[1] = second;
}

void DataObj::AddEmitterId(std::uint64_t id)
{
    ScopedLock lock(&m_mutex);
    m_emitterIds.push_back(id);
}

void DataObj::RemoveEmitterId(std::uint64_t id)
{
    ScopedLock lock(&m_mutex);
    // Erases the first match only, so an id added twice stays listed once; an unknown id is
    // ignored.
    auto it = std::find(m_emitterIds.begin(), m_emitterIds.end(), id);
    if (it != m_emitterIds.end())
        m_emitterIds.erase(it);
}

bool DataObj::GetLastEmitterId(std::uint64_t* id)
{
    ScopedLock lock(&m_mutex);
    if (m_emitterIds.empty())
        return false;
    *id = m_emitterIds.back();
    return true;
}

std::int32_t DataObj::GetEmitterCount()
{
    ScopedLock lock(&m_mutex);
    return static_cast<std::int32_t>(m_emitterIds.size());
}

bool DataObj::CanBeDeleted()
{
    ScopedLock lock(&m_mutex);
    if (m_emitterIds.empty() && m_handleCount == 0)
        return true;
    // A requested release wins even while emitters or handles remain.
    if (m_releaseRequested)
        return true;
    // This takes the state mutex while the general one is held. Code that needs both must keep
    // that order, or two threads can deadlock.
    return GetLoadState() == kFailed;
}

void DataObj::MarkReleased()
{
    {
        // The flag is set before the state, so CanBeDeleted already answers true by the time the
        // state reads released.
        ScopedLock lock(&m_mutex);
        m_releaseRequested = true;
    }
    SetLoadState(kReleased);
}

void DataObj::Update(std::int64_t decodedSizeLimit)
{
    // The game's operations on this data source wait for the whole load.
    ScopedLock lock(&m_mutex);
    // Only a waiting source loads, so a repeated call does not load it again.
    if (GetLoadState() != kWaiting)
        return;
    std::int32_t state = kLoaded;
    switch (m_loadingFlags) {
    case kReadFormat:
        state = ReadFormatNow();
        break;
    case kLoadToRam:
        state = LoadToRam();
        break;
    case kLoadAndDecode:
        state = LoadAndDecode(decodedSizeLimit);
        break;
    default:
        // Nothing to read: loaded without a format, so no emitter plays it.
        break;
    }
    SetLoadState(state);
}

// Runs with the general mutex already held by Update, which is why m_format is written here
// without locking. On failure the old format stays.
std::int32_t DataObj::ReadFormatNow()
{
    TrackParams format;
    if (!ReadTrackParams(m_stream, m_decoder, &format) || format.channels < 1)
        return kFailed;
    m_format = format;
    return kLoaded;
}

std::int32_t DataObj::LoadToRam()
{
    MemoryImage image;
    if (!ReadStreamToMemory(m_stream, "Update", &image))
        return kFailed;
    MemoryBufferParams params{image.bytes, image.size, false, true};
    StreamInterface* inMemory = StreamMemoryBufferFactory(&params);
    // Until the memory stream exists, the image still has to be freed here.
    if (!inMemory) {
        TympFree(image.bytes);
        return kFailed;
    }
    // The old stream goes only once its replacement exists, so a failure above leaves the source
    // as it was. The same decoder then reads the format from memory.
    TympDelete(m_stream);
    m_stream = inMemory;
    return ReadFormatNow();
}

std::int32_t DataObj::LoadAndDecode(std::int64_t decodedSizeLimit)
{
    MemoryImage image;
    if (!DecodeToMemory(m_stream, m_decoder, decodedSizeLimit, false, "Update", &image))
        return kFailed;
    MemoryBufferParams params{image.bytes, image.size, false, true};
    StreamInterface* samples = StreamMemoryBufferFactory(&params);
    if (!samples) {
        TympFree(image.bytes);
        return kFailed;
    }
    DecoderInterface* raw = DecoderRawFactory(&image.format);
    if (!raw) {
        // The new stream has not been stored in a member yet, so it must be destroyed here.
        TympDelete(samples);
        return kFailed;
    }
    // Both replacements exist at this point, so stream and decoder change together and a failed
    // load keeps the old pair.
    TympDelete(m_decoder);
    TympDelete(m_stream);
    m_stream = samples;
    m_decoder = raw;
    // This format counts the frames actually decoded, which can be fewer than the sound first
    // declared.
    m_format = image.format;
    return kLoaded;
}
}
