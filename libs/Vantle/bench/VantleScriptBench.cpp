// Script member access and native calls beside what plain C++ does for the
// same work: 16 members of a plain object written and read by mixed-case
// names beside a std::unordered_map with ASCII case folding whose keys, like
// the player's strings, carry their folded hash computed once beforehand (a
// ratio), and
// one native call through call_method beside a direct call through a function
// pointer, which passes no script arguments or result (a self-check: both
// times, no ratio).
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/call_method.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMembers = 16;

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

// The names as scripts would spell them, each written in one case and read
// in another.
struct MemberNames
{
    std::vector<std::string> written;
    std::vector<std::string> read;
    MemberNames()
    {
        for (int i = 0; i < kMembers; ++i) {
            std::string name = "memberName" + std::to_string(i);
            written.push_back(name);
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            read.push_back(name);
        }
    }
};
const MemberNames& names()
{
    static const MemberNames n;
    return n;
}

void BM_ObjectMembers(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::ASObject> object(new vantle::ASObject(player));
    std::vector<vantle::String> written;
    std::vector<vantle::String> read;
    for (int i = 0; i < kMembers; ++i) {
        written.emplace_back(names().written[i].c_str());
        read.emplace_back(names().read[i].c_str());
    }
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMembers; ++i) {
            vantle::ASValue value;
            value.setNumber(i);
            object->setMember(written[i], value);
        }
        for (int i = 0; i < kMembers; ++i) {
            vantle::ASValue out;
            object->getMember(-1, read[i], &out);
            sum += out.toNumber();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel("peer=BM_FoldedMapMembers");
}
BENCHMARK(BM_ObjectMembers);

// A name with its case-folded hash, computed once when the name is made, as
// the player's strings keep theirs: neither side hashes at a lookup.
struct FoldedName
{
    explicit FoldedName(const std::string& text) : text(text), hash(5381)
    {
        for (char c : text)
            hash = hash * 33 ^ std::size_t(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string text;
    std::size_t hash;
};
struct FoldedHash
{
    std::size_t operator()(const FoldedName& name) const { return name.hash; }
};
struct FoldedEqual
{
    bool operator()(const FoldedName& a, const FoldedName& b) const
    {
        if (a.hash != b.hash || a.text.size() != b.text.size())
            return false;
        for (std::size_t i = 0; i < a.text.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a.text[i])) != std::tolower(static_cast<unsigned char>(b.text[i])))
                return false;
        }
        return true;
    }
};

void BM_FoldedMapMembers(benchmark::State& state)
{
    std::unordered_map<FoldedName, double, FoldedHash, FoldedEqual> map;
    std::vector<FoldedName> written;
    std::vector<FoldedName> read;
    for (int i = 0; i < kMembers; ++i) {
        written.emplace_back(names().written[i]);
        read.emplace_back(names().read[i]);
    }
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMembers; ++i)
            map[written[i]] = i;
        for (int i = 0; i < kMembers; ++i)
            sum += map.find(read[i])->second;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FoldedMapMembers);

double s_counter = 0;

void addOne(const vantle::FunctionCall& fn)
{
    s_counter += fn.arg(0).toNumber();
    fn.result->setNumber(s_counter);
}

void BM_CallMethod(benchmark::State& state)
{
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::ASValue method;
    method.setObject(new vantle::ASCppFunction(player, addOne));
    vantle::ASEnvironment env(player);
    vantle::ASValue thisValue;
    thisValue.setObject(nullptr);
    env.push(vantle::ASValue(1));
    for (auto _ : state) {
        vantle::ASValue result = vantle::call_method(method, &env, thisValue, 1, env.getTopIndex(), "addOne");
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("check=BM_FunctionPointerCall");
}
BENCHMARK(BM_CallMethod);

double addOneDirect(double x)
{
    s_counter += x;
    return s_counter;
}

void BM_FunctionPointerCall(benchmark::State& state)
{
    double (*volatile function)(double) = addOneDirect;
    for (auto _ : state) {
        double result = function(1);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FunctionPointerCall);

} // namespace
