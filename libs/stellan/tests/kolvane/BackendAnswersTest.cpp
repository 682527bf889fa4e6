#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kolvane/HostAddress.h"
#include "kolvane/api/Authentication.h"
#include "kolvane/api/Discovery.h"
#include "kolvane/api/Environment.h"

using namespace kolvane;

TEST(KolvaneHostAddress, AcceptsOnlyHostAndPort)
{
    const struct {
        const char* text;
        bool valid;
        const char* address;
        AddressScheme scheme;
    } cases[] = {
        {"https://h:1", true, "h:1", AddressScheme::kHttps},
        {"http://h:1", true, "h:1", AddressScheme::kHttp},
        {"HTTPS://Host.Example", true, "Host.Example", AddressScheme::kHttps},
        // Without a scheme the whole text is the address.
        {"h:1", true, "h:1", AddressScheme::kNone},
        {"127.0.0.1:7001", true, "127.0.0.1:7001", AddressScheme::kNone},
        {"[::1]:443", true, "[::1]:443", AddressScheme::kNone},
        {"[2001:db8::1]", true, "[2001:db8::1]", AddressScheme::kNone},
        {"lobby-1.arkwarden_test:65535", true, "lobby-1.arkwarden_test:65535", AddressScheme::kNone},
        {"", false, "", AddressScheme::kNone},
        {"https://", false, "", AddressScheme::kNone},
        {"evil.test/x?", false, "", AddressScheme::kNone},
        {"https://h:1/", false, "", AddressScheme::kNone},
        {"a@b:1", false, "", AddressScheme::kNone},
        {"h#x", false, "", AddressScheme::kNone},
        {"h 1", false, "", AddressScheme::kNone},
        {"h\r\nX: y", false, "", AddressScheme::kNone},
        {"h:0", false, "", AddressScheme::kNone},
        {"h:65536", false, "", AddressScheme::kNone},
        {"h:", false, "", AddressScheme::kNone},
        {"h:1:2", false, "", AddressScheme::kNone},
        {":80", false, "", AddressScheme::kNone},
        {"256.1.1.1", false, "", AddressScheme::kNone},
        {"1.2.3", false, "", AddressScheme::kNone},
        {"[::1", false, "", AddressScheme::kNone},
        {"[zz]:1", false, "", AddressScheme::kNone},
        {"[::1]x", false, "", AddressScheme::kNone},
        {"ftp://h:1", false, "", AddressScheme::kNone},
        {".h", false, "", AddressScheme::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string address = "unchanged";
        AddressScheme scheme = AddressScheme::kNone;
        EXPECT_EQ(c.valid, ParseHostAddress(c.text, address, &scheme));
        EXPECT_EQ(c.valid ? c.address : "unchanged", address);
        EXPECT_EQ(c.scheme, scheme);
    }
    EXPECT_FALSE(IsValidHostAddress(std::string(254, 'a')));
}

TEST(KolvaneBackendAnswers, ReadTheThreeAnswers)
{
    api::Environment environment;
    std::map<std::string, std::string> entries;
    EXPECT_EQ(kSuccess, environment.ReadConfiguration(R"({"a":"1","b":[1],"c":null})", "text/plain", entries));
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "1"}, {"b", ""}, {"c", ""}}), entries);
    EXPECT_EQ(kErrorPortalAnswer, environment.ReadConfiguration("", "application/json", entries));
    EXPECT_EQ(kErrorPortalAnswer, environment.ReadConfiguration("{", "text/plain", entries));
    EXPECT_EQ(3u, entries.size());

    api::Discovery discovery;
    std::string address = "unchanged";
    EXPECT_EQ(kErrorLocatorAnswer, discovery.ReadAddress("", "text/plain", address));
    EXPECT_EQ(kErrorLocatorAnswer, discovery.ReadAddress("{\"0\":\"h:1\"}", "application/json", address));
    EXPECT_EQ("unchanged", address);
    // A quote in a text answer stays inside the string it is read as.
    EXPECT_EQ(kErrorLocatorAnswer, discovery.ReadAddress("h:1\",\"x", "text/plain", address));
    EXPECT_EQ(kSuccess, discovery.ReadAddress("h:1", "text/plain", address));
    EXPECT_EQ("h:1", address);

    std::string token = "unchanged";
    const std::string nested = R"({"data":{"access_token":"t"}})";
    EXPECT_EQ(kErrorAccessTokenAnswer, api::Authentication::ReadAccessToken(nested.data(), nested.size(), token));
    EXPECT_EQ(kErrorAccessTokenAnswer, api::Authentication::ReadAccessToken(nullptr, 0, token));
    EXPECT_EQ("unchanged", token);
    const std::string plain = R"({"access_token":"a+b/c"})";
    EXPECT_EQ(kSuccess, api::Authentication::ReadAccessToken(plain.data(), plain.size(), token));
    EXPECT_EQ("a+b/c", token);
}
