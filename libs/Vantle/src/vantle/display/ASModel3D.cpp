/*
 * Draws a loaded 3D scene inside the movie's display list and lets scripts load, link and light
 * it. The constructor builds an empty scene with createScene; loadModel unloads, builds a new one
 * and puts the database's root node into it. Each frame, advance steps the cross-fades and then
 * the scene, and display places the root nodes, sets the projection and renders. A model hung
 * under another has its root node in the parent's tree, so the model links and the node tree must
 * change together. After unloadModelNow the scene members stay null until the next load.
 */
#include "vantle/display/ASModel3D.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace vantle {

namespace {

// The database root's type code: "daer" in memory order.
constexpr std::uint32_t kDatabaseRootType = 0x72656164u;

// A float that may reach the engine: a finite narrowing of value, or false.
bool finiteFloat(double value, float* out)
{
    // A double beyond float range narrows to infinity, so 1e39 is refused just like NaN, and out
    // keeps its old value.
    const float narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed))
        return false;
    *out = narrowed;
    return true;
}

// The row-major movie matrix in the engine's column-major layout.
zanith::core::CMatrix4 toEngine(const Matrix4& matrix)
{
    zanith::core::CMatrix4 out;
    // The two layouts are transposes of each other in memory: the entry at row 0, column 3 moves
    // from m[3] to out[12].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[unsigned(4 * column + row)] = matrix.m[4 * row + column];
    return out;
}

// matrix x diag(scale, scale, scale, 1).
zanith::core::CMatrix4 scaled(const zanith::core::CMatrix4& matrix, float scale)
{
    zanith::core::CMatrix4 diagonal;
    // Entry 15 stays 1, so the product scales the model's own axes but leaves the matrix's
    // translation as it was.
    diagonal.makeIdentity();
    diagonal[0] = scale;
    diagonal[5] = scale;
    diagonal[10] = scale;
    zanith::core::CMatrix4 product;
    product.setbyproduct(matrix, diagonal);
    return product;
}

// The number of models on the longest chain from model down through its
// child models, model included; the walk goes no deeper than limit.
std::int32_t chainBelow(const ASModel3D* model, std::int32_t limit)
{
    std::int32_t below = 0;
    const array<weak_ptr<ASModel3D>>& children = model->getChildModels();
    // Limit shrinks by one per level, so the recursion ends even on a very long chain. A model
    // with a child and a grandchild gives 3, but with limit 2 the grandchild is not visited and
    // the result is 2.
    for (std::int32_t i = 0; i < children.size() && below < limit - 1; ++i)
        if (const ASModel3D* child = children[i].get())
            below = std::max(below, chainBelow(child, limit - 1));
    return below + 1;
}

zanith::video::IVideoDriver* asModel3DVideoDriverOf(Player* player)
{
    // A missing player or context gives a null driver, which createScene passes on as a scene
    // without driver or file system.
    PlayerContext* context = player ? player->getContext() : nullptr;
    return context ? context->getVideoDriver() : nullptr;
}

} // namespace

ASModel3D::ASModel3D(Player* player)
    : ASDisplayObjectContainer(player, nullptr, -1)
{
    if (player)
        setClass(player->getAS3Engine().findClass(String("quorin.extensions"), String("Model3D"), true));
    createScene();
}

ASModel3D::~ASModel3D()
{
    // Calls the non-virtual step directly. It also moves the child models' nodes back to their own
    // scenes, so they don't stay in the tree that goes away here.
    unloadModelNow();
}

bool ASModel3D::is(int classId) const
{
    return classId == CLASS_MODEL_3D || ASDisplayObjectContainer::is(classId);
}

ASObject* ASModel3D::newOp(Player* player)
{
    return new ASModel3D(player);
}

ASModel3D* ASModel3D::receiverOf(const FunctionCall& fn)
{
    // The class check is what makes the static_cast valid; the script natives below rely on the
    // null result to ignore foreign receivers.
    return fn.thisPtr && fn.thisPtr->is(CLASS_MODEL_3D) ? static_cast<ASModel3D*>(fn.thisPtr) : nullptr;
}

void ASModel3D::init(const FunctionCall&)
{
    // The instance is complete once made.
}

