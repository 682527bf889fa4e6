#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/CustomArgument.h"
#include "webmoor/Json.h"

// Readers of one member of a backend answer's JSON object into a field. They
// take outside data: none throws, and a failing read leaves its target
// unchanged. Required readers answer 0x80000003 for a container that is not an
// object (null included) and for a null member, 0x80000002 for a missing
// member or a member of another type. Optional readers answer 0 and leave the
// target alone when there is nothing to read (no object, no member, null),
// 0x80000002 for a member of another type. Integers keep their low 32 bits.
namespace kolvane {

// The member a parser reads and where it goes (not owned).
template <typename T>
struct MemberBinding
{
    std::string key;
    T* target = nullptr;
};

Result ReadStringMember(const webmoor::Json::Value& object, const MemberBinding<std::string>& binding);
Result ReadIntMember(const webmoor::Json::Value& object, const MemberBinding<std::int32_t>& binding);
// Any JSON integer, signed or unsigned, kept as its low 32 bits (-1 reads as
// 4294967295).
Result ReadUIntMember(const webmoor::Json::Value& object, const MemberBinding<std::uint32_t>& binding);
// A JSON boolean only; 0 and 1 are refused.
Result ReadBoolMember(const webmoor::Json::Value& object, const MemberBinding<bool>& binding);
// Any member that is not null (null: 0x80000002): a string as it is (kind 6),
// an integer as decimal digits (kind 1 when it fits a signed 32-bit value,
// else kind 2 when it is not negative), a real with two decimals (kind 4), a
// boolean as "true"/"false" (kind 5), an array or object as its compact JSON
// text (kind 7).
Result ReadTypedTextMember(const webmoor::Json::Value& object, const MemberBinding<webmoor::CustomArgument>& binding);
Result ReadOptionalStringMember(const webmoor::Json::Value& object,
                                const MemberBinding<Optional<std::string>>& binding);
Result ReadOptionalUIntMember(const webmoor::Json::Value& object,
                              const MemberBinding<Optional<std::uint32_t>>& binding);
Result ReadOptionalIntMember(const webmoor::Json::Value& object, const MemberBinding<Optional<std::int32_t>>& binding);

// A member that holds a record, read by the record's reader
// (Result(const Json::Value&, Record&)) into a copy that replaces the target
// only when the whole record was read.
template <typename Record, typename Reader>
Result ReadRecordMember(const webmoor::Json::Value& object, const MemberBinding<Record>& binding, Reader read);

// An optional member that holds a record: nothing to read (no object, no
// member, null) leaves the target as it was, set flag included, and answers
// 0; otherwise the record is read into a fresh one that replaces the target
// and sets it only when the whole record was read.
template <typename Record, typename Reader>
Result ReadOptionalRecordMember(const webmoor::Json::Value& object, const MemberBinding<Optional<Record>>& binding,
                                Reader read);

// A member that holds a list of records: the container must be an object
// (else 0x80000003) holding the member (else 0x80000002). The target is
// emptied first; then each element of an array, or each member value of an
// object (any other value holds none), is read into a fresh record and
// appended. A null element is 0x80000003; the first failing element ends the
// walk with its code, the records before it staying in the list.
template <typename Record, typename Reader>
Result ReadRecordListMember(const webmoor::Json::Value& object, const MemberBinding<std::vector<Record>>& binding,
                            Reader read);

// Up to two integer elements of an array into the slots, in order, stopping at
// the first that fails (null 0x80000003, another type 0x80000002); slots
// without an element are not written. More than two elements: 0x80000002 and
// nothing written. Null holds no element (0); any other value that is not an
// array is 0x80000002.
Result ReadUnsignedPair(const webmoor::Json::Value& value, std::uint32_t& first, std::uint32_t& second);

namespace detail {

// The member of that key: 0x80000003 when object is not an object, 0x80000002
// when it has no such member.
Result FindMember(const webmoor::Json::Value& object, const std::string& key, const webmoor::Json::Value*& member);

// The binding's member; 0x80000002 first for a binding without a target.
template <typename T>
Result FindBoundMember(const webmoor::Json::Value& object, const MemberBinding<T>& binding,
                       const webmoor::Json::Value*& member)
{
    return binding.target ? FindMember(object, binding.key, member) : kErrorInvalidArgument;
}

} // namespace detail

template <typename Record, typename Reader>
Result ReadRecordMember(const webmoor::Json::Value& object, const MemberBinding<Record>& binding, Reader read)
{
    const webmoor::Json::Value* member = nullptr;
    const Result found = detail::FindBoundMember(object, binding, member);
    if (found != kSuccess)
        return found;
    if (member->isNull())
        return kErrorInvalidState;
    Record record{};
    const Result read_result = read(*member, record);
    if (read_result == kSuccess)
        *binding.target = record;
    return read_result;
}

template <typename Record, typename Reader>
Result ReadOptionalRecordMember(const webmoor::Json::Value& object, const MemberBinding<Optional<Record>>& binding,
                                Reader read)
{
    if (!binding.target)
        return kErrorInvalidArgument;
    const webmoor::Json::Value* member = nullptr;
    if (detail::FindMember(object, binding.key, member) != kSuccess || member->isNull())
        return kSuccess;
    Record record{};
    const Result read_result = read(*member, record);
    if (read_result == kSuccess)
        binding.target->Set(record);
    return read_result;
}

template <typename Record, typename Reader>
Result ReadRecordListMember(const webmoor::Json::Value& object, const MemberBinding<std::vector<Record>>& binding,
                            Reader read)
{
    const webmoor::Json::Value* member = nullptr;
    const Result found = detail::FindBoundMember(object, binding, member);
    if (found != kSuccess)
        return found;
    binding.target->clear();
    if (!member->isArray() && !member->isObject())
        return kSuccess;
    for (const webmoor::Json::Value& element : *member) {
        if (element.isNull())
            return kErrorInvalidState;
        Record record{};
        const Result read_result = read(element, record);
        if (read_result != kSuccess)
            return read_result;
        binding.target->push_back(std::move(record));
    }
    return kSuccess;
}

} // namespace kolvane
