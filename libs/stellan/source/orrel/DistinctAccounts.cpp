#include "orrel/DistinctAccounts.h"

namespace orrel {

void DistinctAccounts::Add(const std::string& key, int accountType)
{
    m_pending[key] = accountType;
}

int DistinctAccounts::Resolve(const UserRecordReader& readUsers, Json::Value& answer)
{
    std::map<int, std::string> chosen;
    if (m_pending.size() == 1) {
        chosen[m_pending.begin()->second] = m_pending.begin()->first;
        m_pending.clear();
    }
    // Each pass removes at least the chosen key, so the walk asks at most
    // once per logged-in credential.
    while (!m_pending.empty()) {
        const auto first = m_pending.begin();
        const int type = first->second;
        chosen[type] = first->first;
        m_pending.erase(first);
        std::vector<BaseJSONServiceResponse> records;
        const int result = readUsers(type, records);
        if (result != 0)
            return result;
        const int listed = RemoveListed(records);
        if (listed != 0)
            return listed;
    }
    Json::Value object(Json::objectValue);
    for (const auto& entry : chosen)
        object[entry.second] = entry.first;
    answer = object;
    return 0;
}

int DistinctAccounts::RemoveListed(const std::vector<BaseJSONServiceResponse>& records)
{
    if (records.empty())
        return kBadRecord;
    const Json::Value credentials = webmoor::GetJsonMember(records.front().GetMessage(), "credentials");
    if (!credentials.isArray())
        return kBadRecord;
    for (Json::ArrayIndex i = 0; i < credentials.size(); ++i) {
        const Json::Value credential = webmoor::GetJsonElement(credentials, i);
        const Json::Value type = webmoor::GetJsonMember(credential, "type");
        const Json::Value username = webmoor::GetJsonMember(credential, "username");
        if (!type.isString() || !username.isString())
            return kBadRecord;
        m_pending.erase(type.asString() + ":" + username.asString());
    }
    return 0;
}

int DistinctAccounts::ReadUserRecord(const char* data, int size, std::vector<BaseJSONServiceResponse>& list)
{
    Json::Value root;
    if (!data || size <= 0)
        return kBadRecord;
    if (webmoor::ParseJson(std::string(data, static_cast<std::size_t>(size)), root) != webmoor::kSuccess)
        return kBadRecord;
    list.emplace_back(root, kRecordKind);
    return 0;
}

} // namespace orrel