ASModel3D* ASModel3D::getParentModel()
{
    return m_parentModel.get();
}

zanith::scene::ISceneNode* ASModel3D::getRootNode() const
{
    return m_rootNode.get();
}

zanith::scene::CSceneManager* ASModel3D::getSceneManager() const
{
    return m_sceneManager.get();
}

zanith::scene::CCameraSceneNode* ASModel3D::getCamera() const
{
    return m_camera.get();
}

zanith::collada::CAnimationSet* ASModel3D::getAnimationSet() const
{
    return m_animationSet.get();
}

zanith::collada::CSceneNodeAnimatorBlender* ASModel3D::getBlender() const
{
    return m_blender.get();
}

ASModel3D::Animator* ASModel3D::getAnimator(std::int32_t index) const
{
    // Script-supplied indices end up here, so a negative or too large one gives null instead of
    // reading outside the array.
    return index >= 0 && index < m_animators.size() ? m_animators[index].get() : nullptr;
}

zanith::scene::CLightSceneNode* ASModel3D::getLight(std::int32_t index) const
{
    return index >= 0 && index < m_lights.size() ? m_lights[index].get() : nullptr;
}

// Overwrites the scene manager, root node and camera without unlinking the old ones. A caller that
// still needs the old root node must hold it first, as loadModel does.
void ASModel3D::createScene()
{
    Player* player = getPlayer();
    zanith::video::IVideoDriver* driver = asModel3DVideoDriverOf(player);
    boost::intrusive_ptr<zanith::scene::ICuller> culler(new zanith::scene::CSceneGraphCuller());
    m_sceneManager = new zanith::scene::CSceneManager(driver, driver ? driver->getFileSystem() : nullptr, culler);

    m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    m_sceneManager->getRootSceneNode()->addChild(m_rootNode);

    Root* root = player ? player->getRoot() : nullptr;
    const float distance = root ? root->getPerspectiveDistance() : 0.0f;
    // The camera sits on the z axis at the perspective distance and looks at the origin. Display
    // shifts the stage's centre to that origin, so both have to agree.
    m_camera = new zanith::scene::CCameraSceneNode(
        -1, zanith::core::vector3df(0, 0, -distance), zanith::core::vector3df(0, 0, 0), false);
    m_camera->setUpVector(zanith::core::vector3df(0, 1, 0));
    m_camera->setPosition(zanith::core::vector3df(0, 0, -distance));
    m_camera->setTarget(zanith::core::vector3df(0, 0, 0));
    m_sceneManager->getRootSceneNode()->addChild(m_camera);
    m_sceneManager->setActiveCamera(m_camera);
}

