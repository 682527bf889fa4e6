// A million string look-ups by id in a loaded string table beside indexing a
// plain vector of the same texts (no pack or entry to resolve), and amounts
// formatted with digit groups by formatTAmount<int> beside snprintf("%d")
// (no digit groups). Both references do less than the cases: self-checks
// (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "resources/StringTable.h"
#include "support/LevelKit.h"

namespace {

constexpr std::int32_t kPacks = 4;
constexpr std::int32_t kEntries = 1000;
constexpr std::int32_t kLookups = 1000000;

struct LoadedTable
{
    LoadedTable()
    {
        std::vector<gametest::LanguagePack> packs(kPacks);
        for (std::int32_t p = 0; p < kPacks; ++p) {
            packs[static_cast<std::size_t>(p)].name = "Pack" + std::to_string(p);
            for (std::int32_t e = 0; e < kEntries; ++e)
                packs[static_cast<std::size_t>(p)].entries.push_back(
                    {"NAME_" + std::to_string(e), "Text of entry " + std::to_string(e)});
        }
        resources.SetNamed(1, "text_en_lang", gametest::BuildLanguageFile(packs));
        resources.Mount();
        table.LoadLanguage(StringTable::LANG_EN);
        for (std::int32_t p = 0; p < kPacks; ++p)
            for (std::int32_t e = 0; e < kEntries; ++e)
                texts.push_back(table.GetString(p << 16 | e));
        // Slots in a scattered but fixed order, and their string ids.
        for (std::int32_t i = 0; i < kLookups; ++i) {
            const auto slot = static_cast<std::int32_t>((static_cast<std::uint32_t>(i) * 2654435761u) %
                                                        static_cast<std::uint32_t>(kPacks * kEntries));
            order.push_back(slot);
            ids.push_back((slot / kEntries) << 16 | slot % kEntries);
        }
    }

    gametest::LevelResources resources;
    StringTable table;
    std::vector<const char*> texts;
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> ids;
};

LoadedTable& Loaded()
{
    static LoadedTable* loaded = new LoadedTable();
    return *loaded;
}

void GetStringById(benchmark::State& state)
{
    LoadedTable& loaded = Loaded();
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (std::int32_t id : loaded.ids)
            sum += reinterpret_cast<std::uintptr_t>(loaded.table.GetString(id));
        benchmark::DoNotOptimize(sum);
    }
}

// The same texts in one vector, indexed by the same slots.
void VectorIndex(benchmark::State& state)
{
    LoadedTable& loaded = Loaded();
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (std::int32_t slot : loaded.order)
            sum += reinterpret_cast<std::uintptr_t>(loaded.texts[static_cast<std::size_t>(slot)]);
        benchmark::DoNotOptimize(sum);
    }
}

// Amounts of every size: a step that wraps through the int range.
std::int32_t NextAmount(std::uint32_t& step)
{
    step += 7919u * 7919u;
    return static_cast<std::int32_t>(step >> 1);
}

void FormatAmount(benchmark::State& state)
{
    Loaded();
    std::uint32_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(formatTAmount<int>(NextAmount(step), false, true));
}

void SnprintfAmount(benchmark::State& state)
{
    char buffer[64];
    std::uint32_t step = 0;
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%d", NextAmount(step));
        benchmark::DoNotOptimize(buffer);
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Strings/GetString_by_id_1e6", GetStringById, "Strings/vector_index_1e6", nullptr,
                                benchmark::kMillisecond);
    benchsupport::Register("Strings/vector_index_1e6", VectorIndex, "", nullptr, benchmark::kMillisecond);
    benchsupport::RegisterCheck("Amounts/formatTAmount_int", FormatAmount, "Amounts/snprintf_d", nullptr,
                                benchmark::kNanosecond);
    benchsupport::Register("Amounts/snprintf_d", SnprintfAmount, "", nullptr, benchmark::kNanosecond);
    return true;
}();

} // namespace
