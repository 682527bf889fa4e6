/*
 * Connects the keywords of the debug page to the game settings and the bloom effect. Both natives
 * look their keyword up in kSwitches through Find; NativeSetDebug then runs the entry's setter,
 * NativeIsActiveDebug its shown function. The two are independent: where shown answers a constant,
 * setting the switch does not change what the page is told.
 */
#include "menus/DebugNatives.h"

#include "graphics/PostEffects.h"
#include "menus/NativeCall.h"
#include "settings/GameSettings.h"

#include <cstring>

namespace {

// What a switch does and how the page shows it: the settings flag it sets
// (none for the switches without a flag of their own), or a setter; and the
// fixed answer of the page, unless the switch reports its state.
struct DebugSwitch
{
    const char* keyword;
    // Null for a switch that changes nothing when set, so it must be tested before the call. The
    // shown function is called without such a test, so each entry has to supply one.
    void (*set)(GameSettings& settings, bool on);
    bool (*shown)(const GameSettings& settings);
};

bool Bloom()
{
    const PostEffects* effects = PostEffects::s_instance;
    return effects != nullptr && effects->IsEffectRunning(PostEffects::k_bloom);
}

// Leaves the settings untouched, because the effect is held by PostEffects; without an instance
// the request is dropped.
void SetBloom(GameSettings&, bool on)
{
    PostEffects* effects = PostEffects::s_instance;
    if (effects == nullptr)
        return;
    if (on)
        effects->AddEffect(PostEffects::k_bloom, 2);
    else
        effects->RemoveEffect(PostEffects::k_bloom);
}

const DebugSwitch kSwitches[] = {
    {"GodMode", [](GameSettings& s, bool on) { s.SetGodMode(on); }, [](const GameSettings&) { return false; }},
    {"Dismemberment", nullptr, [](const GameSettings&) { return true; }},
    {"ShowFps", [](GameSettings& s, bool on) { s.showFps = on; }, [](const GameSettings&) { return false; }},
    {"BloomEffect", SetBloom, [](const GameSettings&) { return Bloom(); }},
    {"DebugInfo", [](GameSettings& s, bool on) { s.SetDebugInfo(on); }, [](const GameSettings&) { return false; }},
    {"VisualDebug", nullptr, [](const GameSettings&) { return false; }},
    {"Alpha01", [](GameSettings& s, bool on) { s.alphaDebug = on; }, [](const GameSettings&) { return false; }},
    {"UnlockAll", [](GameSettings& s, bool on) { s.unlockAll = on; }, [](const GameSettings&) { return false; }},
    {"AllLevels", [](GameSettings& s, bool on) { s.allLevels = on; }, [](const GameSettings&) { return false; }},
    {"HUDvisibility", [](GameSettings& s, bool on) { s.hudVisible = on; }, [](const GameSettings&) { return true; }},
    {"StatsX50", [](GameSettings& s, bool on) { s.m_statsX50 = on; },
     [](const GameSettings& s) { return s.m_statsX50; }},
};

const DebugSwitch* Find(const char* keyword)
{
    // The comparison is case-sensitive, so "godmode" finds nothing. The result points into the
    // static table and stays valid.
    for (const DebugSwitch& entry : kSwitches)
        if (std::strcmp(entry.keyword, keyword) == 0)
            return &entry;
    return nullptr;
}

} // namespace

void NativeSetDebug(const vantle::FunctionCall& fn)
{
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    const NativeCall call(fn);
    const DebugSwitch* entry = Find(call.Text(0));
    if (entry != nullptr && entry->set != nullptr)
        entry->set(*settings, call.Bool(1));
    settings->Save();
}

void NativeIsActiveDebug(const vantle::FunctionCall& fn)
{
    const GameSettings* settings = GameSettings::GetInstance();
    const NativeCall call(fn);
    const DebugSwitch* entry = Find(call.Text(0));
    // Without settings there is no answer even for switches with a constant one, because shown
    // takes the settings by reference.
    if (settings != nullptr && entry != nullptr)
        call.ReturnBool(entry->shown(*settings));
}
