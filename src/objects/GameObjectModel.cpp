// An object's model: obtaining it (its own or a pooled copy), bringing its
// root node up to date before drawing, preparing it when it is new, its
// animations, mesh variant, animation-event script, outline and screen
// rectangle, and the physics body that follows it.

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "automat/SA_State.h"
#include "graphics/ShadowManager.h"
#include "level/CustomSceneManager.h"
#include "objects/AnimationList.h"
#include "objects/BaseAnimState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "physics/GameTransform.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsObject.h"
#include "records/GameObjectBasic.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "shell/Application.h"
#include "characters/AnimScript.h"
#include "multiplayer/CWlanIPhone.h"
#include "shell/Gameplay.h"
#include "level/SceneObject.h"
#include "world/AnimationTransitions.h"
#include "world/World.h"
#include "zanith/core/CMatrix4.h"

namespace {

// How many pooled copies of a model the world keeps, by who shows it.
constexpr std::int32_t kCopiesPlayerWeapon = 1;
constexpr std::int32_t kCopiesLyingWeapon = 5;
constexpr std::int32_t kCopiesLyingWeaponConnected = 11;
constexpr std::int32_t kCopiesReferenceConnected = 6;
constexpr std::int32_t kCopiesSinglePlayerReference = 1;
constexpr std::int32_t kCopiesReference = 5;
constexpr std::int32_t kCopiesOther = 8;
constexpr std::int32_t kMetatypePooledLikeWeapon = 1489;
constexpr const char* kReferencesFolder = "data/3d/characters/TP/references";

constexpr std::uint32_t kGameObjectModelGameDataShadowCaster = 0x10000;
constexpr std::uint32_t kRenderOptionBit1 = 0x1;
constexpr std::uint32_t kRenderOptionBit2 = 0x2;
// Sub-automata are bound at most this deep (content may name cycles).
constexpr std::int32_t kMaxBindDepth = 16;

bool IsTransportConnected()
{
    const CWlanIPhone* transport = Application::s_instance ? Application::s_instance->m_transport : nullptr;
    return transport && transport->m_connected;
}

void BindMachine(StateAutomat* machine, GameObject* owner, std::int32_t depth)
{
    // Depth 0 to 16 is bound, which is 17 levels of automata. A sub-automaton that could not be
    // found arrives as null and ends here too.
    if (!machine || depth > kMaxBindDepth)
        return;
    for (std::int32_t i = 0; i < machine->GetStateCount(); ++i) {
        StateAutomat::State* state = machine->GetState(i);
        if (!state)
            continue;
        if (auto* objectState = dynamic_cast<GameObjectState*>(state))
            objectState->BindToModel(owner);
        const std::int32_t sub = state->m_record ? state->m_record->subAutomaton : -1;
        if (sub != -1)
            BindMachine(machine->GetSubAutomat(sub), owner, depth + 1);
    }
}

} // namespace

SceneObject* GameObject::CreateModel(std::int32_t resource, std::int32_t lodArgument)
{
    // Remembered because MakeSceneObjectOwn may later build a private copy, which has to use the
    // same argument.
    m_modelLodArgument = lodArgument;
    const bool connected = IsTransportConnected();
    std::int32_t copies = kCopiesOther;
    // Example for a weapon: 1 copy when its owner is the player, otherwise 11 while connected and
    // 5 when not. The owner is looked at first, so a player's weapon gets 1 in a match too.
    if (m_type == kTypeWeapon || m_metatype == kMetatypePooledLikeWeapon) {
        copies = m_owner && m_owner->IsPlayer() ? kCopiesPlayerWeapon
                 : connected                    ? kCopiesLyingWeaponConnected
                                                : kCopiesLyingWeapon;
    } else {
        const char* path = FileManager::s_mgr ? FileManager::s_mgr->GetPath(resource) : nullptr;
        const std::size_t length = std::strlen(kReferencesFolder);
        // The first match in this chain wins. Under the references folder the connection decides
        // first (6); without one, a path with "/sp_" behind the folder gets 1 and the rest get 5.
        // A resource outside the folder, or without a path, keeps 8.
        if (path && std::strncmp(path, kReferencesFolder, length) == 0)
            copies = connected                              ? kCopiesReferenceConnected
                     : std::strstr(path + length, "/sp_") ? kCopiesSinglePlayerReference
                                                            : kCopiesReference;
    }

    if (!(m_initialFlags & kFlagNotPooledModel)) {
        if (!m_world)
            return nullptr;
        // The pool entry is requested before the copy is borrowed from it. If nothing can be
        // borrowed, m_sceneObject keeps its earlier value.
        m_world->AddToGraphicalPool(resource, copies, static_cast<std::int32_t>(m_flags), lodArgument, 0, nullptr);
        SceneObject* borrowed = m_world->AcquireSharedSceneObject(resource, this, nullptr);
        if (!borrowed)
            return nullptr;
        m_sceneObject = borrowed;
        return borrowed;
    }
    m_runtimeFlags |= kRuntimeOwnSceneObject;
    m_sceneObject =
        m_world ? m_world->CreateSceneObject(resource, lodArgument) : new SceneObject(resource, lodArgument);
    return m_sceneObject;
}

