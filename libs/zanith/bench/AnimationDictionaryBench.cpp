// 10,000 lookups by name in a dictionary of 1,000 names, beside the same
// lookups in a std::map from name to clip reference.

#include "AnimationPackageBuilders.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/CColladaDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

constexpr int Names = 1000;
constexpr int Lookups = 10000;

SceneDatabaseBuilder packageDocument(std::vector<std::string>& names)
{
    SPackageDictionary dictionary;
    dictionary.name = "main";
    for (int i = 0; i < Names; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "anim%04d", i);
        names.push_back(name);
        dictionary.entries.push_back({{name, "walk", ""}});
    }
    SPackageDesc package;
    package.name = "hero";
    package.dictionaries = {dictionary};
    SceneDatabaseBuilder b;
    writePackages(b, {package});
    return b;
}

struct SDictionary
{
    SDictionary() : image(packageDocument(names))
    {
        package = new CAnimationPackage(CColladaDatabase(static_cast<const char*>(nullptr)), image.root().table(64, 44)[0]);
        dictionary = package->getAnimationDictionary();
        for (int i = 0; i < Names; ++i)
            map[names[static_cast<std::size_t>(i)]] = dictionary->getAnimation(i);
        // Every seventh key is one the dictionary lacks.
        for (int i = 0; i < Lookups; ++i) {
            std::string key = names[static_cast<std::size_t>((i * 7919) % Names)];
            if (i % 7 == 0)
                key += "x";
            keys.push_back(key);
        }
    }
    std::vector<std::string> names;
    SLoadedImage image;
    boost::intrusive_ptr<CAnimationPackage> package;
    boost::intrusive_ptr<IAnimationDictionary> dictionary;
    std::map<std::string, SAnimationClipRef, std::less<>> map;
    std::vector<std::string> keys;
};

SDictionary& dictionary()
{
    static SDictionary instance;
    return instance;
}

void BM_DictionaryLookup(benchmark::State& state)
{
    state.SetLabel("peer=BM_MapLookup");
    SDictionary& d = dictionary();
    for (auto _ : state) {
        std::int32_t found = 0;
        for (const std::string& key : d.keys)
            if (const SAnimationClipRef* entry = d.dictionary->getAnimation(key.c_str()))
                found += entry->clip + 1;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_DictionaryLookup);

void BM_MapLookup(benchmark::State& state)
{
    SDictionary& d = dictionary();
    for (auto _ : state) {
        std::int32_t found = 0;
        for (const std::string& key : d.keys) {
            const auto entry = d.map.find(key.c_str());
            if (entry != d.map.end())
                found += entry->second.clip + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_MapLookup);

} // namespace
