// Writes sound packs as the starting corpus of the sound-table fuzz target:
// the audio library's packs of every element and of odd sizes, and a pack of
// the game's shape (kinds, reverb and script switches, delays with spreads,
// cooldowns, chances and histories in the custom parameters).

#include <string>
#include <vector>

#include "SoundPackTexts.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::vector<std::string> packs = soundpack::SmallPacks();
    packs.push_back(soundpack::kFullPack);
    packs.push_back(R"(<soundpack><groups size="2"><group name="master"/><group name="sfx" parent="master"/></groups>
<sounds size="4">
<sound label="a" filename="100" format="pcm" group="sfx" maxdistance="99999" customparam="0,1,0"/>
<sound label="b" filename="101" format="ogg" loadingflags="load and decode" customparam="3,0,1"/>
<sound label="c" filename="x" format="vud" maxdistance="-4" customparam="1"/>
<sound label="d" filename="103" customparam=""/>
</sounds>
<events size="3">
<event label="e0" type="random" value="b a c d" params="200;300" customparam="1000-1500,200,80"/>
<event label="e1" type="playlist" value="c" params="1;0" cooldowntype="plays" cooldownvalue="2.5" customparam="-300,,250"/>
<event label="e2" type="pl_random" value="" customparam="800"/>
</events></soundpack>
)");
    bool ok = true;
    for (std::size_t i = 0; i < packs.size(); ++i)
        ok &= gametest::WriteSeedFile(folder, "pack" + std::to_string(i), static_cast<const void*>(packs[i].data()), packs[i].size());
    return ok ? 0 : 1;
}
