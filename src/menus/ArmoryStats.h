#pragma once

#include <cstdint>

class NativeCall;
namespace Structs {
class MPAttachment;
}
namespace vantle {
class ASArray;
class ASObject;
}

// What the 3D armory's weapon and attachment objects share: the six stat
// bars ("dmg" to "portability"), the stealth rating's text and the entries
// of an "effects" list ({"num", "str"}). Stats come from the viewer as its
// eight numbers: damage, rate of fire, range, accuracy, handling,
// portability, stealth, fire-rate text. Main thread only.
class ArmoryStats
{
public:
    static constexpr std::int32_t kBars = 6;
    static constexpr std::int32_t kStealth = 6;
    static constexpr std::int32_t kFireRateText = 7;

    // Stealth 3 or less, 4 to 7, and 8 or more.
    static constexpr std::int32_t kStealthLowText = 0x2054a;
    static constexpr std::int32_t kStealthMediumText = 0x2054b;
    static constexpr std::int32_t kStealthHighText = 0x2054c;
    static std::int32_t GetStealthTextId(std::int32_t stealth);
    // That text, localised ("" without the string table).
    static const char* GetStealthText(std::int32_t stealth);

    // The bars of stats as the members "dmg", "rof", "range", "accuracy",
    // "handling" and "portability", in this order.
    static void SetBars(vantle::ASObject& object, const std::int32_t stats[kBars]);
    // A bar's name in an effects entry: "damage", "ROF", "range",
    // "accuracy", "handling", "portability"; null outside 0 to 5.
    static const char* GetEffectName(std::int32_t bar);
    // The record's modifiers of the six bars, in bar order.
    static void GetModifiers(const Structs::MPAttachment& record, std::int32_t out[kBars]);
    // {"num": num, "str": str} appended to effects.
    static void AppendEffect(const NativeCall& call, vantle::ASArray& effects, double num, const char* str);
};
