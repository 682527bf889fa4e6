/*
 * Turns a numbered model resource into a tree of engine nodes and keeps that tree usable for the
 * object's life. Construction chooses the resource, opens its file, decides the detail mode,
 * builds the tree under that mode and then sets up nodes and animation; a failure at any point
 * leaves an empty root instead of null. An object built with delayed nodes moves between variant
 * state 1 (ready) and 2 (applied), while 0 means it takes no variants. Loading modes and factory
 * options are shared by the whole process, so each is switched on just around the work that needs
 * it.
 */
#include "level/SceneObject.h"

#include <string>

#include "resources/AKLogger.h"
#include "resources/CustomReadFile.h"
#include "resources/FileManager.h"
#include "services/GameServices.h"
#include "render/BatchSegmentGroup.h"
#include "render/CustomColladaFactory.h"
#include "level/CustomTimelineController.h"
#include "render/DelayedSceneNode.h"
#include "render/RemappableBoneSceneNode.h"
#include "render/LODSelector.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/IDevice.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

using zanith::scene::ISceneNode;

namespace {

// The scene manager's video driver, which trees are built for; null without
// an application or device (the tree is then built without GPU resources).
zanith::video::IVideoDriver* SceneVideoDriver()
{
    zanith::IDevice* device = GameServices::CurrentDevice();
    zanith::scene::CSceneManager* manager = device ? device->getSceneManager() : nullptr;
    return manager ? manager->getVideoDriver() : GameServices::CurrentDriver();
}

// Answers an empty string, not null, for an unknown id: callers print the result with %s or build
// a std::string from it, and FindPrefixedResource takes an empty name as not found.
const char* ResourceName(std::int32_t id)
{
    const char* name =
        FileManager::s_mgr && id >= 0 && id < FileManager::s_mgr->GetCount() ? FileManager::s_mgr->GetName(id) : nullptr;
    return name ? name : "";
}

// The resource named prefix + name; -1 when the index has none. The name is
// an owned string, so a long name is looked up whole and simply not found.
std::int32_t FindPrefixedResource(const char* prefix, const char* name)
{
    if (!FileManager::s_mgr || !*name)
        return -1;
    return FileManager::s_mgr->FindFile((std::string(prefix) + name).c_str());
}

} // namespace

SceneObject::ColladaModeScope::ColladaModeScope(bool keepFullDetail, bool hasLevelPrefixes)
{
    // The case with both decisions true has to come first, or mode 2 would hide it. With neither
    // true nothing is pushed and m_pushed stays false, so the destructor leaves the caller's mode
    // in place.
    if (keepFullDetail && hasLevelPrefixes)
        PushColladaMode(4);
    else if (keepFullDetail)
        PushColladaMode(2);
    else if (hasLevelPrefixes)
        PushColladaMode(3);
    else
        return;
    m_pushed = true;
}

SceneObject::ColladaModeScope::~ColladaModeScope()
{
    if (m_pushed && CustomColladaFactory::factory->GetLoadingModeDepth() > 0)
        CustomColladaFactory::factory->PopLoadingMode();
}

// A substitute is found purely by name: for a model called "crate", "lr_crate" is tried first, and
// "lrm_crate" only when the profile lacks high-end shaders. With neither in the index the model
// itself is loaded.
std::int32_t SceneObject::ChooseModelToLoad(std::int32_t modelId)
{
    if (CustomColladaFactory::ActiveProfile().FullResolutionModels())
        return modelId;
    const char* name = ResourceName(modelId);
    const std::int32_t lowResource = FindPrefixedResource("lr_", name);
    if (lowResource != -1)
        return lowResource;
    if (!CustomColladaFactory::ActiveProfile().HighEndShaders()) {
        const std::int32_t lowMaterial = FindPrefixedResource("lrm_", name);
        if (lowMaterial != -1)
            return lowMaterial;
    }
    return modelId;
}

boost::intrusive_ptr<zanith::collada::CResFile> SceneObject::LoadModel(std::int32_t modelId)
{
    zanith::collada::CResFileManager* manager = zanith::collada::CResFileManager::Inst;
    if (!manager || !FileManager::s_mgr || modelId < 0 || modelId >= FileManager::s_mgr->GetCount())
        return nullptr;
    // A missing path and a failed load by path both fall through to reading the resource by its
    // id.
    if (const char* path = FileManager::s_mgr->GetPath(modelId); path && *path)
        if (auto file = manager->get(path, true))
            return file;
    boost::intrusive_ptr<CustomReadFile> stream(new CustomReadFile(modelId));
    if (!stream->isOpen())
        return nullptr;
    return manager->load(zanith::io::IReadFilePtr(stream.get()), false);
}

