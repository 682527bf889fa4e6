/*
 * Turns a key of any type into a member name with makeKey, so that get, set and delete by key
 * become ordinary member operations on the same text.
 */
#include "vantle/script/ASDictionary.h"

#include "vantle/script/ASValue.h"

#include <cinttypes>

namespace vantle {

ASDictionary::ASDictionary(Player* player)
    : ASObject(player)
{
}

String ASDictionary::makeKey(const ASValue& key)
{
    String name;
    if (key.isObject()) {
        ASObject* object = key.toObject();
        // The typed zero keeps the argument 64 bits wide, as PRIx64 requires; serial 26 gives
        // "0x1a".
        name.format("0x%" PRIx64, object ? object->getSerial() : std::uint64_t(0));
        return name;
    }
    return key.convertToString(name);
}

bool ASDictionary::getMemberByKey(const ASValue& key, ASValue* out)
{
    return getMember(-1, makeKey(key), out);
}

bool ASDictionary::setMemberByKey(const ASValue& key, const ASValue& value)
{
    return setMember(makeKey(key), value);
}

bool ASDictionary::deleteMemberByKey(const ASValue& key)
{
    return deleteMember(makeKey(key));
}

ASObject* ASDictionary::newOp(Player* player)
{
    return new ASDictionary(player);
}

void ASDictionary::init(const FunctionCall&)
{
}

} // namespace vantle
