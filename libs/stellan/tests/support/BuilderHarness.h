#pragma once

// One API object of a backend service on a live web library that trusts the
// ServiceBackend's certificates, for the tests that call builders and the
// parameter helpers directly, without a request, core or client around them.

#include <string>

#include "kolvane/Result.h"
#include "kolvane/api/Service.h"
#include "support/ServiceBackend.h"
#include "webmoor/Thread.h"
#include "webmoor/Webmoor.h"

namespace kolvanetest {

template <typename Api>
class BuilderHarness
{
public:
    // initialize false leaves the API object without its connection.
    explicit BuilderHarness(ServiceBackend& backend, bool initialize = true) : m_backend(backend)
    {
        webmoor::Webmoor::CreationSettings settings;
        settings.updatePeriodMs = 5;
        settings.caBundlePath = backend.CaPath();
        m_ready = m_library.Initialize(settings) == webmoor::kSuccess &&
                  (!initialize || m_api.Initialize(m_library) == kolvane::kSuccess);
    }
    ~BuilderHarness() { Wait(); }

    bool IsReady() const { return m_ready; }
    Api& GetApi() { return m_api; }
    webmoor::Webmoor& GetLibrary() { return m_library; }
    std::string Address() const { return m_backend.Address(); }

    // Waits until the API object's transfer has ended; false after ten seconds.
    bool Wait()
    {
        for (int i = 0; i < 2000 && m_api.IsRunning(); ++i)
            webmoor::SleepMs(5);
        return !m_api.IsRunning();
    }

    // A builder call run to its end: the call's code, and in record the one
    // request the server received for it (an empty record when it received
    // none or more than one).
    template <typename Call>
    kolvane::Result Run(Call call, WireRecord& record)
    {
        const std::size_t before = m_backend.Wire().size();
        const kolvane::Result result = call();
        Wait();
        const auto wire = m_backend.Wire();
        record = wire.size() == before + 1 ? wire.back() : WireRecord();
        return result;
    }

    // A GET (or POST) of path with the parameters add(api, request) writes;
    // the request is sent whatever add answered, so the record shows what the
    // helpers added. Returns add's answer; record is what the server received.
    template <typename Add>
    kolvane::Result Probe(Add add, WireRecord& record, bool post = false, const std::string& path = "probe")
    {
        const std::size_t before = m_backend.Wire().size();
        webmoor::UrlRequest request;
        kolvane::Result made = post ? m_api.CreatePostRequest(request) : m_api.CreateRequest(request);
        if (made == kolvane::kSuccess)
            made = m_api.SetHttpsUrl(request, Address(), path, 0);
        if (made != kolvane::kSuccess)
            return made;
        const kolvane::Result added = add(m_api, request);
        if (m_api.Send(request) != kolvane::kSuccess || !Wait())
            return 0xFFFFFFFFu;
        const auto wire = m_backend.Wire();
        record = wire.size() > before ? wire.back() : WireRecord();
        return added;
    }

private:
    ServiceBackend& m_backend;
    webmoor::Webmoor m_library;
    Api m_api;
    bool m_ready = false;
};

} // namespace kolvanetest
