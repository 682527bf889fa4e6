#include "tymp_data_obj.h"

#include "tymp_scoped_lock.h"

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
}
