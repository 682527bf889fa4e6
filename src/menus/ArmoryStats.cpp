/*
 * Turns weapon and attachment numbers into the members, texts and effect entries that the armory's
 * script objects carry. The two name tables, GetModifiers and the callers' stat arrays are tied
 * together by one bar order, 0 damage to 5 portability, so a change of order has to be made in all
 * of them.
 */
#include "menus/ArmoryStats.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "progression/MPAttachment.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"

namespace {

constexpr const char* kBarMembers[ArmoryStats::kBars] = {"dmg", "rof", "range", "accuracy", "handling",
                                                         "portability"};
// These differ from the member names: bar 0 is "dmg" on a stats object but "damage" in an effects
// entry.
constexpr const char* kEffectNames[ArmoryStats::kBars] = {"damage",   "ROF",      "range",
                                                          "accuracy", "handling", "portability"};

} // namespace

std::int32_t ArmoryStats::GetStealthTextId(std::int32_t stealth)
{
    // Negative ratings count as low too.
    if (stealth <= 3)
        return kStealthLowText;
    return stealth <= 7 ? kStealthMediumText : kStealthHighText;
}

const char* ArmoryStats::GetStealthText(std::int32_t stealth)
{
    return menuanswer::Localised(GetStealthTextId(stealth));
}

void ArmoryStats::SetBars(vantle::ASObject& object, const std::int32_t stats[kBars])
{
    // Only the first six numbers are read, so the viewer's longer stat array can be passed as it
    // is.
    for (std::int32_t bar = 0; bar < kBars; ++bar)
        object.setMember(vantle::String(kBarMembers[bar]), menuanswer::Number(stats[bar]));
}

const char* ArmoryStats::GetEffectName(std::int32_t bar)
{
    return bar >= 0 && bar < kBars ? kEffectNames[bar] : nullptr;
}

void ArmoryStats::GetModifiers(const Structs::MPAttachment& record, std::int32_t out[kBars])
{
    out[0] = record.damage;
    out[1] = record.rateOfFire;
    out[2] = record.range;
    out[3] = record.accuracy;
    out[4] = record.handling;
    out[5] = record.portability;
}

void ArmoryStats::AppendEffect(const NativeCall& call, vantle::ASArray& effects, double num, const char* str)
{
    vantle::ASObject* entry = call.NewObject();
    // The value takes the new object before anything else happens, so the entry has a holder until
    // the list gets it.
    const vantle::ASValue held = menuanswer::Object(entry);
    entry->setMember(vantle::String("num"), menuanswer::Number(num));
    entry->setMember(vantle::String("str"), menuanswer::Text(str));
    effects.pushBack(held);
}
