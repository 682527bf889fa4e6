#include "UrlConnectionCore.h"
#include "UrlRequestCore.h"
#include "WebmoorCore.h"

#include "webmoor/ExternalAlloc.h"

namespace webmoor {

std::uint32_t WebmoorCore::CreateUrlRequest(const UrlRequest::CreationSettings& settings)
{
    if (!m_initialized.load() || IsShuttingDown())
        return 0;
    return AddRequest(ExternalAlloc::New<UrlRequestCore>(settings));
}

std::uint32_t WebmoorCore::CreateUrlConnection(UrlConnection::CreationSettings& settings)
{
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
    return AddConnection(ExternalAlloc::New<UrlConnectionCore>(settings, group));
}

UrlRequest Webmoor::CreateUrlRequest()
{
    return CreateUrlRequest(UrlRequest::CreationSettings());
}

UrlRequest Webmoor::CreateUrlRequest(const UrlRequest::CreationSettings& settings)
{
    return IsInitialized() ? UrlRequest(m_core->CreateUrlRequest(settings)) : UrlRequest();
}

UrlConnection Webmoor::CreateUrlConnection()
{
    UrlConnection::CreationSettings settings;
    return CreateUrlConnection(settings);
}

UrlConnection Webmoor::CreateUrlConnection(UrlConnection::CreationSettings& settings)
{
    return IsInitialized() ? UrlConnection(m_core->CreateUrlConnection(settings)) : UrlConnection();
}

} // namespace webmoor
