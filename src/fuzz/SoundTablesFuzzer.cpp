// Reads arbitrary bytes as the sound pack and fills the sound manager's
// sound and event tables from it, as start-up does. Whatever the pack holds,
// every event keeps at most its pack's members, each a sound of the pack, a
// history below its count and a chance from 0 to 100.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MemoryFiles.h"
#include "sound/SoundManagerTymp.h"
#include "tymp_soundpack_xml.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("pack.xml", std::string(reinterpret_cast<const char*>(data), size));
    tymp::TympSoundPackXML pack;
    pack.LoadXML("pack.xml");
    const std::int32_t soundCount = pack.GetSoundCount();
    Check(soundCount >= 0);
    std::vector<SoundManagerTymp::SoundRecord> sounds(static_cast<std::size_t>(soundCount));
    for (std::int32_t i = 0; i < soundCount; ++i)
        SoundManagerTymp::ReadSoundRecord(pack, i, sounds[static_cast<std::size_t>(i)]);
    for (bool fullVariety : {false, true}) {
        for (std::int32_t e = 0; e < pack.GetEventCount(); ++e) {
            SoundManagerTymp::EventRecord event;
            SoundManagerTymp::ReadEventRecord(pack, e, sounds, fullVariety, event);
            const std::int32_t packCount = pack.GetEventSoundCount(e);
            Check(event.count >= 0 && event.count <= (packCount > 0 ? packCount : 0));
            Check((event.count == 0) == (event.members == nullptr));
            Check(event.history >= 0 && (event.count == 0 || event.history < event.count));
            Check(event.chance >= 0 && event.chance <= 100);
            for (std::int32_t m = 0; m < event.count; ++m)
                Check(event.members[m] >= 0 && event.members[m] < soundCount);
            delete[] event.members;
        }
    }
    return 0;
}
