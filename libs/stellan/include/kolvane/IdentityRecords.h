#pragma once

#include <string>

#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/CustomAttributeList.h"
#include "webmoor/Json.h"

namespace kolvane {
namespace identity {

// What the backend keeps of the device the game runs on; each member is sent
// only when set.
struct DeviceInfo
{
    Optional<std::string> model;
    Optional<std::string> carrier;
    Optional<std::string> country;
    Optional<std::string> language;
};

// One credential of the signed-in account.
struct Credential
{
    Optional<std::string> credential;
    Optional<std::string> created;
    Optional<std::string> modified;
    // The answer's members named "_" + name, under name.
    webmoor::CustomAttributeList attributes;
};

// Reads "credential", "modified" and "created" (each optional: absent, null or
// a value that is not an object leaves it unset; another type than a text is
// 0x80000002 and ends the read), then every non-null member whose name starts
// with "_" as an attribute of its typed text, replacing an attribute already
// there. Members read before a failure keep their new values.
Result ReadCredential(Credential& credential, const webmoor::Json::Value& value);

} // namespace identity
} // namespace kolvane