// The order matters: release the old scene, build the new one, fill it, and only then swap root
// nodes under a parent that is still linked.
void ASModel3D::loadModel(const String& path, ASArray* list)
{
    unloadModel();
    // What an unload kept (a particle system keeps everything) must not stay
    // in the scene about to be replaced.
    rehomeChildNodes();
    // Still a child model (a particle system's unload keeps its links): the
    // parent draws the new scene in place of the old one.
    ASModel3D* parent = getParentModel();
    // Keeps the old node alive past createScene, which replaces m_rootNode, so that it can still
    // be removed from the parent at the end.
    const boost::intrusive_ptr<zanith::scene::ISceneNode> oldRoot = m_rootNode;
    createScene();
    Player* player = getPlayer();
    zanith::video::IVideoDriver* driver = asModel3DVideoDriverOf(player);
    {
        zanith::collada::CColladaDatabase database(path.c_str());
        // May give null; the steps below check for it, and the model then has a scene but no root
        // node to place, light or attach.
        m_rootNode = database.constructScene(driver, 0);
        if (m_rootNode)
            m_rootNode->setScale(zanith::core::vector3df(1, -1, 1));
        m_animationSet = new zanith::collada::CAnimationSet();
        // Without a list no blender is made here. After a plain unload the model then has none,
        // and setting animatorCount adds nothing.
        if (list) {
            for (std::int32_t i = 0; i < list->size(); ++i) {
                ASValue element;
                list->getAt(i, &element);
                // An element that is not a string counts as an empty name.
                const String name = element.isString() ? element.toString() : String();
                String url;
                // A refused name skips just this entry; the rest of the list is still loaded.
                if (!getFullUrl(player ? player->getWorkdir() : "", name.c_str(), &url))
                    continue;
                // A file that cannot be had is reported by the set and left out.
                m_animationSet->addAnimationLibrary(url.c_str());
            }
            // Runs once, after the whole list has been added and before an animator is made over
            // the set.
            m_animationSet->compile();
            // The old animators' slots belong to the blender being replaced.
            dropAnimators();
            // The blender must exist before addAnimator, which does nothing without one. A model
            // loaded with a list thus starts with one animator.
            m_blender = new zanith::collada::CSceneNodeAnimatorBlender();
            addAnimator();
            if (m_rootNode)
                m_rootNode->addAnimator(m_blender);
        }
        if (m_rootNode)
            m_sceneManager->getRootSceneNode()->addChild(m_rootNode);
        // Lights an unload kept light the new scene.
        for (std::int32_t i = 0; i < m_lights.size(); ++i)
            (m_rootNode ? m_rootNode.get() : m_sceneManager->getRootSceneNode())->addChild(m_lights[i]);
    }
    // After a plain unload the parent link is gone and this is skipped. When the link was kept,
    // the new root node leaves its own scene for the parent's tree.
    if (parent && parent->m_rootNode) {
        if (oldRoot)
            parent->m_rootNode->removeChild(oldRoot);
        if (m_rootNode)
            parent->m_rootNode->addChild(m_rootNode);
    }
}

void ASModel3D::unloadModel()
{
    unloadModelNow();
}

void ASModel3D::takeBackRootNode()
{
    // Does nothing after an unload, when the model has neither a root node nor a scene to put it
    // in.
    if (m_rootNode && m_sceneManager)
        m_sceneManager->getRootSceneNode()->addChild(m_rootNode);
}

void ASModel3D::rehomeChildNodes()
{
    // Nodes keep the scene manager of the tree they were last added to:
    // moved into their own scenes, the child models' nodes never refer to
    // this model's scene once it is gone.
    for (std::int32_t i = 0; i < m_childModels.size(); ++i)
        if (ASModel3D* child = m_childModels[i].get())
            child->takeBackRootNode();
}

void ASModel3D::unloadModelNow()
{
    // Must come first: detachChild needs m_rootNode to take the node out of the parent's tree, and
    // it is released further down.
    if (ASModel3D* parent = m_parentModel.get())
        detachChild(parent, this);
    // Has to run while this scene still exists, since the children's nodes hang in its tree.
    rehomeChildNodes();
    m_lights.resize(0);
    dropAnimators();
    m_blender = nullptr;
    m_animationSet = nullptr;
    // From here on display draws no scene and advance animates none. The scale and the child list
    // are kept.
    m_rootNode = nullptr;
    m_camera = nullptr;
    m_sceneManager = nullptr;
}

void ASModel3D::dropAnimators()
{
    m_animators.resize(0);
}

// Checks everything before it changes anything, so a refused call leaves both models linked as
// they were.
void ASModel3D::attachChild(ASModel3D* parent, ASModel3D* child)
{
    if (!parent || !child)
        return;
    // Walking up from the parent must not meet the child (a cycle in the
    // scene graph), and the parent's chain with the child's own chains below
    // it must stay within the depth cap.
    std::int32_t depth = chainBelow(child, limits::kDisplayDepth);
    // Depth starts at the child's own chain and grows by one per ancestor. A child with one child
    // of its own, put under a parent that has one ancestor, counts 2, 3, 4, and 4 must not exceed
    // the cap. The first step compares the parent itself, so a model cannot be added to itself.
    for (ASModel3D* model = parent; model; model = model->getParentModel()) {
        if (model == child) {
            logError("error: addChildNode refused: the model holds its new parent\n");
            return;
        }
        if (++depth > limits::kDisplayDepth) {
            logError("error: addChildNode refused: model tree deeper than %d\n", limits::kDisplayDepth);
            return;
        }
    }
    // A child already under this parent is taken out first, so adding it again moves it to the end
    // of the list instead of listing it twice.
    detachChild(parent, child);
    if (ASModel3D* old = child->getParentModel())
        detachChild(old, child);
    // The links are weak both ways: neither model keeps the other alive, and readers must expect
    // null entries.
    parent->m_childModels.push_back(weak_ptr<ASModel3D>(child));
    child->m_parentModel = parent;
    // With either root node missing, only the model link is made and no node moves.
    if (parent->m_rootNode && child->m_rootNode)
        parent->m_rootNode->addChild(child->m_rootNode);
}

