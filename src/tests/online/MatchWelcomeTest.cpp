// The welcome a player sends to the game controller and the controller's
// answer that starts the game transport.

#include "online/MatchWelcome.h"
#include "webmoor/limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace match_welcome_test {

// Baseline for the tests below: each call returns a fresh copy, so a test can change one field
// without affecting another. The team is left unset, which is why the owner's expected text has no
// "team" key.
MatchWelcome::Fields OwnerFields()
{
    MatchWelcome::Fields fields;
    fields.credential = "orbnet:ann";
    fields.name = "Ann";
    fields.isOwner = true;
    fields.gameParams = "1|2|3";
    fields.roomId = "r1";
    fields.lobbyHost = "127.0.0.1";
    fields.lobbyPort = 7000;
    return fields;
}

TEST(MatchWelcome, TheOwnersWelcomeIsOneByteTheCompactTextWithItsLineFeedAndAZero)
{
    std::string message;
    ASSERT_TRUE(MatchWelcome::BuildMessage(OwnerFields(), message));
    const std::string text = "{\"credentials\":\"orbnet:ann\",\"gameParams\":\"1|2|3\",\"lobbyHost\":\"127.0.0.1\","
                             "\"lobbyPort\":7000,\"name\":\"Ann\",\"roomId\":\"r1\"}\n";
    EXPECT_EQ(MatchWelcome::WriteText(OwnerFields()), text);
    // The zero is built with a count because appending the literal "\0" would add nothing: a C
    // string ends at its first zero.
    EXPECT_EQ(message, std::string("\x01") + text + std::string(1, '\0'));
    EXPECT_EQ(message.size(), text.size() + 2);
}

TEST(MatchWelcome, AMemberCarriesOnlyItsCredentialNameAndTeam)
{
    MatchWelcome::Fields fields = OwnerFields();
    // The lobby, room and game parameter fields stay filled in, so it is the flag and not empty
    // values that keeps them out of the text.
    fields.isOwner = false;
    EXPECT_EQ(MatchWelcome::WriteText(fields), "{\"credentials\":\"orbnet:ann\",\"name\":\"Ann\"}\n");
    fields.team = "orbnet:bob";
    EXPECT_EQ(MatchWelcome::WriteText(fields),
              "{\"credentials\":\"orbnet:ann\",\"name\":\"Ann\",\"team\":\"orbnet:bob\"}\n");
}

TEST(MatchWelcome, ALongNameIsSentWholeAndEscapedUpToTheLinksLimit)
{
    MatchWelcome::Fields fields = OwnerFields();
    fields.name = std::string(600, 'n') + "\"}";
    std::string message;
    ASSERT_TRUE(MatchWelcome::BuildMessage(fields, message));
    // Only the quote gains a backslash, the brace stays as it is, and the last quote closes the
    // JSON string.
    EXPECT_NE(message.find(std::string(600, 'n') + "\\\"}\""), std::string::npos);

    // The name alone fills the limit, so the keys and framing push the message past it. The string
    // still holds the previous message, so the check for empty shows that a failed build clears
    // it.
    fields.name = std::string(webmoor::kMaxLinkMessageBytes, 'n');
    EXPECT_FALSE(MatchWelcome::BuildMessage(fields, message));
    EXPECT_TRUE(message.empty());
}

TEST(MatchWelcome, OnlyTwoStrictNumbersMakeAnAnswer)
{
    using Answer = MatchWelcome::Answer;
    struct Case
    {
        // A std::string with an explicit length keeps the embedded zero: "7001|42", the zero and
        // "junk" make 12 bytes, and reading ends at the zero.
        std::string text;
        Answer answer;
        std::uint16_t port;
        std::uint32_t id;
    };
    // Ports run from 1 to 65535. The largest 32-bit id, 4294967295, means refused, while
    // 4294967296 is malformed instead of wrapping to 0.
    const Case cases[] = {
        {"7001|42", Answer::Accepted, 7001, 42},
        {"1|0", Answer::Accepted, 1, 0},
        {"65535|4294967294", Answer::Accepted, 65535, 4294967294u},
        {std::string("7001|42\0junk", 12), Answer::Accepted, 7001, 42},
        {"7001|4294967295", Answer::Refused, 0, 0},
        {"abc", Answer::Malformed, 0, 0},
        {"70000|1", Answer::Malformed, 0, 0},
        {"0|1", Answer::Malformed, 0, 0},
        {"7001|", Answer::Malformed, 0, 0},
        {"|42", Answer::Malformed, 0, 0},
        {"7001|4294967296", Answer::Malformed, 0, 0},
        {"7001|-1", Answer::Malformed, 0, 0},
        {"-7001|1", Answer::Malformed, 0, 0},
        {" 7001|1", Answer::Malformed, 0, 0},
        {"7001|1\n", Answer::Malformed, 0, 0},
        {"7001|1|2", Answer::Malformed, 0, 0},
        {"7001 42", Answer::Malformed, 0, 0},
        {"", Answer::Malformed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint16_t port = 0;
        std::uint32_t id = 0;
        EXPECT_EQ(MatchWelcome::ReadAnswer(c.text.data(), c.text.size(), port, id), c.answer);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(id, c.id);
    }
}

} // namespace match_welcome_test