SceneObject::SceneObject() : m_rootNode(new zanith::scene::CEmptySceneNode(-1))
{
    SetupNodes(0);
}

SceneObject::SceneObject(std::int32_t modelId, std::uint32_t flags) : m_modelId(modelId), m_creationFlags(flags)
{
    // Only loading uses the substitute's id; m_modelId keeps the id asked for, which
    // ApplyModelVariant later compares against.
    const std::int32_t loadId = ChooseModelToLoad(modelId);
    boost::intrusive_ptr<zanith::collada::CResFile> file = LoadModel(loadId);
    if (file) {
        zanith::collada::CColladaDatabase database(file, CustomColladaFactory::factory);
        const std::int32_t mode = CustomColladaFactory::factory->GetLoadingMode();
        // Any mode already active in the factory rules out full detail, and mode 1 rules out level
        // prefixes too. In mode 0 without kKeepFullDetail, and with levels of detail on in the
        // profile, a model with no level nodes gets mode 2, one with "l1_" nodes gets 3, and one
        // with only "l0_" nodes gets 4.
        m_keepFullDetail = mode == 0 && ((flags & kKeepFullDetail) || !DatabaseHasNodePrefix("l1_", database));
        m_hasLevelPrefixes = CustomColladaFactory::ActiveProfile().ModelLevelsOfDetail() && mode != 1 &&
                             (DatabaseHasNodePrefix("l0_", database) || DatabaseHasNodePrefix("l1_", database) ||
                              DatabaseHasNodePrefix("l2_", database));
        BuildTree(database, flags);
        if (m_rootNode) {
            // Pivots go first, so that the set-up and the animator work on the nodes that remain.
            CollapsePivots(m_rootNode.get());
            SetupNodes(flags);
            if (!(flags & kNoOwnAnimation))
                SetupOwnAnimation(database, loadId);
        }
    } else if (flags & kDelayedNodes) {
        // BuildTree did not run, so the state is set here; variants can then still be applied and
        // reverted on the empty root.
        m_variantState = 1;
    }
    if (!m_rootNode) {
        // Every operation needs a root: a model that cannot be loaded becomes
        // an empty one, so the object still works on an empty tree.
        AKLogger::LogGeneral("ERROR: model %d (%s) could not be loaded\n", modelId, ResourceName(loadId));
        m_rootNode = new zanith::scene::CEmptySceneNode(-1);
        SetupNodes(flags);
    }
}

void SceneObject::BuildTree(const zanith::collada::CColladaDatabase& database, std::uint32_t flags)
{
    ColladaModeScope modeScope(m_keepFullDetail, m_hasLevelPrefixes);
    CustomColladaFactory& factory = *CustomColladaFactory::factory;
    if (flags & kLevel2Option)
        factory.EnableHostDetailFilter();
    // The options stay on only while constructScene runs; left on, they would also affect the next
    // model built through the shared factory.
    if (flags & kDelayedNodes) {
        m_variantState = 1;
        factory.EnableDelayedNodes();
    }
    m_rootNode = database.constructScene(SceneVideoDriver(), 0);
    if (flags & kDelayedNodes)
        factory.DisableDelayedNodes();
    if (flags & kLevel2Option)
        factory.DisableHostDetailFilter();
}

void SceneObject::SetupOwnAnimation(const zanith::collada::CColladaDatabase& database, std::int32_t loadId)
{
    m_directAnimator = boost::dynamic_pointer_cast<zanith::collada::ISceneNodeAnimator>(database.createAnimatorSet());
    // An animation without length is dropped, so PlaysOwnAnimation answers false and
    // IsAnimationEnded true.
    if (!m_directAnimator || m_directAnimator->getDuration() <= 0.0f) {
        m_directAnimator = nullptr;
        return;
    }
    m_directAnimator->setTimelineController(new CustomTimelineController());
    m_directAnimator->onAttach(m_rootNode.get());
    m_animatorTreeSelector.AddChannel(g_slotDefault, 5, m_directAnimator.get(), nullptr);
    m_animatorTreeSelector.SetLength(g_slotDefault, m_directAnimator->getDuration());
    m_animatorTreeSelector.SetLoop(g_slotDefault, true);
    // The text may stand anywhere in the name, so a substitute such as "lr_cin_door" still counts
    // as cinematic.
    if (std::string(ResourceName(loadId)).find("cin_") != std::string::npos)
        m_isCinematic = true;
}

