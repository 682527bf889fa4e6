// The program-wide name tables beside the standard library: the standard
// member numbers of the 132 names and of 132 names that are none, beside a
// std::unordered_map<std::string, int>; the built-in members read by names in
// another case, beside a std::unordered_map keyed by lower-cased names; and
// 10,000 requests for permanent copies of names already interned, beside a
// std::unordered_set<std::string>; and 10,000 member names (90 % repeats)
// interned into a fresh permanent-string cache, beside a fresh
// std::unordered_map<std::string, std::string*> interning the same names. Our
// names are strings that keep their case-insensitive hash once computed, while
// the standard containers hash every name on every request: self-checks (both
// times, no ratio).
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/player/Player.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The constructor of the static object below starts the library during static initialisation,
// before the benchmark bodies run and use its strings and tables.
struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

// The standard names, then as many that are not standard.
std::vector<std::string> standardQueries()
{
    std::vector<std::string> names;
    for (int i = 0; i < vantle::getStandardMemberNameCount(); ++i)
        names.push_back(vantle::getStandardMemberName(i).c_str());
    // n is fixed before the loop because the loop appends to the vector it reads. With 132
    // standard names the list ends at 264 entries, the first half hits and the second half misses.
    for (int i = 0, n = int(names.size()); i < n; ++i)
        names.push_back(names[std::size_t(i)] + "Field");
    return names;
}

void BM_StandardMembers(benchmark::State& state)
{
    // The names are converted once, outside the timed loop, and the same String objects are looked
    // up on each pass, so a hash kept by a string can serve later passes.
    std::vector<vantle::String> names;
    for (const std::string& name : standardQueries())
        names.emplace_back(name.c_str());
    int sum = 0;
    for (auto _ : state) {
        for (const vantle::String& name : names)
            sum += vantle::getStandardMember(name);
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel("check=BM_StandardMembersMap");
}
BENCHMARK(BM_StandardMembers);

void BM_StandardMembersMap(benchmark::State& state)
{
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < vantle::getStandardMemberNameCount(); ++i) {
        const vantle::String& name = vantle::getStandardMemberName(i);
        // The stored number comes from getStandardMember itself, so for the standard names both
        // benchmarks add up the same values.
        map.emplace(name.c_str(), vantle::getStandardMember(name));
    }
    std::vector<std::string> names = standardQueries();
    int sum = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            // find is used because operator[] would insert the names that are not standard and
            // turn them into hits on the next pass. A miss adds -1.
            auto it = map.find(name);
            sum += it != map.end() ? it->second : -1;
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StandardMembersMap);

// kind is the index of the built-in table that holds the name; the same name may be queried under
// several kinds.
struct BuiltinQuery
{
    int kind;
    std::string name;
};

// Every built-in member, its name written in upper case.
std::vector<BuiltinQuery> builtinQueries()
{
    std::vector<BuiltinQuery> queries;
    for (int kind = 0; kind < vantle::BUILTIN_TABLE_COUNT; ++kind) {
        const vantle::BuiltinTable* table = vantle::getBuiltinTable(kind);
        for (auto it = table->begin(); it != table->end(); ++it) {
            // Works on a copy of the key, since the table's own key must keep its spelling. The
            // cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF.
            std::string name = it.key().c_str();
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            queries.push_back(BuiltinQuery{kind, name});
        }
    }
    return queries;
}

