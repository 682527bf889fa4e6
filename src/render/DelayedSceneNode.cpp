/*
 * Stands in the scene for a node whose content is built only on demand. The constructor keeps the
 * database and the node's record; Load builds the real node from that record, or from one with the
 * same id in another file, and hangs it below the placeholder, and Unload takes it off again. The
 * single child is the only loaded state there is. LoadAll and UnloadAll do the same for the
 * delayed nodes found under a root.
 */
#include "render/DelayedSceneNode.h"

#include <cstring>
#include <string>

#include "level/SceneObject.h"
#include "render/CustomColladaFactory.h"
#include "render/OwnSceneWalk.h"
#include "render/SetupSceneNode.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "services/GameServices.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"

namespace {

// Used for log text, so an index out of range gives an empty string and not null.
const char* DelayedSceneNodeResourceName(std::int32_t index)
{
    const FileManager* files = FileManager::s_mgr;
    const char* name = files && index >= 0 && index < files->GetCount() ? files->GetName(index) : nullptr;
    return name ? name : "";
}

std::int32_t ResourceIndexOf(const zanith::collada::CColladaDatabase& database)
{
    const boost::intrusive_ptr<zanith::collada::CResFile>& file = database.getResFile();
    if (!file || !FileManager::s_mgr)
        return -1;
    // The resource index knows files by their normalised base name.
    std::string name = file->getPath();
    // Both kinds of slash count, so "a/b\\c.x" is cut to "c.x" before it is normalised in place.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    FileManager::NormalizeName(&name[0]);
    return FileManager::s_mgr->FindFile(name.c_str());
}

// Starts at the parent and stops at the nearest database root; null if there is none above.
zanith::collada::CRootSceneNode* ColladaRootAbove(zanith::scene::ISceneNode* node)
{
    for (zanith::scene::ISceneNode* up = node->getParent(); up; up = up->getParent())
        if (up->getType() == zanith::scene::ESNT_DATABASE_ROOT)
            return dynamic_cast<zanith::collada::CRootSceneNode*>(up);
    return nullptr;
}

// Delayed nodes are linked or unlinked and not looked into.
template <class Act>
void ForEachDelayedNode(zanith::scene::ISceneNode* root, Act act)
{
    WalkOwnScene(root, [&act](zanith::scene::ISceneNode* node) {
        if (!DelayedSceneNode::IsDelayedSceneNode(node))
            return true;
        act(static_cast<DelayedSceneNode*>(node));
        return false;
    });
}

} // namespace

DelayedSceneNode::DelayedSceneNode(const zanith::collada::CColladaDatabase& database,
                                   const zanith::res::SRecord& record)
    // The base gets no record, so that the placeholder reports no id or scope id.
    : CSceneNode(database, zanith::res::SRecord()), m_database(database), m_delayedRecord(record),
      m_resourceIndex(ResourceIndexOf(database))
{
    const char* name = record.string(4);
    // The suffix is half of what IsDelayedSceneNode tests, so renaming the node without it hides
    // it from LoadAll and UnloadAll.
    setName(std::string(name ? name : "") + kNameSuffix);
    SetupSceneNode(this);
    // An identity transform, so that the loaded child is placed by its own transform alone.
    setPosition(zanith::core::vector3df(0, 0, 0));
    setRotation(zanith::core::quaternion(0, 0, 0, 1));
    setScale(zanith::core::vector3df(1, 1, 1));
    setVisible(true);
}

bool DelayedSceneNode::IsDelayedSceneNode(const zanith::scene::ISceneNode* node)
{
    return dynamic_cast<const DelayedSceneNode*>(node) && std::strstr(node->getName(), kNameSuffix);
}

void DelayedSceneNode::Load(std::int32_t resourceIndex)
{
    // Already loaded: another index has no effect until Unload has run.
    if (getChildren().size() == 1)
        return;
    const boost::intrusive_ptr<zanith::collada::CRootSceneNode> root(ColladaRootAbove(this));
    const bool own = resourceIndex == -1 || resourceIndex == m_resourceIndex;
    // The own record lies in the file this node was read from.
    const zanith::collada::CColladaDatabase database(own ? m_database.getResFile()
                                                         : SceneObject::LoadModel(resourceIndex),
                                                     CustomColladaFactory::factory);
    zanith::res::SRecord record = m_delayedRecord;
    // Another file has its own records, so the node is looked up there by id; the name serves only
    // the warning. A record without an id counts as not found.
    if (!own) {
        const char* id = m_delayedRecord.string(0);
        record = id ? database.findNode(id) : zanith::res::SRecord();
        if (!record) {
            const char* name = m_delayedRecord.string(4);
            AKLogger::LogGeneral("WARNING: Node %s of scene %s is NOT in scene %s", name ? name : "",
                                 DelayedSceneNodeResourceName(m_resourceIndex),
                                 DelayedSceneNodeResourceName(resourceIndex));
            return;
        }
    }
    if (!record)
        return;
    zanith::video::IVideoDriver* driver = GameServices::CurrentDriver();
    // If no node is built, no child is added, and a later Load tries again.
    if (Ptr node = database.constructNode(driver, record, root.get()))
        addChild(node);
}

void DelayedSceneNode::Unload()
{
    // Load adds at most one child, so the first is the loaded one; without a child nothing
    // happens.
    if (!getChildren().empty())
        getChildren().front().remove();
}

void DelayedSceneNode::LoadAll(zanith::scene::ISceneNode* root, std::int32_t resourceIndex)
{
    ForEachDelayedNode(root, [resourceIndex](DelayedSceneNode* node) { node->Load(resourceIndex); });
}

void DelayedSceneNode::UnloadAll(zanith::scene::ISceneNode* root)
{
    ForEachDelayedNode(root, [](DelayedSceneNode* node) { node->Unload(); });
}