SceneObject::~SceneObject()
{
    delete m_animationTree;
    m_animationTree = nullptr;
    delete m_levelNodeLists;
    m_levelNodeLists = nullptr;
    delete m_lodSelector;
    m_lodSelector = nullptr;
    // Takes the tree out of its parent, which could otherwise keep it in the scene after this
    // object is gone.
    if (m_rootNode)
        m_rootNode->remove();
    ReleaseHighlightMaterial();
    m_lodCenterNode = nullptr;
    m_directAnimator = nullptr;
    m_pivotNode = nullptr;
    m_rootNode = nullptr;
}

// Answers true only when a variant was newly applied. With m_modelId 40, a first call with 40
// becomes -1, the model's own parts, and skips the bone remapping; a second call with 40 answers
// false; a call with 52 then reverts to state 1, loads 52 and remaps the bones.
bool SceneObject::ApplyModelVariant(std::int32_t modelId)
{
    if (modelId == m_modelId)
        modelId = -1;
    if (m_variantState == 2) {
        if (m_variantModelId == modelId)
            return false;
        RevertModelVariant();
    }
    if (m_variantState != 1)
        return false;
    m_variantModelId = modelId;
    {
        // Delayed nodes load under the same mode the tree was built with.
        ColladaModeScope modeScope(m_keepFullDetail, m_hasLevelPrefixes);
        DelayedSceneNode::LoadAll(m_rootNode.get(), modelId);
        if (m_variantModelId != -1)
            RemappableBoneSceneNode::RemapFromResource(m_rootNode.get(), m_variantModelId);
        SetupNodes(0);
        if (m_lodSelector)
            m_lodSelector->RefreshLevels();
    }
    // The overlay bit is read from the root and spread over the tree again, so that nodes just
    // loaded carry it as well.
    if (GetGameData() & kGameDataFirstPersonOverlay)
        SetGameData(m_rootNode.get(), kGameDataFirstPersonOverlay, true);
    m_variantState = 2;
    // An object with detail levels but no selector yet has no levels to prepare.
    if (m_hasLevelPrefixes && m_lodSelector)
        m_lodSelector->ShareSkinBuffers();
    return true;
}

bool SceneObject::RevertModelVariant()
{
    if (m_variantState != 2)
        return false;
    DelayedSceneNode::UnloadAll(m_rootNode.get());
    SetupNodes(0);
    if (m_lodSelector)
        m_lodSelector->RefreshLevels();
    // Bones were remapped only for another model's variant, so only then are they reset.
    if (m_variantModelId != -1) {
        RemappableBoneSceneNode::ResetAll(m_rootNode.get());
        m_variantModelId = -1;
    }
    m_variantState = 1;
    return true;
}

std::uint32_t SceneObject::GetGameData() const
{
    const UserData* data = UserData::Of(m_rootNode.get());
    return data ? data->m_flags : 0;
}

// Replaces the root's whole word, including the content type cached in its low 4 bits; to change
// single bits, start from GetGameData. Does nothing when the root has no user data.
void SceneObject::SetGameData(std::uint32_t word)
{
    if (UserData* data = UserData::Of(m_rootNode.get()))
        data->m_flags = word;
}

void SceneObject::SetBatchNode(ManualBatchSceneNode* batchNode, zanith::scene::CSceneManager* sceneManager)
{
    m_batchNode = batchNode;
    m_videoDriver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
}

// Needs SetBatchNode first: without a batch node the segment becomes null.
void SceneObject::SetBatchSegment()
{
    m_batchSegment = m_batchNode ? m_batchNode->ClaimGroup(m_rootNode.get(), nullptr) : nullptr;
}

void SceneObject::PushColladaMode(std::int32_t mode)
{
    CustomColladaFactory::factory->PushLoadingMode(mode);
}

void SceneObject::AttachToNode(ISceneNode* node, bool option, SceneObject* second)
{
    // A null node leaves the model where it is. Otherwise position and rotation are cleared so the
    // model sits at the node's origin; its scale is not touched here.
    if (node) {
        m_rootNode->setPosition(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
        m_rootNode->setRotation(zanith::core::quaternion());
        AttachNodeTo(m_rootNode.get(), node);
    }
}
