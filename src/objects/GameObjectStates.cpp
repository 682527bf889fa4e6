// The object's side of its state machine: the state records and runtime
// states it makes, what a state's entry does and the model's animation while
// a state runs.
#include <cstring>
#include <memory>

#include "characters/Character.h"
#include "objects/BaseAnimState.h"
#include "objects/CharacterWeaponState.h"
#include "objects/CoverZone.h"
#include "objects/DirectionalBlendState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "objects/IdleState.h"
#include "objects/MoveState.h"
#include "objects/RotateState.h"
#include "records/GameObjectBasic.h"
#include "records/RecordReader.h"
#include "records/StructsBaseAnimState.h"
#include "records/StructsCharacterWeaponState.h"
#include "records/StructsDirectionalBlendState.h"
#include "records/StructsGameObjectState.h"
#include "records/StructsIdleState.h"
#include "records/StructsMoveState.h"
#include "records/StructsRotateState.h"
#include "menus/MenuManager.h"
#include "level/SceneObject.h"
#include "world/World.h"

namespace {

// The state types' record and runtime classes.
enum class StateClass
{
    // No class of this set. CreateStateDescriptor returns null for it, and CreateState hands the
    // record to the base interface.
    kNone,
    kGameObject,
    kMove,
    kRotate,
    kDirectional,
    kBaseAnim,
    kIdle,
    kCharacterWeapon,
};

// Both factory methods below choose by this table, so a record and its runtime state always come
// from the same pair: type 22 gives kMove, which makes a Structs::MoveState and later a MoveState.
// A new type number has to be entered here, or it counts as kNone and OnEnterState ignores it.
StateClass ClassOf(std::int32_t type)
{
    switch (type) {
    case 10:
    case 24:
    case 25: return StateClass::kGameObject;
    case 14:
    case 22:
    case 23: return StateClass::kMove;
    case 15:
    case 19: return StateClass::kRotate;
    case 16:
    case 17:
    case 18: return StateClass::kDirectional;
    case 20: return StateClass::kBaseAnim;
    case 21: return StateClass::kIdle;
    case 26: return StateClass::kCharacterWeapon;
    default: return StateClass::kNone;
    }
}

// Entry actions the entry hook handles itself, in part or whole.
constexpr std::int32_t kActionNone = -1;
constexpr std::int32_t kActionShowCharacter = 140;
constexpr std::int32_t kActionHideCharacter = 141;
constexpr std::int32_t kActionShowPooledModel = 144;
constexpr std::int32_t kActionMusicState = 419;
constexpr std::int32_t kActionChangeMusic = 421;
constexpr std::int32_t kActionPlaySoundAtNode = 426;
constexpr std::int32_t kActionLoopSoundAtNode = 428;
constexpr std::int32_t kActionStartMusicState = 440;
// Every menu.
constexpr std::int32_t kAllMenus = -2;
// A state type in the numbering of ClassOf, compared with record->type and not with the action
// numbers above.
constexpr std::int32_t kTypeBaseAnimState = 20;

} // namespace

// The caller owns the returned record. A type outside the table gives null before anything is
// read, so the reader stays where it was.
Structs::SA_State* GameObject::CreateStateDescriptor(std::int32_t type, RecordReader& in)
{
    std::unique_ptr<Structs::SA_State> record;
    switch (ClassOf(type)) {
    case StateClass::kNone: return nullptr;
    case StateClass::kGameObject: record = std::make_unique<Structs::GameObjectState>(); break;
    case StateClass::kMove: record = std::make_unique<Structs::MoveState>(); break;
    case StateClass::kRotate: record = std::make_unique<Structs::RotateState>(); break;
    case StateClass::kDirectional: record = std::make_unique<Structs::DirectionalBlendState>(); break;
    case StateClass::kBaseAnim: record = std::make_unique<Structs::BaseAnimState>(); break;
    case StateClass::kIdle: record = std::make_unique<Structs::IdleState>(); break;
    case StateClass::kCharacterWeapon: record = std::make_unique<Structs::CharacterWeaponState>(); break;
    }
    // A record cut short is kept: the loader sees the bad reader and refuses it.
    record->Read(in);
    return record.release();
}

