#pragma once

// A backend operation of the tests' own, shaped as every service's: ProbeApi's
// builder writes a GET (or POST) of "probe" and one caller segment, the access
// token first, then each named value as a required parameter; ProbeOp carries
// the arguments and counts its live objects, so a test sees a request go.

#include <string>
#include <utility>
#include <vector>

#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Service.h"

namespace kolvanetest {

struct ProbeArguments
{
    // The caller's path part: "probe/" + segment.
    std::string segment = "p";
    std::vector<std::pair<std::string, std::string>> parameters;
    bool post = false;
};

class ProbeApi : public kolvane::api::Service
{
public:
    kolvane::Result Probe(const std::string& host, const std::string& accessToken, const ProbeArguments& arguments)
    {
        using kolvane::kSuccess;
        kolvane::Result result = CheckIdle();
        std::string path = "probe/";
        if (result == kSuccess)
            result = AddPathSegment(path, "segment", arguments.segment);
        webmoor::UrlRequest request;
        if (result == kSuccess)
            result = arguments.post ? CreatePostRequest(request) : CreateRequest(request);
        if (result == kSuccess)
            result = SetHttpsUrl(request, host, path, 0);
        if (result == kSuccess)
            result = AddData(request, "access_token", accessToken.c_str());
        for (const auto& parameter : arguments.parameters)
            if (result == kSuccess)
                result = AddRequiredParameter(request, parameter.first, parameter.second);
        return result == kSuccess ? Send(request) : result;
    }
};

class ProbeOp : public kolvane::RequestApi<kolvane::RequestHostToken, ProbeApi>
{
public:
    ProbeOp() { ++s_live; }
    ~ProbeOp() override { --s_live; }

    // Makes the call object's connection an event stream, as the alert's is.
    void ListenForEvents()
    {
        m_connectionOptions.hasListener = true;
        m_connectionOptions.listener = true;
    }

    kolvane::Result SendRequest() override { return m_api.Probe(GetHostAddress(), GetAccessToken(), arguments); }

    ProbeArguments arguments;
    static inline int s_live = 0;
};

} // namespace kolvanetest
