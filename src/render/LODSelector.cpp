/*
 * Finds a model's detail levels by node name, keeps one LODLevel for each and shows at most one of
 * them. The constructor builds the levels hidden; SelectByDistance then picks an index and hands
 * it to SetLevel, which hides the old level and shows the new one. Counting and collecting nodes
 * share one tree walk, in Search. ShareSkinBuffers stands apart from selection: it sets up skinned
 * meshes of matching names on common buffers.
 */
#include "render/LODSelector.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/IMesh.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

namespace {

using zanith::scene::ISceneNode;

// The level prefix's characters: the name begins with them, in any case.
struct LevelSearch
{
    char prefix[16];
    std::size_t length;
    std::vector<ISceneNode*>* found;
    std::int32_t count;
};

bool _SearchLevel(ISceneNode* node, void* user)
{
    auto* search = static_cast<LevelSearch*>(user);
    const char* name = node->getName();
    // The underscore is part of the comparison, so level 1 ("l1_") does not take a node named
    // "l10_body".
    if (name && strncasecmp(name, search->prefix, search->length) == 0) {
        if (search->found)
            search->found->push_back(node);
        ++search->count;
    }
    return true;
}

LevelSearch Search(ISceneNode* root, std::int32_t level, std::vector<ISceneNode*>* found)
{
    LevelSearch search{};
    // Fits for every 32-bit level: the longest, -2147483648, takes 11 characters, so with the
    // letter, the underscore and the terminator 14 of the 16 bytes are used.
    std::snprintf(search.prefix, sizeof search.prefix, "l%d_", level);
    search.length = std::strlen(search.prefix);
    search.found = found;
    if (root)
        SceneObject::ForEachNode(&_SearchLevel, &search, root);
    return search;
}

// Skinned meshes first: the buffers are the skin's targets.
ISceneNode* SkinnedMeshNode(ISceneNode* node)
{
    if (ISceneNode::Ptr found = node->getSceneNodeFromType(zanith::collada::ESNT_DAE_SKINNED_MESH))
        return found.get();
    if (ISceneNode::Ptr found = node->getSceneNodeFromType(zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH))
        return found.get();
    return nullptr;
}

using BufferArray = std::vector<boost::intrusive_ptr<zanith::video::IBuffer>>;

// n - have more empty driver buffers at the end of the array.
bool AddEmptyBuffers(zanith::video::IVideoDriver* driver, BufferArray& buffers, std::uint32_t n)
{
    zanith::video::IBuffer::SCreationParameters parameters;
    parameters.Type = zanith::video::EBT_VERTEX;
    parameters.Usage = zanith::video::EBU_NONE;
    parameters.Size = 0;
    parameters.ClientData = nullptr;
    parameters.InitialState = 1;
    parameters.HostBufferCount = 1;
    while (buffers.size() < n) {
        boost::intrusive_ptr<zanith::video::IBuffer> buffer = driver->createBuffer(parameters);
        if (!buffer) {
            AKLogger::LogGeneral("ERROR: LODSelector: no driver buffer for a shared skin\n");
            return false;
        }
        buffers.push_back(buffer);
    }
    return true;
}

} // namespace

LODSelector::LODSelector(ISceneNode* root, const float* distances, std::int32_t count)
{
    static const float kNoDistances[kDefaultDistanceCount] = {};
    if (!distances) {
        distances = kNoDistances;
        count = kDefaultDistanceCount;
    }
    // The table is indexed from the first level found, not by level number: with levels 1, 2 and 4
    // in the tree, first is 1, distances[0] goes to level 1 and distances[1] to level 2, and the
    // loop stops because level 3 is missing.
    const std::int32_t first = CountLevelNodes(root, 0) > 0 ? 0 : CountLevelNodes(root, 1) > 0 ? 1 : 2;
    for (std::int32_t k = 0; k < count && k < kMaxLevels && CountLevelNodes(root, first + k) > 0; ++k) {
        m_levels.push_back(std::make_unique<LODLevel>(first + k, root, distances[k]));
        m_levels.back()->Hide();
    }
}

ISceneNode* LODSelector::GetLevelNode(std::int32_t i) const
{
    return IsLevel(i) ? m_levels[i]->m_meshNode : nullptr;
}

bool LODSelector::SetLevel(std::int32_t i)
{
    if (i != -1 && !IsLevel(i))
        return false;
    if (i == m_current)
        return false;
    // False for the initial -1, when there is nothing to hide.
    if (IsLevel(m_current))
        m_levels[m_current]->Hide();
    m_current = i;
    if (i != -1)
        m_levels[i]->Show();
    return true;
}

bool LODSelector::SelectByDistance(float distanceSq)
{
    std::int32_t chosen = -1;
    // Runs on past a match, so the last fitting level wins even if the table does not ascend. With
    // distances 0, 10 and 20 the squares are 0, 100 and 400, and a squared distance of 150 picks
    // index 1.
    for (std::int32_t i = 0; i < GetLevelCount(); ++i)
        if (m_levels[i]->m_distanceSq <= distanceSq)
            chosen = i;
    return chosen != -1 && SetLevel(chosen);
}

void LODSelector::RefreshLevels()
{
    for (const auto& level : m_levels)
        level->Refresh();
}

void LODSelector::ShareSkinBuffers()
{
    ShareSkinBuffers(GameServices::CurrentDriver());
}

void LODSelector::ShareSkinBuffers(zanith::video::IVideoDriver* driver)
{
    if (!driver)
        return;
    static const zanith::collada::CColladaFactory::SSkinnedBufferConfig kOptions{4, 1, true};
    std::map<std::string, BufferArray> shared;
    for (const auto& level : m_levels)
        for (ISceneNode* node : level->m_nodes) {
            auto* meshNode = dynamic_cast<zanith::scene::IMeshSceneNode*>(SkinnedMeshNode(node));
            const boost::intrusive_ptr<zanith::scene::IMesh> mesh = meshNode ? meshNode->getMesh() : nullptr;
            if (!mesh)
                continue;
            const std::uint32_t n = mesh->getMeshBufferCount();
            // The first level is at most 2 and at most 8 are built, so the highest is 9 and the
            // prefix has a single digit. "l0_Arm" and "l1_Arm" both give the key "Arm".
            const char* name = node->getName();
            // Level names begin with their prefix, so they have three characters.
            const std::string key = std::strlen(name) > 3 ? std::string(name + 3) : std::string();
            auto entry = shared.find(key);
            if (entry == shared.end()) {
                if (n == 0)
                    continue;
                entry = shared.emplace(key, BufferArray()).first;
            }
            // The array grows to the largest mesh of its name: after a mesh with 2 buffers, one
            // with 3 adds one and shares the first two. If the driver fails, this mesh is skipped,
            // but the buffers made so far stay in the array.
            if (entry->second.size() < n && !AddEmptyBuffers(driver, entry->second, n))
                continue;
            if (auto* target = dynamic_cast<zanith::collada::IMesh*>(mesh.get()))
                target->setupHardwareBuffers(driver, false, kOptions, entry->second);
        }
}

std::int32_t LODSelector::CountLevelNodes(ISceneNode* root, std::int32_t level)
{
    return Search(root, level, nullptr).count;
}

bool LODSelector::HasLevels(ISceneNode* root)
{
    return CountLevelNodes(root, 0) > 0 || CountLevelNodes(root, 1) > 0 || CountLevelNodes(root, 2) > 0;
}

std::vector<ISceneNode*> LODSelector::CollectLevelNodes(ISceneNode* root, std::int32_t level)
{
    std::vector<ISceneNode*> nodes;
    Search(root, level, &nodes);
    return nodes;
}
