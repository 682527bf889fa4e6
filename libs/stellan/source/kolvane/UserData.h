#pragma once

#include <string>

#include "webmoor/CustomAttributeList.h"
#include "webmoor/Json.h"

namespace kolvane {

// One copy of a user's record as the lobby server describes the user. A slot
// counts as occupied when its credential is not empty.
struct UserData
{
    std::string credential;
    std::string name;
    std::string client_id;
    webmoor::CustomAttributeList attributes;

    void Reset();
    // Every field; attributes by name and text, not by kind.
    bool operator==(const UserData& other) const;
    bool operator!=(const UserData& other) const { return !(*this == other); }

    // Reads a user object: "credential", "name" and "client_id" take the text
    // of their value, "success" and "action" are ignored, every other member
    // sets the attribute of its name to the text of its value (replacing an
    // older value). Absent members keep their values. Never fails.
    void ReadJson(const Json::Value& object);
};

// Sets an attribute to the text of a JSON value (string kind), replacing what
// the list held under that name, so that later descriptions are never hidden by
// the first one.
void SetAttributeText(webmoor::CustomAttributeList& attributes, const std::string& name, const Json::Value& value);

} // namespace kolvane
