// The World's animation transition tables: where an object's
// "transitions.trans" lies, and one table per file shared by its objects.

#include <cstring>
#include <string>

#include "objects/GameObject.h"
#include "records/RecordReader.h"
#include "resources/FileManager.h"
#include "resources/FileStream.h"
#include "level/SceneObject.h"
#include "world/AnimationTransitions.h"
#include "world/World.h"

namespace {

constexpr const char* kFolders[] = {"/animations/", "/Animations/"};
// Both spellings are 12 characters long, slashes included, so one length cuts after the closing
// slash of either.
constexpr std::size_t kFolderLength = 12;

} // namespace

// Null means the object has no usable table. A returned table is also held in m_transitions and
// shared, so the caller must not delete it.
AnimationTransitions* World::LoadAnimationTransitions(GameObject* object)
{
    SceneObject* model = object ? object->m_sceneObject : nullptr;
    const SceneAnimationSet* set = model ? model->GetAnimationSet() : nullptr;
    if (!set || !FileManager::s_mgr)
        return nullptr;
    const std::string prefix = AnimationTransitions::LowerCase(object->GetAnimationPrefix());
    // The lookup name has an underscore where the file name has a dot: prefix "npc_" is looked up
    // as "npc_transitions_trans". Finding nothing here spares the path work below.
    if (FileManager::s_mgr->FindFile((prefix + "transitions_trans").c_str()) == -1)
        return nullptr;

    // The set's folder, through the path of its first animation.
    const char* setPath = set->GetAnimationCount() > 3 ? FileManager::s_mgr->GetPath(set->GetAnimation(3).resourceId)
                                                         : nullptr;
    // A std::string must not be built from null, so a missing path becomes an empty one, which
    // fails the folder search.
    std::string path = setPath ? setPath : "";
    std::size_t folder = std::string::npos;
    for (const char* name : kFolders)
        if (folder == std::string::npos)
            folder = path.find(name);
    if (folder == std::string::npos)
        return nullptr;
    // With "data/animations/run.anim" and prefix "npc_", the folder is found at 4, the first 16
    // characters are kept, and the path becomes "data/animations/npc_transitions.trans".
    path = path.substr(0, folder + kFolderLength) + prefix + "transitions.trans";

    // Indices belong to one animation set: objects share the table of their
    // own file only.
    for (AnimationTransitions* table : m_transitions)
        if (table->GetPath() == path)
            return table;

    // Only the name used for opening is cut, at the first "tp_" if there is one. The table keeps
    // the full path, which the search above compares.
    const std::size_t cut = path.find("tp_");
    const std::string openName = cut == std::string::npos ? path : path.substr(cut);
    FileStream file;
    if (!file.Open(openName.c_str(), FileStream::kRead))
        return nullptr;
    auto* table = new AnimationTransitions(path);
    RecordReader in(&file);
    const bool read = table->Read(in, prefix, model);
    // Closed before the result is tested, so a failed read releases the file too.
    file.Close();
    if (!read) {
        // A failed table is not stored, so a later call for the same file tries again.
        delete table;
        return nullptr;
    }
    m_transitions.push_back(table);
    return table;
}

void World::AddAnimationTransition(std::int32_t tableIndex, std::int32_t from, std::int32_t transition,
                                   std::int32_t to)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // index outside the list is ignored.
    if (tableIndex >= 0 && static_cast<std::size_t>(tableIndex) < m_transitions.size())
        m_transitions[static_cast<std::size_t>(tableIndex)]->Add(from, transition, to);
}

std::int32_t World::FindAnimations(const char* name, std::int32_t* out, std::int32_t max, GameObject* object,
                                   bool* variants)
{
    return AnimationTransitions::FindAnimations(name, out, max, object ? object->m_sceneObject : nullptr, variants);
}
