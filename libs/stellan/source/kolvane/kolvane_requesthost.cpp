#include "kolvane/RequestHost.h"

namespace kolvane {

Result RequestHost::SetHost(const Host& host)
{
    if (!host.IsInitialized())
        return kErrorInvalidArgument;
    m_host = host;
    return kSuccess;
}

Result RequestHost::SetLastError(Result result)
{
    RequestBase::SetLastError(result);
    if (!IsOperationSuccess(result))
        m_running = false;
    return kSuccess;
}

Result RequestHost::Launch()
{
    m_responseReady = false;
    m_sent = false;
    m_hostAddress.clear();
    if (!IsApiInitialized()) {
        const Result initialized = InitializeApi(m_library);
        if (!IsOperationSuccess(initialized))
            return initialized;
    }
    m_running = true;
    ClearLastError();
    Update();
    return GetLastError();
}

Result RequestHost::ResolveHost()
{
    if (m_host.IsLocated()) {
        // Empty when the address has just expired: the host is idle again and
        // the next update locates it.
        return m_host.GetAddress(m_hostAddress);
    }
    if (m_host.IsLocating())
        return kSuccess;
    if (m_host.HasError()) {
        // The failure is reported once; the host is made idle so that the next
        // launch locates it again instead of failing for the rest of the run.
        const Result failure = m_host.GetLastError();
        m_host.Reset();
        return failure;
    }
    return IsOperationSuccess(m_host.Locate()) ? kSuccess : kErrorFailed;
}

bool RequestHost::CheckReadyForUpdate()
{
    if (!IsApiInitialized()) {
        SetLastError(kErrorInvalidState);
        return false;
    }
    // A failed request stays failed, and an answered one keeps its answer,
    // until the next Launch. Going on after an answer would, after a 401 that
    // reset the token, obtain a new token and reset it again on every update.
    return !HasError() && !m_responseReady;
}

bool RequestHost::SendStep()
{
    if (m_sent)
        return true;
    const Result sent = SendRequest();
    if (IsOperationSuccess(sent))
        m_sent = true;
    else
        SetLastError(sent);
    return false;
}

Result RequestHost::Update()
{
    if (!CheckReadyForUpdate() || !ResolveHostStep() || !SendStep())
        return kSuccess;
    if (IsApiResponseReady()) {
        m_running = false;
        m_responseReady = true;
    } else if (!IsApiRunning() && HasApiFailed()) {
        SetLastError(GetApiLastError());
    }
    return kSuccess;
}

} // namespace kolvane
