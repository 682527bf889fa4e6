// Shapes come from movies: fuzz_meshset_build turns its input into a shape
// (styles, paths with start points and edges whose floats may be NaN,
// infinite or huge, sub-shape flags; the layout is MeshSetFuzzInput.h) and
// builds its mesh set with the tolerance and canvas flags of the input.
#include "MeshSetFuzzInput.h"

#include "support/MemoryFileHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/Player.h"
#include "vantle/render/tessellator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantle_test::MemoryFileHost& host = vantle_test::installedFuzzHost();
    {
        static vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::ShapeCharacterDef> shape(new vantle::ShapeCharacterDef(player.get()));
        int flags = 0;
        float tolerance = 1.0f;
        if (!vantle_test::MeshSetFuzzReader(data, size).read(*shape, flags, tolerance))
            return 0;
        vantle::setTessellatorFlagA(flags & 1);
        vantle::setTessellatorFlagB(flags >> 1);
        vantle::MeshSet set(tolerance);
        vantle::MeshSet::build(&set, shape.get(), tolerance);
        vantle::setTessellatorFlagA(0);
        vantle::setTessellatorFlagB(0);
    }
    host.lines.clear();
    return 0;
}
