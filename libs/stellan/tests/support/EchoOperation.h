#pragma once

// The least backend operation, for the request machinery's tests: a GET of
// "echo" on the request's host, over https, with the access token as
// "access_token" for the token form, on the call object of the given service.
// Its answer is read through the request's response operations.

#include <type_traits>

#include "kolvane/RequestApi.h"
#include "kolvane/api/Service.h"

namespace kolvanetest {

template <typename Base, typename Api = kolvane::api::Service>
class EchoOperation : public kolvane::RequestApi<Base, Api>
{
public:
    static constexpr const char* kPath = "echo";

    kolvane::Result SendRequest() override
    {
        kolvane::api::Service& api = this->m_api;
        webmoor::UrlRequest request;
        kolvane::Result result = api.CreateRequest(request);
        if (result == kolvane::kSuccess)
            result = api.SetHttpsUrl(request, this->GetHostAddress(), kPath, 0);
        if constexpr (std::is_base_of_v<kolvane::RequestHostToken, Base>) {
            // Already percent-encoded by the request.
            if (result == kolvane::kSuccess)
                result = api.AddData(request, "access_token", this->GetAccessToken().c_str());
        }
        return result == kolvane::kSuccess ? api.Send(request) : result;
    }
};

using EchoHostOperation = EchoOperation<kolvane::RequestHost>;
using EchoTokenOperation = EchoOperation<kolvane::RequestHostToken>;

} // namespace kolvanetest
