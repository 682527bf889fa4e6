#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orrel/BaseJSONServiceResponse.h"
#include "webmoor/Json.h"

namespace orrel {

// Finds one credential key ("kind:user") per distinct account among the
// logged-in credentials: the smallest key of each account is asked for its
// user record, and every credential the record lists drops out of the walk.
// User records are outside data: only string "type" and "username" members
// of a "credentials" array are read.
class DistinctAccounts
{
public:
    // An answer that is not JSON, or a user record without the credentials array.
    static constexpr int kBadRecord = -22;
    // The kind every user record and distinct-accounts answer carries.
    static constexpr int kRecordKind = 8;

    // Reads the user record of the account type into the list; its result.
    using UserRecordReader = std::function<int(int accountType, std::vector<BaseJSONServiceResponse>& records)>;

    // A logged-in credential; a key added again keeps the later type.
    void Add(const std::string& key, int accountType);
    // 0 with `answer` the object of one member per chosen key (valued its
    // account type, in the order of the types); else the first failing
    // account's result, with `answer` untouched. One record is read per
    // distinct account, none when only one credential is logged in.
    int Resolve(const UserRecordReader& readUsers, Json::Value& answer);

    // A user-record answer: the whole text as one JSON document appended with
    // the record kind (an array stays one entry); kBadRecord, nothing added,
    // when it is not JSON.
    static int ReadUserRecord(const char* data, int size, std::vector<BaseJSONServiceResponse>& list);

private:
    // Drops from the walk every credential the record lists; kBadRecord for
    // a record of the wrong shape.
    int RemoveListed(const std::vector<BaseJSONServiceResponse>& records);

    // Ordered by the key's bytes, so each account is named by its smallest key.
    std::map<std::string, int> m_pending;
};

} // namespace orrel