StateAutomat::State* GameObject::CreateState(StateAutomat* machine, Structs::SA_State* record)
{
    // The cast is unchecked, so every record class made for a type in the table has to derive from
    // Structs::GameObjectState. The kNone case passes on the uncast record instead.
    auto* data = static_cast<Structs::GameObjectState*>(record);
    GameObjectState* state = nullptr;
    switch (ClassOf(record->type)) {
    // This path returns early, so OnCreated below runs only for the object state classes.
    case StateClass::kNone: return StateAutomat::Interface::CreateState(machine, record);
    case StateClass::kGameObject: state = new GameObjectState(machine, data, this); break;
    case StateClass::kMove: state = new MoveState(machine, data, this); break;
    case StateClass::kRotate: state = new RotateState(machine, data, this); break;
    case StateClass::kDirectional: state = new DirectionalBlendState(machine, data, this); break;
    case StateClass::kBaseAnim: state = new BaseAnimState(machine, data, this); break;
    case StateClass::kIdle: state = new IdleState(machine, data, this); break;
    case StateClass::kCharacterWeapon: state = new CharacterWeaponState(machine, data, this); break;
    }
    // Called once the whole constructor chain has finished and before the machine receives the
    // state.
    state->OnCreated(this);
    return state;
}

void GameObject::SetVisible(bool visible)
{
    // Only the flag changes here. The draw request below is made for hiding as well as for
    // showing, or a hidden object's root node would keep its old visibility.
    if (visible)
        m_flags |= kFlagVisible;
    else
        m_flags &= ~kFlagVisible;
    // The root node takes the visibility when the object is next drawn.
    m_runtimeFlags |= kRuntimeToBeDrawn;
}

