// User records through the distinct-accounts walk. The input's first line
// logs the account types 0 to 10 in by position: '1', '2' or '3' log the type
// in as "ann", "bob" or "dev", anything else leaves it out (the device account
// 11 always is, as "dev"). The rest holds one user-record answer per account
// type, separated by lines of "~" (an answer starting with '!' is a failed
// request). Invariants: no exception, at most one record read per logged-in
// type and only for those, members only of logged-in types named by their
// keys, and the answer untouched on failure.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orrel/BaseServiceManager.h"
#include "orrel/DistinctAccounts.h"

namespace {

constexpr int kDeviceAccount = 11;
const char* const kUsers[] = {"ann", "bob", "dev"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string logins = input.substr(0, lineEnd);
    std::vector<std::string> answers(kDeviceAccount + 1);
    std::size_t at = lineEnd + 1;
    for (std::size_t t = 0; t < answers.size() && at < input.size(); ++t) {
        const std::size_t next = input.find("\n~\n", at);
        answers[t] = input.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (next == std::string::npos)
            break;
        at = next + 3;
    }

    orrel::DistinctAccounts accounts;
    std::map<int, std::string> keys;
    for (int t = 0; t <= kDeviceAccount; ++t) {
        const char login = t == kDeviceAccount ? '3' : (static_cast<std::size_t>(t) < logins.size() ? logins[t] : '0');
        if (login < '1' || login > '3')
            continue;
        keys[t] = orrel::BaseServiceManager::GetCredentialTypeName(&t) + ":" + kUsers[login - '1'];
        accounts.Add(keys[t], t);
    }

    std::set<int> asked;
    const auto read = [&](int t, std::vector<orrel::BaseJSONServiceResponse>& records) {
        if (keys.count(t) == 0 || !asked.insert(t).second)
            std::abort();
        const std::string& answer = answers[static_cast<std::size_t>(t)];
        if (!answer.empty() && answer[0] == '!')
            return 500;
        return orrel::DistinctAccounts::ReadUserRecord(answer.data(), static_cast<int>(answer.size()), records);
    };
    Json::Value answer("untouched");
    const int result = accounts.Resolve(read, answer);
    if (keys.size() == 1 && !asked.empty())
        std::abort();
    if (result != 0) {
        if (answer != Json::Value("untouched"))
            std::abort();
        return 0;
    }
    if (!answer.isObject() || answer.empty())
        std::abort();
    for (const std::string& name : answer.getMemberNames()) {
        const Json::Value& value = answer[name];
        if (!value.isInt() || keys.count(value.asInt()) == 0 || keys[value.asInt()] != name)
            std::abort();
    }
    return 0;
}