void GameObject::ReleasePooledModel()
{
    if (!m_sceneObject || (m_runtimeFlags & (kRuntimeOwnSceneObject | kRuntimeSceneObjectReturned)))
        return;
    if (m_world)
        m_world->ReleaseSharedSceneObject(m_sceneObject->m_modelId, this);
    // m_sceneObject stays set, since AcquirePooledModel takes the model id from it. While this
    // mark is on, another object may be using the copy, so its nodes must not be moved.
    m_runtimeFlags |= kRuntimeSceneObjectReturned;
}

bool GameObject::MakeSceneObjectOwn()
{
    SceneObject* borrowed = m_sceneObject;
    if (!borrowed || (m_runtimeFlags & kRuntimeOwnSceneObject))
        return false;
    const std::int32_t resource = borrowed->m_modelId;
    // Made before the borrowed copy goes back, so that a failure leaves the
    // object with the model it had.
    SceneObject* own =
        m_world ? m_world->CreateSceneObject(resource, m_modelLodArgument) : new SceneObject(resource, m_modelLodArgument);
    if (!own || !own->GetRootNode()) {
        AKLogger::Log(AKLP_GENERAL, 3, "Game object %s: no own copy of model %d, keeping the pooled one\n",
                      GetName() ? GetName() : "(null)", resource);
        delete own;
        return false;
    }
    own->SetGameData(borrowed->GetGameData());
    if (zanith::scene::ISceneNode* from = borrowed->GetRootNode()) {
        zanith::scene::ISceneNode* to = own->GetRootNode();
        to->setPosition(from->getPosition());
        to->setRotation(from->getRotation());
        to->setScale(from->getScale());
        to->setVisible((from->getFlags() & zanith::scene::ESNF_VISIBLE) != 0);
    }
    // Has to come before the two assignments below: it reads the model id from m_sceneObject and
    // returns without doing anything once the own mark is set. It also sets the returned mark,
    // which is cleared next; left on, AcquirePooledModel would replace the own copy with a pooled
    // one.
    ReleasePooledModel();
    m_runtimeFlags = (m_runtimeFlags | kRuntimeOwnSceneObject) & ~kRuntimeSceneObjectReturned;
    m_sceneObject = own;
    FindBones();
    return true;
}

void GameObject::AcquirePooledModel()
{
    if (!(m_runtimeFlags & kRuntimeSceneObjectReturned) || !m_sceneObject || !m_world)
        return;
    SceneObject* model = m_world->AcquireSharedSceneObject(m_sceneObject->m_modelId, this, nullptr);
    // On failure the returned mark stays, so the next PrepareRender tries again.
    if (!model)
        return;
    // Cleared before FindBones, which calls PrepareRender and so comes back to AcquirePooledModel;
    // with the mark still on, the two could call each other without end.
    m_runtimeFlags &= ~kRuntimeSceneObjectReturned;
    m_sceneObject = model;
    FindBones();
}

