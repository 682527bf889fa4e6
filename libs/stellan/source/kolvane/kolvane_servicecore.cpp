#include "kolvane/ServiceCore.h"

namespace kolvane {

ServiceCore::~ServiceCore()
{
    DestroyRequest();
}

void ServiceCore::DestroyRequest()
{
    if (!m_request)
        return;
    webmoor::ExternalAlloc::Delete(m_request);
    m_request = nullptr;
}

Result ServiceCore::Update()
{
    return m_request ? m_request->Update() : kSuccess;
}

Result ServiceCore::Terminate()
{
    ClearLastError();
    DestroyRequest();
    m_info = ServiceInfo();
    return kSuccess;
}

Result ServiceCore::GetLastError() const
{
    return m_request ? m_request->GetLastError() : kSuccess;
}

Result ServiceCore::SetInfo(const ServiceInfo& info)
{
    if (info.clientId.empty())
        return kErrorMissingValue;
    m_info = info;
    return kSuccess;
}

bool ServiceCore::IsRequestRunning() const
{
    return m_request && m_request->IsRunning();
}

bool ServiceCore::IsResponseReady() const
{
    return m_request && m_request->IsResponseReady();
}

Result ServiceCore::GetResponseCode(std::uint32_t& status) const
{
    return m_request ? m_request->GetResponseCode(status) : kErrorInvalidState;
}

Result ServiceCore::GetResponse(std::string& out) const
{
    return m_request ? m_request->GetResponse(out) : kErrorInvalidState;
}

Result ServiceCore::GetResponseData(const void*& data, std::uint32_t& size) const
{
    return m_request ? m_request->GetResponseData(data, size) : kErrorInvalidState;
}

Result ServiceCore::GetResponseETag(std::string& out) const
{
    return m_request ? m_request->GetResponseETag(out) : kErrorInvalidState;
}

Result ServiceCore::GetResponseContentType(std::string& out) const
{
    return m_request ? m_request->GetResponseContentType(out) : kErrorInvalidState;
}

Result ServiceCore::GetResponseDate(std::string& out) const
{
    return m_request ? m_request->GetResponseDate(out) : kErrorInvalidState;
}

bool ServiceCore::IsServerSideEventListener() const
{
    return m_request && m_request->IsServerSideEventListener();
}

bool ServiceCore::HasServerSideEvent() const
{
    return m_request && m_request->HasServerSideEvent();
}

Result ServiceCore::PopServerSideEvent(webmoor::ServerSideEvent& event)
{
    return m_request ? m_request->PopServerSideEvent(event) : kErrorInvalidState;
}

} // namespace kolvane
