// Reads arbitrary bytes as a transitions file against a small animation set.
// Nothing may read outside the input, allocate on an unchecked length, or
// leave a pair whose indices are not the set's.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/RecordReader.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "world/AnimationTransitions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    static SceneObject* model = [] {
        // A set of its own (no folder), its entries added by name.
        auto* made = new SceneObject;
        made->m_animationSet = new SceneAnimationSet("fuzz");
        std::int32_t id = 0;
        for (const char* name : {"a", "a_1h", "b", "b_1h", "t", "t_1h", "c"}) {
            SceneAnimationSet::Animation entry;
            entry.resourceId = id++;
            made->m_animationSet->AddAnimation(entry, name, -1);
        }
        return made;
    }();
    const std::int32_t count = model->GetAnimationSet()->GetAnimationCount() - 3;
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    AnimationTransitions table("fuzz");
    const bool read = table.Read(in, "", model);
    if (!read && table.GetPairCount() != 0)
        std::abort();
    // Model indices of the set are 3 to count + 2.
    std::int32_t found = 0;
    for (std::int32_t from = 0; from < count + 6; ++from)
        for (std::int32_t to = 0; to < count + 6; ++to) {
            const std::int32_t transition = table.Find(from, to);
            if (transition < 0)
                continue;
            ++found;
            if (from < 3 || to < 3 || transition < 3 || from >= count + 3 || to >= count + 3 ||
                transition >= count + 3)
                std::abort();
        }
    if (found != table.GetPairCount())
        std::abort();
    return 0;
}
