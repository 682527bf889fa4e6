// The one way into the browser: which addresses it hands on, how values are
// encoded for an address.

#include "online/UrlOpener.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace url_opener_test {

// Each case goes through both the check and the opening, so the two cannot disagree about an
// address.
TEST(UrlOpener, OnlyAbsoluteWebAddressesWithAHostAndNoBlanksAreOpened)
{
    struct Case
    {
        std::string address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/privacy-notice?lang=fr", true},
        {"http://example.com:8080/a?b=c#d", true},
        {"HTTPS://Example.com", true},
        {"https://[::1]:8443/", true},
        {"https://h/" + std::string(UrlOpener::kMaxLength - 10, 'a'), true},
        {"https://h/" + std::string(UrlOpener::kMaxLength - 9, 'a'), false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"steam://run/1", false},
        {"ftp://example.com/", false},
        {"example.com/page", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://user@/", false},
        {"https://[/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\n", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"", false},
    };
    gametest::RecordingUrlOpener browser;
    for (const Case& c : cases) {
        EXPECT_EQ(c.opened, UrlOpener::IsOpenable(c.address)) << c.address;
        EXPECT_EQ(c.opened, UrlOpener::Open(c.address)) << c.address;
        // Take has to empty the record as well, or the next case would find this address too.
        EXPECT_EQ(c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{}, browser.Take())
            << c.address;
    }
}

TEST(UrlOpener, ARefusalIsLoggedWithoutTheAddress)
{
    gametest::RecordingUrlOpener browser;
    const std::string logged =
        gametest::LoggedLines(AKLP_MENU, 3, [] { UrlOpener::Open("file:///home/secret-name"); });
    EXPECT_NE(std::string::npos, logged.find("refused a web address of 24 bytes")) << logged;
    EXPECT_EQ(std::string::npos, logged.find("secret-name")) << logged;
    EXPECT_TRUE(browser.Take().empty());
}

TEST(UrlOpener, ValuesKeepOnlyTheUnreservedCharacters)
{
    EXPECT_EQ("AZaz09-._~", UrlOpener::EncodeValue("AZaz09-._~"));
    EXPECT_EQ("a%20b%26c%3Dd%2F%3F%23%25", UrlOpener::EncodeValue("a b&c=d/?#%"));
    // The accented letter is two UTF-8 bytes, and each becomes an escape of its own.
    EXPECT_EQ("caf%C3%A9", UrlOpener::EncodeValue("caf\xc3\xa9"));
    EXPECT_EQ("", UrlOpener::EncodeValue(""));
}

} // namespace url_opener_test