void ASModel3D::detachChild(ASModel3D* parent, ASModel3D* child)
{
    if (!parent || !child || child->getParentModel() != parent)
        return;
    array<weak_ptr<ASModel3D>>& list = parent->m_childModels;
    // Compacts the list in place. From dead, A, child, B, the entry A moves to slot 0 and B to
    // slot 1, and the list shrinks to 2. Dead entries after the child stay, because skipping stops
    // once it is found.
    std::int32_t kept = 0;
    bool removed = false;
    // Dead entries before the child go too; later ones move down.
    for (std::int32_t i = 0; i < list.size(); ++i) {
        ASModel3D* entry = list[i].get();
        if (!removed && (!entry || entry == child)) {
            removed = entry == child;
            continue;
        }
        if (kept != i)
            list[kept] = list[i];
        ++kept;
    }
    list.resize(kept);
    // Cleared before the node moves; from now on display treats the child as a top-level model.
    child->m_parentModel = nullptr;
    if (parent->m_rootNode && child->m_rootNode) {
        parent->m_rootNode->removeChild(child->m_rootNode);
        // Back into its own scene, which draws it again now that it is a
        // top-level model.
        child->takeBackRootNode();
    }
}

bool ASModel3D::putMember(const String& name, const ASValue& value)
{
    if (strcasecmp(name.c_str(), "scale") == 0) {
        float scale;
        // A value that is not finite leaves the old scale in place, yet the name still counts as
        // handled and never reaches the container.
        if (finiteFloat(value.toNumber(), &scale))
            m_scale = scale;
        return true;
    }
    if (strcasecmp(name.c_str(), "animatorCount") == 0) {
        const std::int32_t wanted = value.toInt();
        if (wanted > kMaxAnimators)
            logError("error: animatorCount %d refused: a model has at most %d animators\n", wanted, kMaxAnimators);
        // The count only grows: a smaller value removes no animator. A request for 40 is logged
        // and the model still fills up to 32. The conditions match the cases in which addAnimator
        // adds nothing, so the loop ends.
        while (m_blender && m_animators.size() < wanted && m_animators.size() < kMaxAnimators)
            addAnimator();
        return true;
    }
    return ASDisplayObjectContainer::putMember(name, value);
}

void ASModel3D::advance(float deltaTime)
{
    ASDisplayObjectContainer::advance(deltaTime);
    // Scenes advance every frame, whatever the children need.
    setNeedsAdvance(true);
    // Before the scene is animated, so that this frame already uses the new cross-fade state.
    stepCrossFades(deltaTime);
    // Held: a "timeline_end" listener may unload or reload the model.
    boost::intrusive_ptr<zanith::scene::CSceneManager> scene(m_sceneManager);
    SmartPtr<ASObject> self(this);
    if (scene)
        scene->animate(-123456.0f, false);
}