// The pose comes from one of three sources, tested in this order: the node it is attached to, a
// dynamic physics body, then the object's own position and rotation. Each exit clears the
// to-be-drawn mark, so one request gives one preparation.
void GameObject::PrepareRender()
{
    if (!m_sceneObject) {
        m_runtimeFlags &= ~kRuntimeToBeDrawn;
        return;
    }
    AcquirePooledModel();
    zanith::scene::ISceneNode* root = m_sceneObject->GetRootNode();
    // A copy that could not be borrowed back belongs to another object now:
    // its nodes are not ours to move.
    if ((m_runtimeFlags & kRuntimeSceneObjectReturned) || !root) {
        m_runtimeFlags &= ~kRuntimeToBeDrawn;
        return;
    }
    root->setVisible((m_flags & kFlagVisible) != 0);

    if (m_attachNode) {
        // The parent's node places an attached model, so its own root stays at zero offset; any
        // leftover position would be added on top. A model that drives its own root is left alone.
        if (!m_sceneObject->drivesOwnRoot) {
            root->setPosition(vector3df(0.0f, 0.0f, 0.0f));
            root->setRotation(zanith::core::quaternion());
            if (zanith::scene::ISceneNode* inner = m_sceneObject->innerRoot.get()) {
                inner->setPosition(vector3df(0.0f, 0.0f, 0.0f));
                inner->setRotation(zanith::core::quaternion());
            }
        }
        if (m_attachParent && (m_attachParent->m_runtimeFlags & kRuntimeSeen))
            m_runtimeFlags |= kRuntimeSeen;
        m_runtimeFlags &= ~kRuntimeToBeDrawn;
        return;
    }

    if (m_physicsObject && m_physicsObject->IsDynamic() && m_physicsObject->GetBody()) {
        float matrix[16];
        GameTransform::ToGameMatrix(m_physicsObject->GetBody()->GetRigidBody()->getWorldTransform(), matrix);
        zanith::core::CMatrix4 pose;
        std::copy(matrix, matrix + 16, pose.pointer());
        root->setPosition(pose.getTranslation());
        root->setRotation(zanith::core::quaternion(pose));
        m_runtimeFlags &= ~kRuntimeToBeDrawn;
        return;
    }

    root->setPosition(m_position);
    root->setRotation(GetOrientation(m_rotation));
    if (m_useModelBounds)
        root->setScale(m_scale);
    root->refreshAbsolutePosition(true);
    m_runtimeFlags &= ~kRuntimeToBeDrawn;
}

void GameObject::FindBones()
{
    // Detached first, because PrepareRender below would otherwise take its attached branch and not
    // place the root from the object's own pose.
    if (m_attachNode)
        Detach();
    ResetModelAnimation();
    // Keeps the present variant, if the mask admits it, when there is no Gameplay or its m_detail
    // is zero; otherwise a variant is chosen anew.
    SelectMeshVariant(!(Gameplay::s_instance && Gameplay::s_instance->m_detail));
    PrepareRender();
    SceneObject* model = m_sceneObject;
    if (!model)
        return;
    if (zanith::scene::ISceneNode* root = model->GetRootNode())
        root->refreshAbsolutePosition(true);
    m_runtimeFlags &= ~kRuntimeSeen;
    SetMuzzleFlash(model->FindNodeByPrefix("muzzle_flash"));
    m_muzzleLightNode = model->FindNodeByPrefix("muzzleLight_");
    if (m_record && m_record->value13 == 0 && (m_flags & kFlagCastsShadow))
        model->SetGameData(model->GetGameData() | kGameObjectModelGameDataShadowCaster);
}

void GameObject::ResolveModelName()
{
    const char* profile = m_record ? m_record->automatonProfileName : nullptr;
    if (!profile || !*profile)
        return;
    AnimationList::Resolution table;
    table.Clear();
    AnimationList list;
    list.ResolveName(profile, this, table, false);
    SceneObject* model = m_sceneObject;
    if (model)
        for (std::int32_t i = 0; i < std::min(table.count, AnimationList::kMaxResolved); ++i)
            if (table.ids[i][0] >= 0)
                model->PrepareAnimation(table.ids[i][0], table.ids[i][1]);

    const char* automaton = m_record->automatonName;
    // Example: the automaton name "Soldier" and the profile "_Rifle" give "soldier_rifle_bsdb". A
    // missing automaton name counts as empty.
    const std::string name =
        AnimationTransitions::LowerCase((std::string(automaton ? automaton : "") + profile + "_bsdb").c_str());
    const std::int32_t resource = FileManager::s_mgr ? FileManager::s_mgr->FindFile(name.c_str()) : -1;
    const std::int32_t index = model ? model->GetAnimationIndex(resource, -1) : -1;
    // Two copies of one value: PrepareBaseAnimation falls back to the default when a state names
    // no base animation of its own.
    m_defaultBaseAnimation = index;
    m_baseAnimation = index;
}

