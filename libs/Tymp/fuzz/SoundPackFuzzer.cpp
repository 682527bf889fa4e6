// Sound packs: the bytes are the pack file, read through the audio file system
// from memory. Every query is asked of every index and of -1, the count and
// the count + 1; each event is asked for 100 sounds and reset; the banks and
// groups are registered with a fresh engine. Sounds and parameters handed out
// must lie inside the pack.
#include "tymp_engine.h"
#include "tymp_soundpack_xml.h"

#include "MemoryFiles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
// The trap ends the process at once, so a broken rule counts as a crash of this input. Unlike
// assert, it also works when NDEBUG is set.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Touches every byte of a text handed out, so a dangling one is reported.
void Touch(const char* text)
{
    // Null means there is no text and passes. Comparing the length gives the strlen result a use,
    // so the read is not dropped as dead code.
    if (text)
        Check(std::strlen(text) < (std::size_t(1) << 31));
}

void Custom(std::uint32_t count, void* params)
{
    // The pointer must be null exactly when the count is 0; otherwise it is read as an array of
    // count text pointers.
    Check((count == 0) == (params == nullptr));
    for (std::uint32_t i = 0; i < count; ++i)
        Touch(static_cast<char**>(params)[i]);
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("pack.xml", std::string(reinterpret_cast<const char*>(data), size));
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    {
        // The inner block ends the pack's life before DestroyTympEngine runs below.
        tymp::TympSoundPackXML pack;
        // Damaged text must still load; only an empty file may be refused, and the queries below
        // then run on that pack too.
        Check(pack.LoadXML("pack.xml") || size == 0);
        SoundPackInfo info;
        Check(pack.GetPackInfo(&info));
        Touch(info.gameName);
        Touch(info.console);
        Touch(info.descriptorVersion);

        const std::int32_t sounds = pack.GetSoundCount();
        // With 3 sounds this asks -1 to 4, of which 0, 1 and 2 are valid. With none it asks -1, 0
        // and 1, and each must be refused.
        for (std::int32_t i = -1; i <= sounds + 1; ++i) {
            const bool valid = i >= 0 && i < sounds;
            const char* label = nullptr;
            Check(pack.GetSoundLabel(i, &label) == valid);
            Touch(label);
            // Only some index is required, not i itself, so sounds that share a label pass.
            if (valid)
                Check(pack.GetSoundIndex(label) >= 0);
            DataSourceInfo source;
            // A valid index may be refused here, but an answer for an invalid one is an error.
            if (pack.GetDataSourceInfo(i, &source)) {
                Check(valid && source.soundIndex == i);
                // Group 0 is accepted even when the pack has no groups, where the range test alone
                // would fail.
                Check(source.group >= 0 && (source.group < pack.GetGroupCount() || source.group == 0));
                Touch(static_cast<const char*>(source.streamParams));
                Custom(source.customParamCount, source.customParams);
            }
            EmitterParams params;
            Check(pack.GetEmitterParams(i, &params) == valid);
            if (valid) {
                Touch(params.busName);
                Custom(params.customParamCount, params.customParams);
                Check(!std::isnan(params.gain) && !std::isnan(params.pitch) && !std::isnan(params.fadeOnStop));
            }
            // The range again goes one step past each end of the parameter list, and a refusal
            // must leave text null.
            for (std::int32_t n = -1; n <= std::int32_t(params.customParamCount) + 1; ++n) {
                const char* text = nullptr;
                if (pack.GetSoundCustomParam(i, n, &text))
                    Touch(text);
                else
                    Check(text == nullptr);
            }
        }

        const std::int32_t groups = pack.GetGroupCount();
        for (std::int32_t i = -1; i <= groups + 1; ++i) {
            GroupDesc group;
            Check(pack.GetGroupInfo(i, &group) == (i >= 0 && i < groups));
            if (i >= 0 && i < groups) {
                // The parent must be an index in range even for a top group, so -1 is not an
                // accepted way to say there is none.
                Check(group.parent >= 0 && group.parent < groups);
                Check(pack.GetGroupIndex(group.name) >= 0);
            }
        }
        const std::int32_t banks = pack.GetBankCount();
        for (std::int32_t i = -1; i <= banks + 1; ++i) {
            PriorityBankDesc bank;
            Check(pack.GetBankInfo(i, &bank) == (i >= 0 && i < banks));
            if (i >= 0 && i < banks) {
                // Banks keep the same parent rule as groups.
                Check(bank.parent >= 0 && bank.parent < banks);
                Check(pack.GetBankIndex(bank.name) >= 0);
            }
        }

        const std::int32_t events = pack.GetEventCount();
        for (std::int32_t i = -1; i <= events + 1; ++i) {
            EventInfo event;
            const bool valid = i >= 0 && i < events;
            Check(pack.GetEventInfo(i, &event) == valid);
            // An invalid event answers -1, which keeps it apart from a valid event with 0 sounds.
            Check(pack.GetEventSoundCount(i) == (valid ? event.soundCount : -1));
            if (valid) {
                Touch(event.label);
                Check(pack.GetEventIndex(event.label) >= 0);
                Custom(std::uint32_t(event.customParamCount), event.customParams);
            }
            for (std::int32_t n = -1; n <= (valid ? event.customParamCount : 0) + 1; ++n) {
                const char* text = nullptr;
                if (pack.GetEventCustomParam(i, n, &text))
                    Touch(text);
            }
            // The start value -2 fails the check, so a true answer that never sets sound is
            // caught. An answer of -1 is allowed along with true.
            for (int request = 0; request < 100; ++request) {
                std::int32_t sound = -2;
                if (pack.GetNextEventSound(i, &sound))
                    Check(sound >= -1 && sound < sounds);
            }
            Check(pack.ResetEvent(i) == valid);
            if (valid) {
                EmitterParams params;
                (void)pack.GetEmitterParamsByName(event.label, &params);
            }
        }

        (void)pack.RegisterPriorityBanks();
        (void)pack.RegisterGroups();
    }
    // The engine is destroyed after each input so that no registered bank or group reaches the
    // next one.
    tymp::TympEngine::DestroyTympEngine();
    (void)engine;
    return 0;
}
