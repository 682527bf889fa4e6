#include "kolvane/UserData.h"

namespace kolvane {

void SetAttributeText(webmoor::CustomAttributeList& attributes, const std::string& name, const Json::Value& value)
{
    attributes.Remove(name);
    attributes.Add(name, webmoor::CustomArgument(webmoor::JsonText(value), webmoor::CustomArgument::kString));
}

void UserData::Reset()
{
    credential.clear();
    name.clear();
    client_id.clear();
    attributes.Clear();
}

bool UserData::operator==(const UserData& other) const
{
    return credential == other.credential && name == other.name && client_id == other.client_id &&
           attributes == other.attributes;
}

void UserData::ReadJson(const Json::Value& object)
{
    // Only an object has members; anything else reads as nothing.
    if (!object.isObject())
        return;
    for (webmoor::JsonIterator it = webmoor::JsonBegin(object); it != webmoor::JsonEnd(object); ++it) {
        const std::string member = webmoor::JsonIteratorName(it);
        const Json::Value& value = *it;
        if (member == "credential")
            credential = webmoor::JsonText(value);
        else if (member == "name")
            name = webmoor::JsonText(value);
        else if (member == "client_id")
            client_id = webmoor::JsonText(value);
        else if (member != "success" && member != "action")
            SetAttributeText(attributes, member, value);
    }
}

} // namespace kolvane
