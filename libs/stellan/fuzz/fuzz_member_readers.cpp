// Backend answers through the operations' member readers: every reader on
// every top-level member name and on a fixed key list, and the pair reader on
// the whole value and on each member. No exception may escape, and a read that
// fails must leave its target exactly as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kolvane/MemberReaders.h"

namespace {

using kolvane::kSuccess;
using kolvane::MemberBinding;
using kolvane::Optional;
using kolvane::Result;

template <typename T>
bool Same(const T& a, const T& b)
{
    return a == b;
}

bool Same(const webmoor::CustomArgument& a, const webmoor::CustomArgument& b)
{
    return a.GetText() == b.GetText() && a.GetType() == b.GetType();
}

template <typename T>
bool Same(const Optional<T>& a, const Optional<T>& b)
{
    return a.isSet == b.isSet && a.value == b.value;
}

// Runs the reader on a marked target; a failure must leave the mark.
template <typename T, typename Reader>
void Check(const webmoor::Json::Value& object, const std::string& key, const T& mark, Reader read)
{
    T target = mark;
    const Result result = read(object, MemberBinding<T>{key, &target});
    if (result != kSuccess && !Same(target, mark))
        std::abort();
}

void ReadAll(const webmoor::Json::Value& object, const std::string& key)
{
    Check<std::string>(object, key, "mark", kolvane::ReadStringMember);
    Check<std::int32_t>(object, key, -77, kolvane::ReadIntMember);
    Check<bool>(object, key, true, kolvane::ReadBoolMember);
    Check<webmoor::CustomArgument>(object, key, webmoor::CustomArgument("mark"), kolvane::ReadTypedTextMember);
    Optional<std::string> text;
    text.value = "mark";
    Check(object, key, text, kolvane::ReadOptionalStringMember);
    Optional<std::uint32_t> unsignedNumber;
    unsignedNumber.value = 77;
    Check(object, key, unsignedNumber, kolvane::ReadOptionalUIntMember);
    Check(object, key, Optional<std::int32_t>(-77), kolvane::ReadOptionalIntMember);
}

void ReadPair(const webmoor::Json::Value& value)
{
    std::uint32_t first = 70;
    std::uint32_t second = 80;
    const Result result = kolvane::ReadUnsignedPair(value, first, second);
    // More than two elements, or no array: nothing written.
    if (result != kSuccess && (!value.isArray() || value.size() > 2) && (first != 70 || second != 80))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        webmoor::Json::Value root;
        if (webmoor::ParseJson(text, root) != webmoor::kSuccess)
            return 0;
        static const char* const kKeys[] = {"id", "name", "count", "", "m", "attendees", "score"};
        for (const char* key : kKeys)
            ReadAll(root, key);
        ReadPair(root);
        for (auto it = webmoor::JsonBegin(root); it != webmoor::JsonEnd(root); ++it) {
            const std::string name = webmoor::JsonIteratorName(it);
            ReadAll(root, name);
            ReadPair(webmoor::JsonIteratorValue(it));
        }
    } catch (...) {
        std::abort();
    }
    return 0;
}