void GameObject::PrepareBaseAnimation(StateAutomat::State* state)
{
    auto* base = dynamic_cast<BaseAnimState*>(state);
    if (!base)
        return;
    // The default comes first, so a previous state's choice does not linger. The first entry that
    // is not negative then wins: a list of -1, 7, 3 gives 7, and -1, -1 keeps the default. A state
    // of another class changes nothing.
    m_baseAnimation = m_defaultBaseAnimation;
    for (std::int32_t i = 0; i < base->m_baseList.GetCount(); ++i)
        if (base->m_baseList.GetAt(i) >= 0) {
            m_baseAnimation = base->m_baseList.GetAt(i);
            return;
        }
}

void GameObject::ResetModelAnimation()
{
    SceneObject* model = m_sceneObject;
    if (!model)
        return;
    model->ResetAnimator();
    zanith::scene::ISceneNode* root = model->GetRootNode();
    if (root && !root->getAnimators().empty()) {
        PrepareRender();
        root->refreshAbsolutePosition(true);
    }
}

bool GameObject::IsVariantAdmitted(std::int32_t variant, std::int32_t mask)
{
    const auto m = static_cast<std::uint32_t>(mask);
    // A mask without choices admits every variant.
    if ((m & 0xFFFFFFu) == 0)
        return true;
    const auto v = static_cast<std::uint32_t>(variant);
    // The variant holds three hexadecimal digits, and each picks one bit in its own byte of the
    // mask. Example: 0x021 has the digits 1, 2 and 0 from the low end, which need bits 1, 10 and
    // 16, together 0x10402. The mask 0x10402 admits it; 0x10401 does not, as bit 1 is missing.
    // Digits have to stay within 0 to 7, since a larger one would reach into the next byte.
    const std::uint32_t needed = (1u << (v & 15u)) | (1u << (8u + ((v >> 4) & 15u))) | (1u << (16u + ((v >> 8) & 15u)));
    return (m & needed) == needed;
}

std::int32_t GameObject::ComposeVariant(std::int32_t code)
{
    // Bits 12 to 27 are cleared and filled again from the code's own digits: the second digit from
    // the low end is repeated in places four and five, the third in places six and seven. Example:
    // 0x321 becomes 0x22321 after the first step and 0x3322321 after the second. The lowest digit
    // and the top four bits pass through unchanged.
    auto c = static_cast<std::uint32_t>(code) & ~0x0FFFF000u;
    const std::uint32_t a = (c >> 4) & 15u;
    c |= (a << 12) | (a << 16);
    const std::uint32_t d = (c >> 8) & 15u;
    c |= (d << 20) | (d << 24);
    return static_cast<std::int32_t>(c);
}

void GameObject::SelectMeshVariant(bool keepPresent)
{
    SceneObject* model = m_sceneObject;
    if (!model)
        return;
    const std::int32_t mask = m_record ? m_record->value19 : 0;
    if (keepPresent && IsVariantAdmitted(model->GetModuleCode(), mask))
        return;
    const std::int32_t code = model->ChooseModules(static_cast<std::uint32_t>(mask));
    // -1: the model has no modular mesh to switch.
    if (code != -1)
        model->SetModules(ComposeVariant(code));
}

void GameObject::ApplyRenderOptions()
{
    SceneObject* model = m_sceneObject;
    if (!model || !model->hasRenderOptions)
        return;
    if (m_initialFlags & 0x4000)
        model->renderOptions |= kRenderOptionBit2;
    if (m_initialFlags & 0x8000)
        model->renderOptions |= kRenderOptionBit1;
}

void GameObject::OnSeen()
{
    m_runtimeFlags |= kRuntimeSeen;
    auto* shadows = m_world ? dynamic_cast<ShadowManager*>(m_world->m_shadowManager.get()) : nullptr;
    if (shadows && m_record && m_record->noShadow == 0 && (m_flags & kFlagCastsShadow))
        shadows->AddObjectShadow(this, 1.0f);
}

StateAutomat::State* GameObject::GetCurrentState() { return m_automaton ? m_automaton->GetCurrentState() : nullptr; }

void GameObject::RestartState()
{
    if (StateAutomat::State* state = GetCurrentState())
        OnEnterState(state);
}

