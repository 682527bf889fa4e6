#include "orrel/ServiceRequest.h"

#include "SecretText.h"

namespace orrel {

ServiceRequest::~ServiceRequest()
{
    WipeText(url);
    WipeText(body);
    WipeText(response);
}

void ServiceRequest::AddRef()
{
    webmoor::LockScope lock(m_refMutex);
    ++m_refCount;
}

void ServiceRequest::Release()
{
    bool last = false;
    {
        webmoor::LockScope lock(m_refMutex);
        last = --m_refCount <= 0;
    }
    if (last)
        delete this;
}

} // namespace orrel
