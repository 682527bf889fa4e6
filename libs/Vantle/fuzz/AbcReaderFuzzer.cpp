// Version-3 code blocks are outside data: fuzz_abc_reader hands its input to
// the DoABC loader as the body of a tag, the tag's end bounding the reads,
// and the block is read and linked into a fresh player. The package names of
// the multinames of a block that was taken are resolved, and each of its
// classes is initialised and makes an instance (static initialisers and
// constructors run under a small budget).
#include "MallocLimit.h"
#include "support/CapturingHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/define_abc_loader.h"
#include "vantle/vantle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class BlockKeeper : public vantle::MovieDefinitionSub
{
public:
    explicit BlockKeeper(vantle::Player* player)
        : vantle::MovieDefinitionSub(player)
    {
    }
    void addAbc(const vantle::String&, vantle::abc_def* abc) override { block = abc; }
    vantle::SmartPtr<vantle::abc_def> block;
};

vantle_test::CapturingHost& host()
{
    static vantle_test::CapturingHost* h = [] {
        auto* made = new vantle_test::CapturingHost();
        vantle::PlayerInitParams params;
        params.hostInterface = made;
        vantle::init(&params);
        vantle::RunBudget::setLimit(100000);
        return made;
    }();
    return *h;
}

} // namespace

// Allocations of one input stay below 256 MiB.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vantle_test::addMallocLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    vantle_test::CapturingHost& h = host();
    // A long-form DoABC tag header, then the input as its body.
    std::vector<std::uint8_t> tag = {std::uint8_t((82 << 6) | 0x3F), std::uint8_t(82 >> 2), std::uint8_t(size),
        std::uint8_t(size >> 8), std::uint8_t(size >> 16), 0};
    tag.insert(tag.end(), data, data + size);
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<BlockKeeper> definition(new BlockKeeper(player.get()));
        vantle::File file(tag.data(), int(tag.size()));
        vantle::Stream in(&file, false);
        int type = in.openTag();
        vantle::define_abc_loader(&in, type, definition.get());
        in.closeTag();
        if (vantle::abc_def* abc = definition->block.get()) {
            for (std::int32_t i = 0; i < abc->m_multiname.size(); ++i)
                abc->getPackageName(i);
            for (std::int32_t i = 0; i < abc->m_instance.size(); ++i) {
                std::int32_t name = abc->m_instance[i].m_name;
                vantle::SmartPtr<vantle::ASObject> made(
                    abc->createObject(abc->getPackageName(name), abc->getNameText(name)));
            }
        }
    }
    h.lines.clear();
    return 0;
}
