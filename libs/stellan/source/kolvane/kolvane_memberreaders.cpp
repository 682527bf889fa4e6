#include "kolvane/MemberReaders.h"

namespace kolvane {

namespace detail {

Result FindMember(const webmoor::Json::Value& object, const std::string& key, const webmoor::Json::Value*& member)
{
    if (!object.isObject())
        return kErrorInvalidState;
    member = object.find(key.data(), key.data() + key.size());
    return member ? kSuccess : kErrorInvalidArgument;
}

} // namespace detail

namespace {

// Required members of the types webmoor::ReadJsonValue reads.
template <typename T>
Result ReadRequired(const webmoor::Json::Value& object, const MemberBinding<T>& binding)
{
    const webmoor::Json::Value* member = nullptr;
    const Result found = detail::FindBoundMember(object, binding, member);
    if (found != kSuccess)
        return found;
    T value{};
    const Result read = webmoor::ReadJsonValue(*member, value);
    if (read == kSuccess)
        *binding.target = value;
    return read;
}

template <typename T>
Result ReadOptional(const webmoor::Json::Value& object, const MemberBinding<Optional<T>>& binding)
{
    if (!binding.target)
        return kErrorInvalidArgument;
    const webmoor::Json::Value* member = nullptr;
    if (detail::FindBoundMember(object, binding, member) != kSuccess || member->isNull())
        return kSuccess;
    T value{};
    const Result read = webmoor::ReadJsonValue(*member, value);
    if (read == kSuccess)
        binding.target->Set(value);
    return read;
}

} // namespace

Result ReadStringMember(const webmoor::Json::Value& object, const MemberBinding<std::string>& binding)
{
    return ReadRequired(object, binding);
}

Result ReadIntMember(const webmoor::Json::Value& object, const MemberBinding<std::int32_t>& binding)
{
    return ReadRequired(object, binding);
}

Result ReadUIntMember(const webmoor::Json::Value& object, const MemberBinding<std::uint32_t>& binding)
{
    return ReadRequired(object, binding);
}

Result ReadBoolMember(const webmoor::Json::Value& object, const MemberBinding<bool>& binding)
{
    return ReadRequired(object, binding);
}

Result ReadTypedTextMember(const webmoor::Json::Value& object, const MemberBinding<webmoor::CustomArgument>& binding)
{
    const webmoor::Json::Value* member = nullptr;
    const Result found = detail::FindBoundMember(object, binding, member);
    if (found != kSuccess)
        return found;
    // JsonCpp stores every parsed integer up to 2^63 as signed; the kind says
    // whether the value fits the signed 32-bit range the game reads it in.
    // Reals are never integers here, whatever their value.
    const webmoor::Json::ValueType type = member->type();
    if (type == webmoor::Json::intValue || type == webmoor::Json::uintValue) {
        const bool negative = type == webmoor::Json::intValue && member->asLargestInt() < 0;
        if (member->isInt() || negative) {
            *binding.target = webmoor::CustomArgument(std::to_string(member->asLargestInt()),
                                                      webmoor::CustomArgument::kInt);
        } else {
            *binding.target = webmoor::CustomArgument(std::to_string(member->asLargestUInt()),
                                                      webmoor::CustomArgument::kUInt);
        }
        return kSuccess;
    }
    webmoor::CustomArgument value;
    const Result read = webmoor::FromJson(*member, value);
    if (read == kSuccess)
        *binding.target = value;
    return read;
}

Result ReadOptionalStringMember(const webmoor::Json::Value& object, const MemberBinding<Optional<std::string>>& binding)
{
    return ReadOptional(object, binding);
}

Result ReadOptionalUIntMember(const webmoor::Json::Value& object,
                              const MemberBinding<Optional<std::uint32_t>>& binding)
{
    return ReadOptional(object, binding);
}

Result ReadOptionalIntMember(const webmoor::Json::Value& object, const MemberBinding<Optional<std::int32_t>>& binding)
{
    return ReadOptional(object, binding);
}

Result ReadUnsignedPair(const webmoor::Json::Value& value, std::uint32_t& first, std::uint32_t& second)
{
    if (value.isNull())
        return kSuccess;
    if (!value.isArray() || value.size() > 2)
        return kErrorInvalidArgument;
    std::uint32_t* const slots[] = {&first, &second};
    for (webmoor::Json::ArrayIndex i = 0; i < value.size(); ++i) {
        const Result read = webmoor::ReadJsonValue(value[i], *slots[i]);
        if (read != kSuccess)
            return read;
    }
    return kSuccess;
}

} // namespace kolvane
