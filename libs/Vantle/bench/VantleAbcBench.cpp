// Reading and linking a version-3 code block (2,000 methods, 200 classes of
// ten traits each, written by the ABC builder) through the DoABC loader,
// beside a bare pass that decodes the same bytes' variable-length integers
// into a std::vector. The bare pass builds and links nothing, so it is a
// self-check (both times, no ratio).
#include "support/AbcBuilder.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/define_abc_loader.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

using vantle_test::AbcBuilder;
using vantle_test::AbcClass;
using vantle_test::AbcTrait;
using vantle_test::Bytes;

class Keeper : public vantle::MovieDefinitionSub
{
public:
    explicit Keeper(vantle::Player* player)
        : vantle::MovieDefinitionSub(player)
    {
    }
    void addAbc(const vantle::String&, vantle::abc_def* abc) override { block = abc; }
    vantle::SmartPtr<vantle::abc_def> block;
};

// A DoABC tag (long header) of 200 classes: each with an initialiser pair,
// six instance slots and methods and four static traits; 2,000 methods.
const Bytes& blockTag()
{
    static const Bytes tag = [] {
        AbcBuilder b;
        std::uint32_t intType = b.qname("", "int");
        std::uint32_t methods = 0;
        for (int c = 0; c < 200; ++c) {
            AbcClass cls;
            cls.name = b.qname("bench.pkg", "Class" + std::to_string(c));
            cls.superName = c > 0 ? b.qname("bench.pkg", "Class" + std::to_string(c - 1)) : 0;
            cls.iinit = b.method();
            cls.cinit = b.method();
            methods += 2;
            for (int t = 0; t < 6; ++t) {
                std::string name = "member" + std::to_string(t);
                if (t % 2 == 0) {
                    cls.instanceTraits.push_back(AbcTrait::slot(b.qname("", name), 0, intType));
                } else {
                    cls.instanceTraits.push_back(AbcTrait::method(b.qname("", name), b.method()));
                    ++methods;
                }
            }
            for (int t = 0; t < 4; ++t) {
                std::string name = "static" + std::to_string(t);
                if (t < 2) {
                    cls.classTraits.push_back(AbcTrait::slot(b.qname("", name), std::uint32_t(t + 1), intType));
                } else {
                    cls.classTraits.push_back(AbcTrait::method(b.qname("", name), b.method()));
                    ++methods;
                }
            }
            b.addClass(cls);
        }
        while (methods < 2000) {
            b.method();
            ++methods;
        }
        std::uint32_t script = b.method();
        b.script(script);
        for (std::uint32_t m = 0; m <= script; ++m)
            b.body(m);
        Bytes body = b.doAbcBody("bench");
        Bytes out = {std::uint8_t((82 << 6) | 0x3F), std::uint8_t(82 >> 2)};
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(body.size() >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }();
    return tag;
}

void BM_ReadAndLinkBlock(benchmark::State& state)
{
    const Bytes& tag = blockTag();
    for (auto _ : state) {
        // A fresh player each time (not timed), so that every class is new.
        state.PauseTiming();
        vantle::SmartPtr<vantle::Player> player(new vantle::Player(nullptr));
        vantle::SmartPtr<Keeper> definition(new Keeper(player.get()));
        state.ResumeTiming();
        vantle::File file(tag.data(), int(tag.size()));
        vantle::Stream in(&file, false);
        int type = in.openTag();
        vantle::define_abc_loader(&in, type, definition.get());
        in.closeTag();
        benchmark::DoNotOptimize(definition->block.get());
        state.PauseTiming();
        definition = nullptr;
        player = nullptr;
        state.ResumeTiming();
    }
    state.SetLabel("check=BM_DecodeIntegers");
}
BENCHMARK(BM_ReadAndLinkBlock)->Unit(benchmark::kMillisecond);

// The same bytes as a stream of variable-length integers into a vector.
void BM_DecodeIntegers(benchmark::State& state)
{
    const Bytes& tag = blockTag();
    for (auto _ : state) {
        std::vector<std::uint32_t> values;
        std::size_t at = 6;
        while (at < tag.size()) {
            std::uint32_t value = 0;
            for (int shift = 0; shift < 35 && at < tag.size(); shift += 7) {
                std::uint8_t byte = tag[at++];
                value |= std::uint32_t(byte & 0x7F) << shift;
                if (!(byte & 0x80))
                    break;
            }
            values.push_back(value);
        }
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_DecodeIntegers)->Unit(benchmark::kMillisecond);

} // namespace
