#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"
#include "zanith/scene/ISceneNode.h"

// Stand-in for the bone remaps of a skinned mesh (seven entries per mesh):
// applying an entry (its list of source and target bones) and resetting it
// are recorded with the mesh node's name, the entry and, for an applied
// one, its pairs.
class SkinnedMeshRemap
{
public:
    static constexpr std::int32_t kEntries = 7;

    static void Apply(zanith::scene::ISceneNode* mesh, std::int32_t entry, zanith::scene::ISceneNode* const* from,
                      zanith::scene::ISceneNode* const* to, std::int32_t count)
    {
        std::string line = "SkinnedMeshRemap::Apply " + Name(mesh) + " " + std::to_string(entry);
        for (std::int32_t i = 0; i < count; ++i)
            line += " " + Name(from[i]) + ">" + Name(to[i]);
        CallLog::Record(line);
    }
    static void Reset(zanith::scene::ISceneNode* mesh, std::int32_t entry)
    {
        CallLog::Record("SkinnedMeshRemap::Reset " + Name(mesh) + " " + std::to_string(entry));
    }

private:
    static std::string Name(const zanith::scene::ISceneNode* node)
    {
        return node && node->getName() ? node->getName() : "(none)";
    }
};
