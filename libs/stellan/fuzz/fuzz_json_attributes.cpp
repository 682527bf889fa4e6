// JSON answers from outside: the parse wrapper, member and element access, every
// typed reader, the conversions into attribute lists and JSON containers and back,
// and the lenient readings. No exception may escape, and string and JSON-text
// arguments must come back equal after a round trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "webmoor/CustomAttributeList.h"
#include "webmoor/JSONObject.h"

namespace {

void ReadEverything(const webmoor::Json::Value& value)
{
    bool b;
    double d;
    std::uint32_t u32;
    std::uint16_t u16;
    std::int32_t i32;
    std::int16_t i16;
    std::string s;
    webmoor::ReadJsonValue(value, b);
    webmoor::ReadJsonValue(value, d);
    webmoor::ReadJsonValue(value, u32);
    webmoor::ReadJsonValue(value, u16);
    webmoor::ReadJsonValue(value, i32);
    webmoor::ReadJsonValue(value, i16);
    webmoor::ReadJsonValue(value, s);
    webmoor::JsonText(value);
    webmoor::JsonTruth(value);
    webmoor::JsonInt(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace webmoor;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Json::Value root;
        if (ParseJson(text, root) != kSuccess)
            return 0;
        ReadEverything(root);
        ReadEverything(GetJsonMember(root, "a"));
        ReadEverything(GetJsonElement(root, 0));
        for (auto it = JsonBegin(root); it != JsonEnd(root); ++it) {
            JsonIteratorName(it);
            JsonIteratorIndex(it);
            const Json::Value member = JsonIteratorValue(it);
            ReadEverything(member);

            CustomArgument argument;
            if (FromJson(member, argument) == kSuccess && (argument.IsString() || argument.IsJson())) {
                JSONNode node;
                if (ToJson(node, argument) != kSuccess)
                    std::abort();
                CustomArgument back;
                if (FromJson(node.GetValue(), back) != kSuccess || back.GetType() != argument.GetType())
                    std::abort();
                if (argument.IsString() && back.GetText() != argument.GetText())
                    std::abort();
                if (argument.IsJson() && ParseJson(back.GetText()) != ParseJson(argument.GetText()))
                    std::abort();
            }
        }

        CustomAttributeList list;
        if (FromJson(root, list) == kSuccess) {
            JSONNode node;
            ToJson(node, list);
            const char* names[] = {"a", "b"};
            ToJson(node, list, ListMode::kExclude, names, names + 2);
            CustomAttributeList again;
            FromJson(node.GetValue(), again, ListMode::kInclude, names, names + 2);
        }
        JSONObject object;
        if (FromJson(root, object) == kSuccess) {
            JSONNode node;
            ToJson(node, object);
        }
        JSONArray array;
        if (FromJson(root, array) == kSuccess) {
            JSONNode node;
            ToJson(node, array);
        }
        JSONNode editable(&root);
        editable["x"][2u].Set("y");
    } catch (...) {
        std::abort();
    }
    return 0;
}