void BM_BuiltinMembers(benchmark::State& state)
{
    // The same queries with the name as a player String, converted before timing so that the loop
    // measures the lookup and not the construction.
    struct Query
    {
        int kind;
        vantle::String name;
    };
    std::vector<Query> queries;
    for (const BuiltinQuery& q : builtinQueries())
        queries.push_back(Query{q.kind, vantle::String(q.name.c_str())});
    int found = 0;
    for (auto _ : state) {
        for (const Query& q : queries) {
            // A fresh value for each lookup, so no result carries over from the previous name.
            vantle::ASValue out;
            found += vantle::getBuiltinMember(q.kind, q.name, &out);
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetLabel("check=BM_BuiltinMembersLowerMap");
}
BENCHMARK(BM_BuiltinMembers);

void BM_BuiltinMembersLowerMap(benchmark::State& state)
{
    std::vector<BuiltinQuery> queries = builtinQueries();
    // One map per table keeps equal names of different kinds apart. The mapped number is never
    // read; the timed loop asks only whether the key is there.
    std::unordered_map<std::string, int> maps[vantle::BUILTIN_TABLE_COUNT];
    for (const BuiltinQuery& q : queries) {
        std::string lower = q.name;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        maps[q.kind].emplace(lower, q.kind);
    }
    int found = 0;
    // Declared outside the loop so that its buffer is reused. Folding the name to lower case is
    // deliberately inside the timed loop, as this map can only match keys in that form.
    std::string lower;
    for (auto _ : state) {
        for (const BuiltinQuery& q : queries) {
            lower = q.name;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            found += maps[q.kind].count(lower) != 0;
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_BuiltinMembersLowerMap);

constexpr int kRequests = 10000;
// With 10,000 requests each distinct name is asked for 20 times per pass.
constexpr int kDistinct = 500;

std::vector<std::string> repeatedNames()
{
    std::vector<std::string> names;
    // The names come round in order: request 499 is memberName499 and request 500 is memberName0
    // again.
    for (int i = 0; i < kRequests; ++i)
        names.push_back("memberName" + std::to_string(i % kDistinct));
    return names;
}

void BM_PermanentStrings(benchmark::State& state)
{
    // The player lives through all iterations, so the first pass interns the 500 names and later
    // passes find them there.
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    std::vector<vantle::String> names;
    for (const std::string& name : repeatedNames())
        names.emplace_back(name.c_str());
    const vantle::String* last = nullptr;
    for (auto _ : state) {
        for (const vantle::String& name : names)
            last = player->getPermanentString(name);
    }
    benchmark::DoNotOptimize(last);
    state.SetLabel("check=BM_PermanentStringsSet");
}
BENCHMARK(BM_PermanentStrings);

void BM_PermanentStringsSet(benchmark::State& state)
{
    std::unordered_set<std::string> set;
    std::vector<std::string> names = repeatedNames();
    const std::string* last = nullptr;
    for (auto _ : state) {
        // insert returns the existing element when the name is already present, so repeats add
        // nothing. The address stays valid because rehashing an unordered_set does not move its
        // elements.
        for (const std::string& name : names)
            last = &*set.insert(name).first;
    }
    benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_PermanentStringsSet);

// One name in ten is new: 1,000 distinct names over 10,000 requests.
std::vector<std::string> memberNames()
{
    std::vector<std::string> names;
    // 7919 shares no factor with 1,000, so each run of 1,000 requests names every number once in
    // scattered order: 0, 919, 838, 757 and so on. The first 1,000 requests are therefore new and
    // the other 9,000 repeats. The largest product, 9,999 x 7,919 = 79,182,081, fits in an int.
    for (int i = 0; i < kRequests; ++i)
        names.push_back("member_" + std::to_string((i * 7919) % (kRequests / 10)));
    return names;
}

void BM_PermanentStringsFresh(benchmark::State& state)
{
    // These strings outlive the caches, so only the cache starts afresh in an iteration, not the
    // names.
    std::vector<vantle::String> names;
    for (const std::string& name : memberNames())
        names.emplace_back(name.c_str());
    const vantle::String* last = nullptr;
    for (auto _ : state) {
        // Building and destroying the cache are both part of the timed work, as they are for the
        // map in BM_PermanentStringsFreshMap.
        vantle::PermanentStringCache cache;
        for (const vantle::String& name : names)
            last = cache.get(name);
        // Placed inside the iteration because last may point into the cache, which is destroyed at
        // the end of it.
        benchmark::DoNotOptimize(last);
    }
    state.SetLabel("check=BM_PermanentStringsFreshMap");
}
BENCHMARK(BM_PermanentStringsFresh);

void BM_PermanentStringsFreshMap(benchmark::State& state)
{
    std::vector<std::string> names = memberNames();
    const std::string* last = nullptr;
    for (auto _ : state) {
        std::unordered_map<std::string, std::string*> map;
        for (const std::string& name : names) {
            // operator[] adds a null pointer for a new name, so the null test tells a first
            // request from a repeat with a single lookup. The reference lets the new string be
            // stored without searching again.
            std::string*& interned = map[name];
            if (!interned)
                interned = new std::string(name);
            last = interned;
        }
        benchmark::DoNotOptimize(last);
        // The map holds plain pointers and does not free the strings, so they are deleted here,
        // after the last use of last and before the map goes away.
        for (auto& entry : map)
            delete entry.second;
    }
}
BENCHMARK(BM_PermanentStringsFreshMap);

} // namespace
