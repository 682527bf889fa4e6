#include "records/PerformanceProfile.h"

#include "records/RecordReader.h"

namespace Structs {

namespace {

// The stored order after the name: 'v' a 16.16 value, 'i' an integer, 'f' a
// flag byte; each kind in its own numbering.
constexpr const char kLayout[] = "vvvfifffvifffffvfvffffiffffffffffffffiiiifffffffffffff";
static_assert(sizeof kLayout - 1 == PerformanceProfile::kValueCount + PerformanceProfile::kIntegerCount +
                                        PerformanceProfile::kFlagCount,
              "every option is read once");

} // namespace

bool PerformanceProfile::Read(RecordReader& in)
{
    PerformanceProfileHeader::Read(in);
    int value = 0;
    int integer = 0;
    int flag = 0;
    for (const char* kind = kLayout; *kind && !in.IsBad(); ++kind) {
        if (*kind == 'v' && value < kValueCount)
            values[value++] = in.ReadFixed();
        else if (*kind == 'i' && integer < kIntegerCount)
            integers[integer++] = in.ReadInt();
        else if (*kind == 'f' && flag < kFlagCount)
            flags[flag++] = in.ReadU8() != 0;
    }
    return !in.IsBad();
}

} // namespace Structs
