// The campaign checkpoint file's name and header.
#include "world/World.h"

#include <cstdio>

#include "brum/Fs.h"
#include "resources/DataStream.h"

const char* World::GetCheckPointFileName()
{
    // Built at each call: the home folder is the framework's current one.
    static char name[brum::Fs::kPathBufferSize];
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    std::snprintf(name, sizeof name, "%s/CheckPoint.bin", home != nullptr ? home : ".");
    return name;
}

bool World::ReadCheckPointHeader(DataStream& stream, std::int32_t* first, std::int32_t* chapter, std::int32_t* map,
                                 std::int32_t* difficulty, std::int32_t* fifth)
{
    constexpr std::int32_t kHeaderBytes = 5 * 4;
    if (stream.GetSize() - stream.Tell() < kHeaderBytes)
        return false;
    for (std::int32_t* out : {first, chapter, map, difficulty, fifth}) {
        const std::int32_t value = stream.ReadInt();
        if (out != nullptr)
            *out = value;
    }
    return true;
}