// The order matters: the action's target is linked first, then the cover zone test reads that
// link, then the animation starts, and the script action runs last.
void GameObject::OnEnterState(StateAutomat::State* state)
{
    // Only the records of the object state types reach here (CreateState).
    if (ClassOf(state->m_record->type) == StateClass::kNone)
        return;
    const auto* record = static_cast<Structs::GameObjectState*>(state->m_record);
    const std::int32_t action = record->action;
    const char* target = record->actionTarget;
    // Both the returned-model flag and action 144 are needed. The action is not finished by this:
    // it still links its target in the default case below and reaches ExecuteScriptAction at the
    // end.
    if ((m_runtimeFlags & kRuntimeSceneObjectReturned) && action == kActionShowPooledModel) {
        SetVisible(true);
        AcquirePooledModel();
    }
    // In the cases listed here the target text names a node, a clip or a music state, not an
    // object, so they leave the linked object alone.
    switch (action) {
    case kActionPlaySoundAtNode:
    case kActionLoopSoundAtNode: {
        // The sound actionParam at the node of the linked object's model
        // named by the target (looped for 428); without that node the
        // sound plays at the object.
        zanith::scene::ISceneNode* node = m_linkedObject ? m_linkedObject->FindSceneNode(target) : nullptr;
        PlaySound(record->actionParam, action == kActionLoopSoundAtNode ? 1 : 0, 0, 0, 1.0f, nullptr, node, nullptr);
        break;
    }
    case kActionShowCharacter: MenuManager::GetInstance()->ShowClip(target, kAllMenus); break;
    case kActionHideCharacter: MenuManager::GetInstance()->HideClip(target, kAllMenus); break;
    case kActionMusicState:
        // Only the pending id is stored here. The same action looks the name up again further down
        // to form the argument of its script action.
        if (target && m_world)
            m_world->m_pendingMusicState = m_world->GetMusicStateId(target);
        break;
    // A null or empty target keeps the present link, while a name that resolves to nothing clears
    // it.
    default: SetLinkedObjectByName(target); break;
    }

    // A character (or vehicle) sent to a cover zone takes a slot there.
    Character* character = AsCharacter();
    // The type is compared first, so the dynamic cast is tried only on objects that claim to be
    // cover zones.
    auto* zone = m_linkedObject && m_linkedObject->m_type == kTypeCoverZone ? dynamic_cast<CoverZone*>(m_linkedObject)
                                                                              : nullptr;
    // Players are left out, as are characters with a cover weight of 0 or less. A character
    // already in this zone is skipped too, so entering another state with the same target does not
    // cost it its slot.
    if (character && zone && character->m_coverWeight > 0.0f && !IsPlayer() && character->coverZone != zone) {
        if (character->coverZone)
            character->coverZone->RemoveOccupant(character);
        // The old zone has released the character by now, so it is never counted in two zones. The
        // slot and the ally marks are set only when the new zone accepts it.
        if (zone->TryOccupy(character)) {
            character->SetCoverZone(zone);
            character->ChooseCoverSlot();
            if (IsLivingAllyCharacter()) {
                character->m_allyInCover = 1;
                character->SetAllyCoverZone(zone);
            }
        }
    }

    // The preparation has to come before the play call, which is made for every object state type.
    if (record->type == kTypeBaseAnimState)
        PrepareBaseAnimation(state);
    PlayStateAnimation(state);

    // Checked only after the animation call, so a state without an action still plays its
    // animation.
    if (action == kActionNone)
        return;
    // An actionParam of 0 means that the object's own record supplies the value: with value12 at
    // 7, a param of 0 passes 7 and a param of 3 passes 3.
    std::int32_t argument = record->actionParam;
    if (argument == 0 && m_record)
        argument = m_record->value12;
    // The id of the named state replaces the argument worked out above. Without a target the
    // object's initial target name serves as the music state's name, and without either the
    // argument stays.
    if (action == kActionMusicState && m_world) {
        const char* name = target ? target : (m_record ? m_record->initialTargetName : nullptr);
        if (name)
            argument = m_world->GetMusicStateId(name);
    } else if (action == kActionStartMusicState && target) {
        if (m_world)
            m_world->SetMusicState(target);
        // With a target, actions 440 and 421 end here and never reach ExecuteScriptAction. Without
        // one they go on to it like the others.
        return;
    } else if (action == kActionChangeMusic && target) {
        if (m_world)
            m_world->ChangeMusic(argument, target);
        return;
    }
    // The sound, clip, pooled model and music state actions partly handled above arrive here as
    // well, so ExecuteScriptAction has to expect them.
    ExecuteScriptAction(action, argument);
}

void GameObject::UpdateState(StateAutomat::State* state, std::int32_t dt)
{
    SceneObject* model = m_sceneObject;
    if (!model)
        return;
    // The type is tested before the cast because states of other types come from the base
    // interface and need not be a GameObjectState.
    const bool hasAnimation =
        ClassOf(state->m_record->type) != StateClass::kNone && static_cast<GameObjectState*>(state)->HasAnimation();
    if (!hasAnimation || model->GetCurrentAnimation() == -1) {
        // With no animation to advance, an active channel still gets its update, with a step of 0
        // in place of dt.
        if (model->IsChannelActive()) {
            model->Update(0);
            m_runtimeFlags |= kRuntimeToBeDrawn;
        } else if (IsHumanPlayerHere() && IsFirstPersonModel(m_metatype) &&
                   !model->updateBytes[0] && model->updateBytes[1] && model->GetCurrentAnimation() != -1) {
            // Since a current animation is required here, this is reached only when the state
            // itself has none while the model still holds one.
            model->UpdateWithoutAnimation();
        }
        return;
    }
    // Has to precede the model's update, so that an animation started now already receives this
    // step.
    StartPendingAnimation();
    // The speed scales the step and the cast drops the fraction: a dt of 33 at speed 0.5 gives
    // 16.5 and so 16. Root motion below is given the unscaled dt.
    model->Update(static_cast<std::int32_t>(static_cast<float>(dt) * m_animSpeed));
    if (model->ProducesRootMotion())
        ApplyRootMotion(dt);
    if (m_animScript)
        UpdateAnimScript();
    m_runtimeFlags |= kRuntimeToBeDrawn;
}