bool GameObject::IsAnimated()
{
    // With an automaton its current state alone decides, and a missing state means not animated.
    // The model is asked when there is no automaton.
    if (m_automaton) {
        auto* state = dynamic_cast<GameObjectState*>(m_automaton->GetCurrentState());
        return state && state->HasAnimation();
    }
    const SceneObject* model = m_sceneObject;
    return model && (model->HasAnimationController() || m_scriptAnimation >= 0 || model->PlaysOwnAnimation());
}

void GameObject::BindAutomatonStates()
{
    if (m_automaton && m_sceneObject)
        BindMachine(m_automaton, this, 0);
}

std::int32_t GameObject::FindDopeFile()
{
    const SceneObject* model = m_sceneObject;
    const SceneAnimationSet* set = model ? model->GetAnimationSet() : nullptr;
    if (!set || !FileManager::s_mgr)
        return -1;
    // The set's own animations follow its three reserved entries.
    const std::int32_t animations = set->GetAnimationCount() - 3;
    // A set of 3 entries has no animation of its own and so no dope file; a set of 4 has one and
    // takes the short way below.
    if (animations <= 0)
        return -1;
    if (animations == 1) {
        const char* modelName = FileManager::s_mgr->GetName(model->m_modelId);
        const std::string name = modelName ? modelName : "";
        // With one animation the model file names the dope file: "crate_bsdb" becomes
        // "crate_dope". The length is tested first, because subtracting 4 from a shorter size
        // would wrap around.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "bsdb") != 0)
            return -1;
        return FileManager::s_mgr->FindFile((name.substr(0, name.size() - 4) + "dope").c_str());
    }
    const char* source = model->IsAnimationSetPacked() ? (m_record ? m_record->automatonName : nullptr)
                                                       : FileManager::s_mgr->GetPath(set->GetAnimation(3).resourceId);
    // Example: "data/3d/characters/TP/soldier/animations/run.bsdb" is cut before "/animations/",
    // its last slash becomes an underscore ("data/3d/characters/TP_soldier"), and the folders in
    // front are dropped. The lower-cased rest gives "tp_soldier_animations_dope". A path without
    // such a folder, or without a slash before it, gives -1.
    std::string path = source ? source : "";
    std::size_t folder = path.find("/animations/");
    if (folder == std::string::npos)
        folder = path.find("/Animations/");
    if (folder == std::string::npos)
        return -1;
    path.resize(folder);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return -1;
    path[slash] = '_';
    // Resources are looked up by their file's name, without its folders.
    const std::size_t last = path.rfind('/');
    const std::string tail = last == std::string::npos ? path : path.substr(last + 1);
    const std::string name = AnimationTransitions::LowerCase(tail.c_str());
    return FileManager::s_mgr->FindFile((name + "_animations_" + "dope").c_str());
}

void GameObject::CreateAnimScript()
{
    if (!m_sceneObject || m_sceneObject->m_modelId < 0)
        return;
    // The old script goes before the search, so an object whose new model has no dope file ends up
    // without one.
    delete m_animScript;
    m_animScript = nullptr;
    const std::int32_t dope = FindDopeFile();
    if (dope != -1)
        m_animScript = new AnimScript(dope, this);
}

void GameObject::StartPendingAnimation()
{
    SceneObject* model = m_sceneObject;
    if (!model || m_pendingAnimation == -1)
        return;
    // A looping animation would not reach its end, so the loop is switched off while a request
    // waits. The request is dropped once started; until then a later call tests again.
    model->SetLoop(false);
    if (model->IsAnimationAtEnd(g_slotMixed)) {
        SetAnimation(m_pendingAnimation, false, m_pendingAnimationBlend);
        m_pendingAnimation = -1;
        m_pendingAnimationBlend = -1;
    }
}

void GameObject::UpdateAnimScript(bool restart)
{
    SceneObject* model = m_sceneObject;
    if (!m_animScript || !model)
        return;
    // The frame of the model's own animation is its timeline's; any other
    // plays on the mixed channel, which has no frame while it has no length.
    const std::int32_t animation = model->GetCurrentAnimation();
    std::int32_t frame = -1;
    // The division is cut to a whole frame: 2.5 export steps give frame 2. With another animation
    // and an empty mixed channel the script receives -1.
    if (animation == 0)
        frame = static_cast<std::int32_t>(model->GetOwnAnimationTime() / SceneObject::k_animExportDT);
    else if (model->GetSlotLength(g_slotMixed) > 0.0f)
        frame = static_cast<std::int32_t>(model->GetSlotElapsed(g_slotMixed) / SceneObject::k_animExportDT);
    m_animScript->Update(animation, frame, restart);
}

