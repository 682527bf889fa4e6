// Reads arbitrary bytes as the animation file of a packed animation folder:
// the set built from the folder's package names an entry after every clip
// the file's clip table holds. Nothing may read outside the input, and every
// entry, lookup and length must stay inside the set's table.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AnimationPackageBuilders.h"
#include "level/SceneAnimationSet.h"
#include "support/SceneObjectModels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    gametest::ModelScope scope;
    zanith::test::SceneDatabaseBuilder graph;
    zanith::test::SPackageDesc package;
    package.name = "AnimationPackage";
    package.files = {{"clips", "clips.bsdb"}};
    zanith::test::writePackages(graph, {package});
    const std::string graphText = graph.buildText();
    scope.resources.SetPath(0, "data/animations/fuzz/FP_AnimationGraph.bsdb");
    scope.Add(0, "fp_animationgraph_bsdb", gametest::Bytes(graphText.begin(), graphText.end()));
    scope.resources.SetPath(1, "data/animations/fuzz/clips.bsdb");
    scope.Add(1, "clips_bsdb", gametest::Bytes(data, data + size));
    scope.Mount();

    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("clips_bsdb");
    if (!set || set->GetAnimationCount() < 3)
        std::abort();
    const std::int32_t count = set->GetAnimationCount();
    for (std::int32_t i = 0; i < count; ++i) {
        set->LoadAnimation(i);
        const std::int32_t found = set->FindAnimationIndexByName(set->GetAnimationName(i), true);
        if (found < 0 || found >= count)
            std::abort();
    }
    set->Finalize();
    SceneAnimationSet::IdPair pairs[8];
    if (set->FindAnimationsByPrefix("clips-", pairs, 8, false) > 8)
        std::abort();
    if (count > 3 && set->GetMixedAnimation(3, count - 1) != count)
        std::abort();
    SceneAnimationSet::DestroyAll();
    return 0;
}
