#include "contentkit/SoldierAutomatonWriter.h"

#include "contentkit/AutomatonWriter.h"
#include "contentkit/Conditions.h"
#include "contentkit/ObjectStateWriter.h"

#include <string>
#include <vector>

namespace contentkit {

namespace {

using namespace cond;

// The state types: the idle state stands still; the directional-blend
// (moving) state follows the move order over the navigation mesh and faces
// the target it is aware of.
constexpr std::int32_t kIdleState = 21;
constexpr std::int32_t kMovingState = 14;
// The plain object state plays its own animation.
constexpr std::int32_t kPlainState = 10;

// The character's condition and action ids the soldier uses.
constexpr std::int32_t kMsInState = 12;
constexpr std::int32_t kMoveOrderDone = 81;
constexpr std::int32_t kHasTarget = 156;
constexpr std::int32_t kUnawareOfTarget = 193;
constexpr std::int32_t kFaceTarget = 91;
constexpr std::int32_t kFireOnce = 53;
constexpr std::int32_t kHealth = 173;
constexpr std::int32_t kHideSelf = 145;
// The state's own animation has played to its end; asking also stops its
// loop, so that it plays once and holds its last pose.
constexpr std::int32_t kStateAnimationDone = 22;

// The fall, played once as the soldier dies: the clip of its model's
// animation folder ("tp_die" with the record's set prefix).
constexpr const char* kFallAnimation = "die";

// A dead soldier's body stays in view this long, its fall among it, then
// goes.
constexpr std::int32_t kBodyStaysMs = 2000;

// A leg of a patrol counts as walked once its move order is done, and not
// in its first moments, while the move order still names the leg before.
constexpr std::int32_t kLegSettleMs = 500;

StateSpec State(const char* name, std::int32_t type, const ObjectStateFields& fields,
                std::vector<std::vector<std::int32_t>> transitions)
{
    StateSpec state = ObjectState(type, fields, std::move(transitions));
    state.name = name;
    return state;
}

ObjectStateFields Targeting(const char* target)
{
    ObjectStateFields fields;
    fields.actionTarget = target;
    return fields;
}

} // namespace

std::int32_t SoldierEngageState(const SoldierAutomatonSpec& spec)
{
    return spec.patrols ? kSoldierWalkOn + 1 : kSoldierPost + 1;
}

std::int32_t SoldierFireState(const SoldierAutomatonSpec& spec)
{
    return SoldierEngageState(spec) + 2;
}

Bytes BuildSoldierAutomaton(const SoldierAutomatonSpec& spec)
{
    const std::int32_t engage = SoldierEngageState(spec);
    const std::int32_t aim = engage + 1;
    const std::int32_t fire = SoldierFireState(spec);
    // A target it is aware of; a target gone, or out of its awareness.
    const Expr sees = and_(var(kHasTarget), not_(var(kUnawareOfTarget)));
    const Expr lost = or_(not_(var(kHasTarget)), var(kUnawareOfTarget));
    const Expr arrived = and_(var(kMoveOrderDone), ge(var(kMsInState), k(kLegSettleMs)));

    const std::int32_t dead = fire + 1;
    const std::int32_t gone = dead + 1;
    // Death ends whatever the soldier was doing: every living state leaves
    // for the dead one first.
    const Expr dies = to(le(var(kHealth), k(0)), dead);

    std::vector<StateSpec> states;
    if (!spec.patrols) {
        states.push_back(State("post", kIdleState, {}, {dies, to(sees, engage)}));
    } else {
        // "initial" makes the route the target list and heads for its first
        // point; each leg then takes the next, the list looping.
        states.push_back(State("post", kMovingState, Targeting("initial"),
                               {dies, to(sees, engage), to(arrived, kSoldierWalk)}));
        states.push_back(State("walk", kMovingState, Targeting("next"),
                               {dies, to(sees, engage), to(arrived, kSoldierWalkOn)}));
        states.push_back(State("walk_on", kMovingState, Targeting("next"),
                               {dies, to(sees, engage), to(arrived, kSoldierWalk)}));
    }
    // The target becomes the linked object, so the move order walks towards
    // it (stopping within the record's reach) while the soldier faces it.
    states.push_back(State("engage", kMovingState, Targeting("shoot"),
                           {dies, to(lost, kSoldierPost), to(ge(var(kMsInState), k(spec.shotInterval)), aim)}));
    // A shot leaves the moving state for a frame: the soldier stands, its
    // body turned to the target with its facing (a shot from a body that
    // lags its facing goes astray), and fires once.
    ObjectStateFields facing;
    facing.action = kFaceTarget;
    states.push_back(State("aim", kIdleState, facing, {dies, to(k(1), fire)}));
    ObjectStateFields shot;
    shot.action = kFireOnce;
    states.push_back(State("fire", kIdleState, shot, {dies, to(k(1), engage)}));
    // The dead soldier neither walks nor fires: its body falls once and lies
    // where it fell, then is hidden; it stays there, dead, until the level
    // resets it. The fall's end is asked first, every frame, for its loop.
    ObjectStateFields fall;
    fall.animation = kFallAnimation;
    fall.blendTime = 0;
    states.push_back(State("dead", kPlainState, fall,
                           {to(and_(var(kStateAnimationDone), ge(var(kMsInState), k(kBodyStaysMs))), gone)}));
    ObjectStateFields hide;
    hide.action = kHideSelf;
    states.push_back(State("gone", kIdleState, hide, {}));
    return BuildAutomaton(states);
}

} // namespace contentkit
