#include "vantle/script/ASColor.h"

#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/finite.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <cmath>
#include <cstdint>

namespace vantle {

namespace {

// The channel order of the members of getTransform and setTransform.
const char* const kChannelNames[4][2] = {{"ra", "rb"}, {"ga", "gb"}, {"ba", "bb"}, {"aa", "ab"}};

// 100/255 in single precision (0.3921569 to seven places): a multiplier of
// 1 reads as 100 exactly. The float nearest 0.3921569 itself is one step
// larger and would read 100.000008.
constexpr float kPercentPerByte = 100.0f / 255.0f;

// The byte of a multiplier: 255 times it (in single precision), rounded
// up, as an unsigned integer (negative values give 0, values past the
// 32-bit range its top), then its low 8 bits.
std::uint32_t multiplierByte(float multiplier)
{
    float scaled = std::ceil(255.0f * multiplier);
    std::uint32_t whole = 0;
    if (scaled >= 4294967296.0f)
        whole = 0xFFFFFFFFu;
    else if (scaled > 0.0f)
        whole = std::uint32_t(scaled);
    return whole & 0xFF;
}

// The Color of a method call and its living target, or null.
Character* targetOf(const FunctionCall& fn)
{
    ASObject* self = fn.thisPtr;
    if (!self || !self->is(CLASS_COLOR))
        return nullptr;
    return static_cast<ASColor*>(self)->getTarget();
}

} // namespace

ASColor::ASColor(Player* player, Character* target)
    : ASObject(player)
    , m_target(target)
{
    static const BuiltinFunction kMethods[] = {
        {"getRGB", getRGB}, {"setRGB", setRGB}, {"getTransform", getTransform}, {"setTransform", setTransform},
    };
    builtinFunctions(kMethods);
}

bool ASColor::is(int classId) const
{
    return classId == CLASS_COLOR || ASObject::is(classId);
}

Character* ASColor::getTarget()
{
    return m_target.get();
}

void ASColor::ctor(const FunctionCall& fn)
{
    if (fn.nargs != 1)
        return;
    ASObject* target = fn.arg(0).toObject();
    if (!target || !target->is(CLASS_CHARACTER))
        return;
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    fn.result->setObject(player ? new ASColor(player, static_cast<Character*>(target)) : nullptr);
}

void ASColor::getRGB(const FunctionCall& fn)
{
    Character* target = targetOf(fn);
    if (!target)
        return;
    const CxForm& cxForm = target->getCxForm();
    std::uint32_t rgb = multiplierByte(cxForm.m[0][0]) << 16 | multiplierByte(cxForm.m[1][0]) << 8
        | multiplierByte(cxForm.m[2][0]);
    fn.result->setNumber(double(rgb));
}

void ASColor::setRGB(const FunctionCall& fn)
{
    Character* target = targetOf(fn);
    if (!target || fn.nargs < 1)
        return;
    CxForm cxForm;
    ASColorTransform::setColorOffsets(&cxForm, fn.arg(0).toInt());
    target->setCxForm(cxForm);
}

void ASColor::getTransform(const FunctionCall& fn)
{
    Character* target = targetOf(fn);
    if (!target)
        return;
    const CxForm& cxForm = target->getCxForm();
    SmartPtr<ASObject> result(new ASObject(fn.env ? fn.env->getPlayer() : nullptr));
    for (int channel = 0; channel < 4; ++channel) {
        float byte = float(multiplierByte(cxForm.m[channel][0]));
        result->setMember(String(kChannelNames[channel][0]), ASValue(double(byte * kPercentPerByte)));
        result->setMember(String(kChannelNames[channel][1]), ASValue(double(byte)));
    }
    fn.result->setObject(result.get());
}

void ASColor::setTransform(const FunctionCall& fn)
{
    Character* target = targetOf(fn);
    ASObject* source = fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
    if (!target || !source)
        return;
    // Held while its members are read: a getter may drop the last other
    // reference.
    SmartPtr<ASObject> hold(source);
    CxForm cxForm;
    ASValue member;
    for (int channel = 0; channel < 4; ++channel) {
        if (source->getMember(-1, String(kChannelNames[channel][0]), &member))
            cxForm.m[channel][0] = finiteOrZero(float(member.toNumber()) * 0.01f);
        if (source->getMember(-1, String(kChannelNames[channel][1]), &member))
            cxForm.m[channel][1] = finiteOrZero(float(member.toNumber()));
    }
    target->setCxForm(cxForm);
}

} // namespace vantle
