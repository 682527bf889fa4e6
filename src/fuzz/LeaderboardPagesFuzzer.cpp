// Arbitrary bytes as a sequence of friends pages (each page's text ended by
// a zero byte), taken in by the experience leaderboard as the pages of one
// friends retrieval while it asks for more, with a menu movie listening:
// the pages read stay within the retrieval's bound, each credential is held
// once, and the menus get at most one answer of at most ten entries.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "online/LeaderboardManager.h"
#include "support/MenuStage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return 0;
    static gametest::MenuStage stage({"USER_TOP_FRIENDS_READY"});
    if (!stage.IsReady())
        std::abort();
    stage.Clear();

    LeaderboardManager leaderboards;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t at = 0;
    int pages = 0;
    do {
        const std::size_t end = at + strnlen(text + at, size - at);
        leaderboards.HandleFriendsPage(std::string(text + at, end - at));
        ++pages;
        at = end + 1;
    } while (at < size && leaderboards.GetState() == LeaderboardManager::kFriendsRequested);

    if (pages > LeaderboardManager::kMaxFriendsPages)
        std::abort();
    std::set<std::string> credentials;
    for (const kolvane::leaderboard::Entry& entry : leaderboards.GetPage().entries)
        if (!credentials.insert(entry.credential).second)
            std::abort();
    if (stage.Answers().size() > 1)
        std::abort();
    for (const gametest::StageAnswers::Answer& answer : stage.Answers())
        if (answer.data.size() > 10 || !answer.success.asBool())
            std::abort();
    return 0;
}
