#include "UrlConnectionCore.h"
#include "UrlRequestCore.h"
#include "WebmoorCore.h"

#include "webmoor/ExternalAlloc.h"

namespace webmoor {

std::uint32_t WebmoorCore::CreateUrlRequest(const UrlRequest::CreationSettings& settings, LiveCore*& held)
{
    held = nullptr;
    if (!m_initialized.load() || IsShuttingDown())
        return 0;
    LiveCore* core = ExternalAlloc::New<UrlRequestCore>(settings);
    const std::uint32_t id = AddRequest(core, true);
    held = id ? core : nullptr;
    return id;
}

std::uint32_t WebmoorCore::CreateUrlConnection(UrlConnection::CreationSettings& settings, LiveCore*& held)
{
    held = nullptr;
    if (!m_initialized.load() || IsShuttingDown())
        return 0;
    TaskGroup* group = nullptr;
    {
        LockScope lock(m_mutex);
        settings.userAgent = m_userAgent;
        if (settings.caBundlePath.empty())
            settings.caBundlePath = m_settings.caBundlePath;
    }
    if (settings.serverSideEventListener)
        group = &m_listenerGroup;
    else
        group = FindTaskGroup(settings.taskGroupName);
    if (!group)
        return 0;
    LiveCore* core = ExternalAlloc::New<UrlConnectionCore>(settings, group);
    const std::uint32_t id = AddConnection(core, true);
    held = id ? core : nullptr;
    return id;
}

namespace {

// The handle takes its reference, then the creator's provisional one is dropped.
template <typename Handle>
Handle HandOver(std::uint32_t id, LiveCore* held)
{
    Handle handle(id);
    if (held)
        held->Release();
    return handle;
}

} // namespace

UrlRequest Webmoor::CreateUrlRequest()
{
    return CreateUrlRequest(UrlRequest::CreationSettings());
}

UrlRequest Webmoor::CreateUrlRequest(const UrlRequest::CreationSettings& settings)
{
    if (!IsInitialized())
        return UrlRequest();
    LiveCore* held = nullptr;
    const std::uint32_t id = m_core->CreateUrlRequest(settings, held);
    return HandOver<UrlRequest>(id, held);
}

UrlConnection Webmoor::CreateUrlConnection()
{
    UrlConnection::CreationSettings settings;
    return CreateUrlConnection(settings);
}

UrlConnection Webmoor::CreateUrlConnection(UrlConnection::CreationSettings& settings)
{
    if (!IsInitialized())
        return UrlConnection();
    LiveCore* held = nullptr;
    const std::uint32_t id = m_core->CreateUrlConnection(settings, held);
    return HandOver<UrlConnection>(id, held);
}

} // namespace webmoor
