// Version-3 code is outside data: fuzz_avm2 reads a code block (the input
// itself when its first byte is even; otherwise a fixed block around one
// method whose handler and code the input gives), links it into a fresh
// player, runs its entry script on a new root sprite, initialises every class
// and calls every method with zero to two arguments, all under one budget of
// 100,000 steps and a call depth of 64.
#include "AbcTagLoad.h"
#include "Avm2FuzzBlock.h"
#include "MallocLimit.h"
#include "support/CapturingHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/call_method.h"
#include "vantle/vantle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Methods called per input; the budget bounds what they do.
constexpr std::int32_t kMaxMethods = 64;

// One host serves the whole run: it is made on the first call and never freed, so the pointer
// handed to vantle::init stays valid for every later input.
vantle_test::CapturingHost& host()
{
    // The initialiser of a function-local static runs once, so init and both limits are set before
    // the first player is made and are not repeated per input.
    static vantle_test::CapturingHost* h = [] {
        auto* made = new vantle_test::CapturingHost();
        vantle::PlayerInitParams params;
        params.hostInterface = made;
        vantle::init(&params);
        vantle::RunBudget::setLimit(100000);
        vantle::CallDepth::setLimit(64);
        return made;
    }();
    return *h;
}

// Gives the bytes to load as a code block. Empty input gives an empty vector, which also keeps
// data[0] from being read when there is no first byte.
std::vector<std::uint8_t> blockOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    // The choosing byte is dropped and the rest is passed on unchanged, so a block file becomes an
    // input by putting one even byte in front of it.
    if ((data[0] & 1) == 0)
        return std::vector<std::uint8_t>(data + 1, data + size);
    std::uint32_t handler[4] = {0, 0, 0, 0};
    std::size_t at = 1;
    // Each handler field takes one byte, so it ranges from 0 to 255, and fields past the end of
    // the input become 0. For the input 01 05 the handler is {5, 0, 0, 0} and the method's code is
    // empty. Since at stops at size, data + at below stays a valid start for the remaining range.
    for (std::uint32_t& field : handler)
        field = at < size ? data[at++] : 0;
    vantle_test::Avm2FuzzBlock block(vantle_test::Bytes(data + at, data + size), handler);
    return block.b.build();
}

// Expects receivers to hold at least one value, because its size is the divisor that picks the
// receiver of each call.
void callMethods(vantle::Player* player, vantle::abc_def* abc, const std::vector<vantle::ASValue>& receivers)
{
    std::int32_t count = abc->m_method.size() < kMaxMethods ? abc->m_method.size() : kMaxMethods;
    // The budget is checked again before each method, so once it is spent the remaining methods
    // are skipped.
    for (std::int32_t i = 0; i < count && !vantle::RunBudget::isSpent(); ++i) {
        vantle::AS3Function* method = abc->m_method[i].get();
        if (!method)
            continue;
        vantle::ASValue function;
        function.setObject(method);
        // Each call gets its own environment, so nothing a method leaves on the stack reaches the
        // next call. The string is pushed before the number: for n = 2 the stack holds "x" and
        // then 2 on top, where getTopIndex points.
        for (std::int32_t n = 0; n <= 2; ++n) {
            vantle::ASEnvironment env(player);
            if (n == 2)
                env.push(vantle::ASValue("x"));
            if (n >= 1)
                env.push(vantle::ASValue(n));
            // Adding n shifts the receiver between the three calls of one method. With four
            // receivers, method 3 is called on receivers 3, 0 and 1.
            const vantle::ASValue& self = receivers[std::size_t(i + n) % receivers.size()];
            vantle::call_method(function, &env, self, n, env.getTopIndex(), "fuzz");
        }
    }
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
    if (size > (1u << 18))
        return 0;
    vantle_test::CapturingHost& h = host();
    std::vector<std::uint8_t> block = blockOf(data, size);
    {
        // The inner scope ends before the host's lines are cleared, so whatever is logged while
        // the player and its objects are torn down is cleared too.
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        player->setAS3(true);
        vantle::SmartPtr<vantle_test::AbcDefinition> definition(new vantle_test::AbcDefinition(player.get()));
        vantle_test::loadAbcTag(*definition, block);
        // A block that did not load leaves this null and the input ends here. Otherwise the smart
        // pointer holds a reference of its own while scripts run.
        if (vantle::SmartPtr<vantle::abc_def> abc = definition->block) {
            vantle::RunBudget budget;
            vantle::SmartPtr<vantle::Character> root(
                player->createSpriteInstance(definition.get(), nullptr, nullptr, -1));
            abc->runEntryScript(root.get());
            // The root fills the first slot, so the list is never empty when callMethods divides
            // by its size.
            std::vector<vantle::ASValue> receivers(1);
            receivers[0].setObject(root.get());
            vantle::AS3Engine& engine = player->getAS3Engine();
            for (std::int32_t i = 0; i < abc->m_instance.size() && !vantle::RunBudget::isSpent(); ++i) {
                std::int32_t name = abc->m_instance[i].m_name;
                vantle::String package = abc->getPackageName(name);
                vantle::ASClass* cls = engine.findClass(package, abc->getNameText(name), true);
                vantle::SmartPtr<vantle::ASObject> made(abc->createObject(package, abc->getNameText(name)));
                // The cap of 8 limits only the receivers: later classes are still looked up and
                // instantiated. If each class yields both a class object and an instance, the
                // fourth class fills the last slot and its instance is left out.
                if (cls && receivers.size() < 8) {
                    receivers.emplace_back();
                    receivers.back().setObject(cls);
                }
                if (made && receivers.size() < 8) {
                    receivers.emplace_back();
                    receivers.back().setObject(made.get());
                }
            }
            callMethods(player.get(), abc.get(), receivers);
            // The kind check has to come first, because root is held as a plain Character and
            // static_cast verifies nothing itself.
            if (root && root->is(vantle::CLASS_SPRITE_INSTANCE))
                static_cast<vantle::SpriteInstance*>(root.get())->clearDisplayList();
        }
    }
    h.lines.clear();
    return 0;
}
