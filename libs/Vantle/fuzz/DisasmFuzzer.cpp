// The listings read code from movies: fuzz_disasm hands its input (after a
// first byte that chooses) to the version-3 listing and the debug-line search
// over a small code block, or walks it as version-2 actions through the
// action lister. Listings go to standard output, which the run discards.
#include "AbcTagLoad.h"
#include "Avm2FuzzBlock.h"
#include "MallocLimit.h"
#include "support/CapturingHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/inst_info_avm2.h"
#include "vantle/script/logDisasm.h"
#include "vantle/vantle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Listing
{
    vantle_test::CapturingHost host;
    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<vantle_test::AbcDefinition> definition;
    vantle::abc_def* abc = nullptr;
};

Listing& listing()
{
    static Listing* made = [] {
        auto* l = new Listing();
        vantle::PlayerInitParams params;
        params.hostInterface = &l->host;
        vantle::init(&params);
        l->player = new vantle::Player();
        l->player->setAS3(true);
        l->definition = new vantle_test::AbcDefinition(l->player.get());
        const std::uint32_t handler[4] = {0, 0, 0, 0};
        vantle_test::Avm2FuzzBlock block(vantle_test::Bytes{0x47}, handler);
        l->abc = vantle_test::loadAbcTag(*l->definition, block.b.build());
        return l;
    }();
    return *made;
}

} // namespace

// Allocations of one input stay below 256 MiB; the listings' standard output
// is discarded.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vantle_test::addMallocLimit(argc, argv);
    if (!std::freopen("/dev/null", "w", stdout))
        std::fprintf(stderr, "fuzz_disasm: the listings stay on standard output\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    Listing& l = listing();
    const std::uint8_t* bytes = data + 1;
    std::int32_t length = std::int32_t(size - 1);
    if ((data[0] & 1) == 0) {
        vantle::array<std::uint8_t> code;
        code.resize(length);
        for (std::int32_t i = 0; i < length; ++i)
            code[i] = bytes[i];
        vantle::logDisasmAvm2(code, l.abc);
        vantle::String file;
        int line = 0;
        vantle::findAvm2DebugLine(code, l.abc, file, line);
    } else {
        // One action after another, each given only what is left.
        std::int32_t pos = 0;
        while (pos < length) {
            vantle::logDisasm(bytes + pos, length - pos);
            std::int32_t step = 1;
            if (bytes[pos] >= 0x80)
                step = length - pos >= 3 ? 3 + (bytes[pos + 1] | bytes[pos + 2] << 8) : length - pos;
            pos += step;
        }
    }
    l.host.lines.clear();
    return 0;
}
