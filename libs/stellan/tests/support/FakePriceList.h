#pragma once

// The price-list service "offline_items" on loopback, for the tests of the
// price-list client: the fake backend's server answers the environment
// configuration of a client id, which names this server as the service's
// address (or names no address for it), the locator and the price list
// itself at "/". Every request is recorded.

#include <string>
#include <vector>

#include "support/FakeBackend.h"

namespace kolvanetest {

class FakePriceList : public FakeBackend
{
public:
    // Where the service answers.
    static constexpr const char* kPath = "/";

    // The configuration of the client id as the client sends it
    // (percent-encoded): the locator here and, with namesService, the
    // service's address too.
    void Configure(const std::string& clientId, bool namesService = true)
    {
        std::string body = R"({"vardis":")" + Url() + "\"";
        if (namesService)
            body += R"(,"offline_items":")" + Address() + "\"";
        AnswerConfiguration(clientId, FakeAnswer{200, "application/json", body + "}"});
    }
    void AnswerPriceList(const FakeAnswer& answer) { Answer(kPath, answer); }
    std::vector<RecordedRequest> PriceListRequests() const { return Requests(kPath); }
};

} // namespace kolvanetest