void ASModel3D::display()
{
    // The parent's scene holds this model's root node and draws it, so drawing here as well would
    // show it twice.
    if (getParentModel())
        return;
    ASDisplayObjectContainer::display();
    if (!m_sceneManager)
        return;
    // The model's scene animates on its own clock.
    noteDisplayChanged();
    Player* player = getPlayer();
    Root* root = player ? player->getRoot() : nullptr;
    const int width = root ? root->getMovieWidth() : 0;
    const int height = root ? root->getMovieHeight() : 0;
    // Nothing to fit the camera to.
    if (width <= 0 || height <= 0)
        return;
    // 2D drawing still waiting in a batch has to go out before the scene, or it would land on top
    // of it.
    if (s_render_handler)
        s_render_handler->flushPendingBatches();

    if (m_rootNode) {
        Matrix4 matrix;
        // Moves the origin to the stage's centre, where the camera looks: on an 800 x 600 stage
        // the shift is (-400, -300).
        matrix.translate(-float(width) / 2, -float(height) / 2, 0);
        Matrix4 world;
        getWorld3DMatrix(this, &world);
        matrix.multiply(world);
        m_rootNode->setRelativeTransformation(scaled(toEngine(matrix), m_scale));
    }
    for (std::int32_t i = 0; i < m_childModels.size(); ++i)
        if (ASModel3D* child = m_childModels[i].get())
            updateChildTransforms(child);
    // After the transforms of the model and its child models are set, so that absolute positions
    // are worked out from this frame's values.
    m_sceneManager->getRootSceneNode()->refreshAbsolutePosition(true);

    // A null root has already returned above, because it gives a width of 0.
    const float distance = root->getPerspectiveDistance();
    const float pi = 3.14159265358979f;
    // The sine of half the field of view, given in degrees: 60 gives sin(30 degrees), a near plane
    // of 0.5.
    const float nearPlane = std::sin(root->getFieldOfView() * pi / 360.0f);
    zanith::core::CMatrix4 projection;
    // The entries not set below must be zero; a 1 left in entry 15 would add to the perspective
    // divisor.
    for (unsigned i = 0; i < 16; ++i)
        projection[i] = 0.0f;
    // Makes the plane at the perspective distance fill the stage exactly. With width 800 and
    // distance 1000 the factor is -2.5, so x = 400 becomes 1000 in size, and dividing by the depth
    // of 1000 gives 1, the frame's edge.
    projection[0] = -2.0f * distance / float(width);
    projection[5] = -2.0f * distance / float(height);
    // Together with entries 11 and 14 this maps the near plane to depth -1 and the far plane to 1,
    // with -z as the divisor.
    projection[10] = (nearPlane + kFarPlane) / (nearPlane - kFarPlane);
    projection[11] = -1.0f;
    projection[14] = 2.0f * nearPlane * kFarPlane / (nearPlane - kFarPlane);
    if (m_camera)
        m_camera->setProjectionMatrix(projection, false);

    boost::intrusive_ptr<zanith::scene::CSceneManager> scene(m_sceneManager);
    scene->renderFrame(nullptr, false, true);
    // The 3D pass uses transforms of its own; 2D objects drawn after this model need the movie's
    // back.
    if (s_render_handler)
        s_render_handler->restoreMovieTransforms();
}

void ASModel3D::updateChildTransforms(ASModel3D* child, std::int32_t depth)
{
    // Attaching keeps chains below the cap; a chain built past it stops here.
    if (!child || depth >= limits::kDisplayDepth)
        return;
    // Only the local matrix is used, since the node hangs in its parent's tree and inherits the
    // rest. Scales multiply the same way: a child at 3 under a parent at 2 is drawn at 6. A child
    // without a root node is passed over, but its own children are still visited.
    if (child->m_rootNode) {
        Matrix4 local;
        getLocal3DMatrix(child, &local);
        child->m_rootNode->setRelativeTransformation(scaled(toEngine(local), child->m_scale));
    }
    for (std::int32_t i = 0; i < child->m_childModels.size(); ++i)
        if (ASModel3D* grandchild = child->m_childModels[i].get())
            updateChildTransforms(grandchild, depth + 1);
}

namespace {

ASModel3D* modelArgument(const FunctionCall& fn)
{
    // A missing argument and an object of another class both come out as null, which the callers
    // ignore.
    ASObject* object = fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
    return object && object->is(CLASS_MODEL_3D) ? static_cast<ASModel3D*>(object) : nullptr;
}

} // namespace

void ASModel3D::load(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    if (!model || fn.nargs < 1)
        return;
    Player* player = fn.env ? fn.env->getPlayer() : model->getPlayer();
    const String name = fn.arg(0).isString() ? fn.arg(0).toString() : String();
    String path;
    // Returns before loadModel, so a refused name leaves the model already loaded in place.
    if (!getFullUrl(player ? player->getWorkdir() : "", name.c_str(), &path))
        return;
    ASObject* listObject = fn.nargs >= 2 ? fn.arg(1).toObject() : nullptr;
    // A second argument that is not an array counts as no list, and the model loads without
    // animation files.
    ASArray* list = listObject && listObject->is(CLASS_ARRAY) ? static_cast<ASArray*>(listObject) : nullptr;
    // Keeps the model alive until the load has finished.
    SmartPtr<ASObject> held(model);
    model->loadModel(path, list);
}

