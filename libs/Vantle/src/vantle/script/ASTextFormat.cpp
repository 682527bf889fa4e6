/*
 * Gives scripts a TextFormat object with a class id that text fields can check, and turns the
 * constructor's positional arguments into named members.
 */
#include "vantle/script/ASTextFormat.h"

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <cstdint>

namespace vantle {

namespace {

// The constructor's arguments, in order.
const String kMemberNames[] = {
    String("font"), String("size"), String("color"), String("bold"), String("italic"), String("underline"),
    String("url"), String("target"), String("align"), String("leftMargin"), String("rightMargin"),
    String("indent"), String("leading"),
};
// Taken from the table, so a name appended there is picked up by the constructor's loop as well.
constexpr std::int32_t kMemberCount = std::int32_t(sizeof kMemberNames / sizeof kMemberNames[0]);

} // namespace

ASTextFormat::ASTextFormat(Player* player)
    : ASObject(player)
{
}

bool ASTextFormat::is(int classId) const
{
    return classId == CLASS_TEXT_FORMAT || ASObject::is(classId);
}

void ASTextFormat::ctor(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    SmartPtr<ASTextFormat> format(new ASTextFormat(player));
    // Two arguments set just "font" and "size"; the remaining names are not stored at all, so a
    // format can describe part of a style.
    for (std::int32_t i = 0; i < fn.nargs && i < kMemberCount; ++i)
        format->setMember(kMemberNames[i], fn.arg(i));
    if (fn.result)
        fn.result->setObject(format.get());
}

} // namespace vantle
