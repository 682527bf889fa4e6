// Reads arbitrary bytes as a model source. Nothing may read outside the input
// or hang; a model that is taken has a part or more, each carried by one of
// its bones, each box with its low ends below its high ends and each colour
// opaque, and no two bones share a node; each clip moves bones of the model
// through two keys or more whose times rise from 0, and writes as an
// animation file.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "contentkit/AnimationClipWriter.h"
#include "makecontent/ContentSources.h"
#include "makecontent/LevelObjects.h"
#include "makecontent/SourceText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const SourceText source("models/fuzz.txt", text, errors);
    ContentSources sources;
    const bool taken = sources.ReadModel(source, "fuzz", errors);
    if (taken != (sources.models.size() == 1) || (!taken && errors.empty()))
        std::abort();
    if (!taken)
        return 0;
    const ContentSources::Model& model = sources.models.front();
    if (model.parts.empty())
        std::abort();
    std::set<std::string> nodes;
    for (const ContentSources::ModelBone& bone : model.bones)
        if (bone.node.empty() || !nodes.insert(bone.node).second)
            std::abort();
    for (const ContentSources::ModelPart& part : model.parts) {
        if (part.bone >= model.bones.size() || (part.colour >> 24) != 0xFF)
            std::abort();
        for (int axis = 0; axis < 3; ++axis)
            if (part.box.low[axis] >= part.box.high[axis])
                std::abort();
    }
    for (const ContentSources::ModelClip& clip : model.clips) {
        if (clip.keys.size() < 2 || clip.keys.front().time != 0)
            std::abort();
        for (std::size_t k = 1; k < clip.keys.size(); ++k)
            if (clip.keys[k].time <= clip.keys[k - 1].time)
                std::abort();
        for (const std::size_t bone : clip.bones)
            if (bone >= model.bones.size())
                std::abort();
        if (contentkit::BuildAnimationClip(ModelClipSpec(model, clip, ImpactModel(model, {}))).empty())
            std::abort();
    }
    return 0;
}