void GameObject::UpdatePhysicsBody(std::int32_t dt)
{
    if (!m_physicsObject)
        return;
    zanith::core::CMatrix4 target;
    const zanith::scene::ISceneNode* root = m_sceneObject ? m_sceneObject->GetRootNode() : nullptr;
    // The root's absolute transform is the target; without a model the body gets the position
    // alone. dt is in milliseconds and is passed on in seconds: 16 becomes 0.016.
    if (root)
        target = root->getAbsoluteTransformation();
    else
        target.setTranslation(m_position);
    m_physicsObject->MoveKeyframed(target.pointer(), static_cast<float>(dt) * 0.001f);
}

void GameObject::RequestMotionRotation()
{
    if (!m_sceneObject)
        return;
    m_motionRotationRequest = 1;
    m_sceneObject->SetIncludeMotionRotation(true);
}

void GameObject::SetOutline(bool on, const std::uint8_t colour[4], std::int32_t fadeMs)
{
    m_outlineOn = on ? 1 : 0;
    m_outlineFadeTime = static_cast<float>(fadeMs) * 0.001f;
    // The given alpha becomes the target; the current alpha in m_outlineColor[3] is not touched.
    m_outlineTargetAlpha = colour[3];
    const std::uint8_t red = colour[0];
    const std::uint8_t green = colour[1];
    const std::uint8_t blue = colour[2];
    m_outlineColor[0] = red;
    m_outlineColor[1] = green;
    m_outlineColor[2] = blue;
}

void GameObject::FlashOutline(bool on)
{
    SetOutline(on, m_outlineColor, kOutlineFlashMs);
    m_outlineFlash = on ? 1 : 0;
}

void GameObject::SetOutlineBlink(std::int32_t ms)
{
    // A time below 1 ms ends the blinking: the outline goes to full alpha and the colour is sent
    // to the model at once, without a fade.
    if (ms < 1) {
        m_outlineAlpha = m_outlineTargetAlpha = 255.0f;
        m_outlineBlink = 0;
        m_outlineFadeTime = 0.0f;
        m_outlineColor[3] = 255;
        if (m_sceneObject)
            SceneObject::SetOutlineColor(m_sceneObject->GetRootNode(), SceneObject::PackColour(m_outlineColor));
        return;
    }
    m_outlineBlink = 1;
    m_outlineFadeTime = static_cast<float>(ms) * 0.001f;
}

bool GameObject::GetScreenRect(zanith::core::rect<std::int32_t>& rect)
{
    // Emptied first, so a caller that ignores the result gets an empty rectangle and not old
    // values.
    rect = zanith::core::rect<std::int32_t>(0, 0, 0, 0);
    const CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!scene)
        return false;
    zanith::core::aabbox3df box;
    GetBoundingBox(box, false);
    vector3df corners[8];
    box.getEdges(corners);
    std::int32_t projected = 0;
    zanith::core::rect<std::int32_t> bounds;
    for (const vector3df& corner : corners) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (!scene->ProjectToScreen(corner, x, y))
            continue;
        // The first projected corner becomes the bounds. Starting from 0, 0 would pull the upper
        // left corner there: corners at 40, 30 and 100, 80 have to give 40, 30 to 100, 80.
        if (projected++ == 0) {
            bounds = zanith::core::rect<std::int32_t>(x, y, x, y);
            continue;
        }
        bounds.UpperLeftCorner.X = std::min(bounds.UpperLeftCorner.X, x);
        bounds.UpperLeftCorner.Y = std::min(bounds.UpperLeftCorner.Y, y);
        bounds.LowerRightCorner.X = std::max(bounds.LowerRightCorner.X, x);
        bounds.LowerRightCorner.Y = std::max(bounds.LowerRightCorner.Y, y);
    }
    if (projected < 2)
        return false;
    rect = bounds;
    return true;
}

bool GameObject::ProjectModelPoint(const vector3df& local, zanith::core::vector2di& screen)
{
    const CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    return scene && scene->ProjectToScreen(TransformFromSeat(this, local, nullptr), screen.X, screen.Y);
}
