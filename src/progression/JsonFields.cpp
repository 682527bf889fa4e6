/*
 * Lenient JSON reads: a wrong kind or a missing member gives 0 or a null value, not an error.
 */
#include "progression/JsonFields.h"

#include <cstring>

std::int64_t JsonNumber(const webmoor::Json::Value& value)
{
    if (value.isInt64())
        return value.asInt64();
    if (value.isUInt64())
        return static_cast<std::int64_t>(value.asUInt64());
    if (value.isDouble()) {
        const double real = value.asDouble();
        // Negated so that NaN, which fails both comparisons, also gives 0.
        if (!(real > -9.2e18 && real < 9.2e18))
            return 0;
        return static_cast<std::int64_t>(real);
    }
    return 0;
}

const webmoor::Json::Value& JsonMemberRef(const webmoor::Json::Value& object, const char* name)
{
    // Static, since callers keep the reference after the return.
    static const webmoor::Json::Value none;
    const webmoor::Json::Value* member =
        object.isObject() && name != nullptr ? object.find(name, name + std::strlen(name)) : nullptr;
    return member != nullptr ? *member : none;
}