void ASModel3D::unload(const FunctionCall& fn)
{
    // Goes through the virtual method, so a derived model's own unload runs.
    if (ASModel3D* model = receiverOf(fn))
        model->unloadModel();
}

void ASModel3D::addChildNode(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    ASModel3D* child = modelArgument(fn);
    if (model && child)
        attachChild(model, child);
}

void ASModel3D::removeChildNode(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    ASModel3D* child = modelArgument(fn);
    if (model && child)
        detachChild(model, child);
}

void ASModel3D::setTechnique(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    // Only a root node built from a database passes; the empty node made by createScene has no
    // materials to switch.
    if (!model || fn.nargs < 1 || !model->m_rootNode || model->m_rootNode->getType() != kDatabaseRootType)
        return;
    const String name = fn.arg(0).isString() ? fn.arg(0).toString() : String();
    // A name nobody interned is no technique of any renderer.
    const zanith::core::SSharedString shared = zanith::core::SSharedString::acquire(name.c_str(), false);
    // Materials are walked by index until the first null one. A renderer that lacks the technique
    // answers 255, and its material keeps the technique it has.
    for (std::uint32_t i = 0;; ++i) {
        boost::intrusive_ptr<zanith::video::CMaterial> material = model->m_rootNode->getMaterial(i);
        if (!material)
            break;
        const auto& renderer = material->getMaterialRenderer();
        const std::uint8_t technique = renderer ? renderer->getTechniqueID(shared) : 255;
        if (technique != 255)
            material->setTechnique(technique);
    }
}

void ASModel3D::addLight(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    if (!model || !model->m_rootNode)
        return;
    // The cap counts lights since the last unload that cleared them.
    if (model->m_lights.size() >= kMaxLights) {
        logError("error: addLight refused: a model has at most %d lights\n", kMaxLights);
        return;
    }
    boost::intrusive_ptr<zanith::scene::CLightSceneNode> light(new zanith::scene::CLightSceneNode());
    // The light's place in this array is the index scripts pass to setLightPosition and
    // setLightDiffuse: the first light is 0.
    model->m_lights.push_back(light);
    zanith::video::CLight& data = *light->getLight();
    data.AmbientColor = zanith::video::SColorf(1, 1, 1, 1);
    data.SpecularColor.r = 1.0f;
    light->setAutomaticCulling(0, 0);
    // Hung under the root node, the light moves with the model's transform.
    model->m_rootNode->addChild(light);
}

void ASModel3D::setLightPosition(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    if (!model || fn.nargs < 4)
        return;
    zanith::scene::CLightSceneNode* light = model->getLight(fn.arg(0).toInt());
    float x, y, z;
    // The checks run before the call, so one coordinate that is not finite leaves the whole
    // position unchanged, as does an index without a light.
    if (light && finiteFloat(fn.arg(1).toNumber(), &x) && finiteFloat(fn.arg(2).toNumber(), &y)
        && finiteFloat(fn.arg(3).toNumber(), &z))
        light->setPosition(zanith::core::vector3df(x, y, z));
}

void ASModel3D::setLightDiffuse(const FunctionCall& fn)
{
    ASModel3D* model = receiverOf(fn);
    if (!model || fn.nargs < 5)
        return;
    zanith::scene::CLightSceneNode* light = model->getLight(fn.arg(0).toInt());
    float r, g, b, a;
    // Set as a whole or not at all. The channels are checked for being finite but not limited to
    // the range 0 to 1 here.
    if (light && finiteFloat(fn.arg(1).toNumber(), &r) && finiteFloat(fn.arg(2).toNumber(), &g)
        && finiteFloat(fn.arg(3).toNumber(), &b) && finiteFloat(fn.arg(4).toNumber(), &a))
        light->getLight()->DiffuseColor = zanith::video::SColorf(r, g, b, a);
}

} // namespace vantle
