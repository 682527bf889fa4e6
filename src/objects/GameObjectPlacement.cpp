// Position, orientation and movement of game objects: their clocks, the
// facing, field-of-view tests, bounding boxes, timed turns towards a target,
// interpolated moves, the navigation node and the floor.

#include <cmath>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "shell/Application.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "world/World.h"

namespace {

constexpr float kGameObjectPlacementPi = 3.1415927f;
constexpr float kGameObjectPlacementHalfPi = 1.5707964f;
// Rounding left by summed turn steps (radians).
constexpr float kTurnResidue = 1e-5f;

float GameObjectPlacementDelta(float from, float to)
{
    return Application::GetAngleDelta(from, to);
}

// The yaw and pitch that face from one point to another.
float GameObjectPlacementYawTowards(const zanith::core::vector3df& from, const zanith::core::vector3df& to)
{
    return Application::DirectionToAngles(to - from).Y;
}

float PitchTowards(const zanith::core::vector3df& from, const zanith::core::vector3df& to)
{
    return Application::DirectionToAngles(to - from).X;
}

bool GameObjectPlacementIsFinite(const zanith::core::vector3df& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// value moved by |difference| / ratio towards difference's sign.
float StepBy(float value, float difference, float ratio)
{
    return value + std::copysign(std::fabs(difference) / ratio, difference);
}

} // namespace

// The stamp is subtracted from the world's clock. With no world the clock counts as 0, so the
// result is the negated stamp, not zero.
std::int32_t GameObject::GetTimeSinceActivation() const
{
    return (m_world ? m_world->m_time : 0) - m_activationTime;
}

std::int32_t GameObject::GetTimeSinceStateTime() const
{
    return (m_world ? m_world->m_time : 0) - m_stateTime;
}

// A stamp equal to the world's previous time still counts. With no world the bound is 0, so every
// stamp that is not negative passes.
bool GameObject::IsStampedThisTick() const
{
    return m_stateTime >= (m_world ? m_world->m_previousTime : 0);
}

FPArms* GameObject::GetArms()
{
    Character* character = AsCharacter();
    return character ? character->fpArms : nullptr;
}

GameObject::vector3df GameObject::GetForwardVector() const
{
    return {-std::sin(m_rotation.Y), 0.0f, std::cos(m_rotation.Y)};
}

// Pitch is not stored as one angle: it is spread over X and Z by the sine and cosine of the new
// yaw, so the three components belong together. A direction or offset that is not finite leaves
// the old rotation untouched.
void GameObject::SetDirection(const vector3df& direction, float pitchOffset)
{
    if (!GameObjectPlacementIsFinite(direction) || !std::isfinite(pitchOffset))
        return;
    const float yaw = std::atan2(direction.Z, direction.X);
    const float pitch =
        std::atan2(direction.Y, std::sqrt(direction.X * direction.X + direction.Z * direction.Z)) + pitchOffset;
    m_rotation.Y = yaw;
    m_rotation.X = pitch * std::sin(yaw);
    m_rotation.Z = -pitch * std::cos(yaw);
}

// The angles come back in radians as X pitch, Y yaw and Z zero, so this is not a unit vector.
// Without an attach node the result is all zeros, which a caller cannot tell from a node whose yaw
// and pitch are both zero.
GameObject::vector3df GameObject::GetNodeDirection() const
{
    if (!m_attachNode)
        return {};
    const zanith::core::CMatrix4& m = m_attachNode->getAbsoluteTransformation();
    const float yaw = std::atan2(-m[10], -m[8]);
    const float pitch = std::atan2(-m[9], std::sqrt(m[10] * m[10] + m[8] * m[8]));
    return {pitch, yaw, 0.0f};
}

namespace {

bool InView(const GameObject& self, const GameObject* other, float facing, float halfAngle)
{
    if (!other)
        return false;
    const float towards = GameObjectPlacementYawTowards(self.m_position, other->m_position);
    return std::fabs(GameObjectPlacementDelta(facing, towards)) < halfAngle;
}

} // namespace

bool GameObject::IsInFieldOfView(const GameObject* other, float halfAngle) const
{
    return InView(*this, other, m_rotation.Y, halfAngle);
}

bool GameObject::IsInFieldOfViewBehind(const GameObject* other, float halfAngle) const
{
    return InView(*this, other, m_rotation.Y + kGameObjectPlacementPi, halfAngle);
}

// Left is the positive yaw side: GetForwardVector gives +Z at yaw 0 and -X at a quarter turn more.
bool GameObject::IsInFieldOfViewLeft(const GameObject* other, float halfAngle) const
{
    return InView(*this, other, m_rotation.Y + kGameObjectPlacementHalfPi, halfAngle);
}

bool GameObject::IsInFieldOfViewRight(const GameObject* other, float halfAngle) const
{
    return InView(*this, other, m_rotation.Y - kGameObjectPlacementHalfPi, halfAngle);
}

void GameObject::GetBoundingBox(zanith::core::aabbox3df& box, bool positionOnly)
{
    const bool modelBox = !positionOnly && m_sceneObject && m_sceneObject->GetRootNode() && m_useModelBounds &&
                          !(m_runtimeFlags & kRuntimeSceneObjectReturned) && (m_runtimeFlags & kRuntimeSeen);
    // The model's box in the world, where the model stands now.
    if (modelBox && !IsPlayer()) {
        box = m_sceneObject->GetTransformedBoundingBox();
        return;
    }
    // Players get a box centred on their position, so only the size of the local box matters. A
    // local Y range of 0 to 180 becomes 90 below to 90 above the position, whereas the fallback
    // below would keep it at 0 to 180 above.
    if (modelBox) {
        const vector3df half = (m_localBox.MaxEdge - m_localBox.MinEdge) * 0.5f;
        box = zanith::core::aabbox3df(m_position - half, m_position + half);
        return;
    }
    box = zanith::core::aabbox3df(m_localBox.MinEdge + m_position, m_localBox.MaxEdge + m_position);
}

// A positive speed only records the turn, and UpdateTurn does the stepping later. Any other speed
// faces the target at once, changing yaw and the arms' view pitch but not the object's own X and Z
// rotation. A null target still resets m_turnState.
void GameObject::TurnTowards(GameObject* target, float degreesPerSecond)
{
    m_turnState = 0;
    if (!target)
        return;
    if (degreesPerSecond > 0.0f) {
        m_turnTarget = target;
        m_turnProgress = 0;
        m_turnSpeed = degreesPerSecond * kTurnRadiansPerDegreeMs;
        return;
    }
    m_rotation.Y = GameObjectPlacementYawTowards(m_position, target->m_position);
    if (FPArms* arms = GetArms())
        arms->viewPitch = PitchTowards(m_position, target->m_position);
}

void GameObject::UpdateTurn(const vector3df& point, std::int32_t dt, float* maxStep, float* yawDifference)
{
    const float limit = std::fmax(0.0f, static_cast<float>(dt) * m_turnSpeed);
    const float wanted = GameObjectPlacementYawTowards(m_position, point);
    const float dYaw = GameObjectPlacementDelta(m_rotation.Y, wanted);
    // Both outputs are written before the finite check, so callers receive them even when no turn
    // is made. The yaw difference is the one from before this step.
    if (maxStep)
        *maxStep = limit;
    if (yawDifference)
        *yawDifference = std::fabs(dYaw);
    if (!std::isfinite(dYaw) || !std::isfinite(limit))
        return;
    // Each angle moves by its difference over the largest ratio, so that all
    // of them arrive together. What float steps leave over is no step more.
    const float reach = limit + kTurnResidue;
    // With a limit of 0.1, a yaw difference of 0.4 gives ratio 4 and an X difference of 0.2 gives
    // ratio 2. The larger one, 4, serves both, so yaw moves by 0.1 and X by 0.05. A limit of zero
    // makes the ratio infinite, and StepBy then adds nothing.
    const auto ratioOf = [limit, reach](float difference) {
        return reach < std::fabs(difference) ? std::fabs(difference) / limit : 1.0f;
    };
    float ratio = ratioOf(dYaw);
    // The wanted X and Z are worked out from the yaw as it stands before this step, so this block
    // has to stay ahead of the yaw update.
    if (m_flags & kFlagTurnPitch) {
        const float pitch = PitchTowards(m_position, point);
        const float wantedX = std::cos(m_rotation.Y) * pitch;
        const float wantedZ = std::sin(m_rotation.Y) * pitch;
        const float dx = GameObjectPlacementDelta(m_rotation.X, wantedX);
        const float dz = GameObjectPlacementDelta(m_rotation.Z, wantedZ);
        ratio = std::fmax(ratio, std::fmax(ratioOf(dx), ratioOf(dz)));
        m_rotation.X = std::fabs(dx) / ratio < std::fabs(dx) ? StepBy(m_rotation.X, dx, ratio) : wantedX;
        m_rotation.Z = std::fabs(dz) <= reach ? wantedZ : StepBy(m_rotation.Z, dz, ratio);
    }
    if (std::fabs(dYaw) <= reach) {
        m_rotation.Y = wanted;
        // A ratio of 1 means no angle had further to go than this step allows, so the turn is
        // over. If yaw arrives while pitch lags, the speed is kept and later calls finish the
        // pitch.
        if (ratio <= 1.0f)
            m_turnSpeed = 0.0f;
        return;
    }
    m_rotation.Y = StepBy(m_rotation.Y, dYaw, ratio);
}

void GameObject::StartMoveTo(GameObject* object, std::int32_t duration, bool turn)
{
    if (!object)
        return;
    if (duration != 0) {
        m_moveFrom = m_position;
        // The target's position is copied here, so the move ends where the object stood at the
        // start, even if it moves on meanwhile.
        m_moveTo = object->m_position;
        if (turn) {
            m_moveFromRotation = m_rotation;
            m_moveToRotation = object->GetRotation();
            if (m_mount)
                SetMount(m_mount, 0);
        }
        m_moveDuration = duration;
        m_moveRotates = turn ? 1 : 0;
        // Zero marks the move as running, as UpdateInterpolatedMove ignores negative values. A
        // negative duration also comes this way and lands on the first update.
        m_moveElapsed = 0;
    } else {
        SetPosition(object->m_position);
        if (turn) {
            vector3df rotation = object->GetRotation();
            // Only the yaw is taken over from first-person arms; their tilt is dropped.
            if (object->m_type == kTypeFPArms)
                rotation.X = rotation.Z = 0.0f;
            SetRotation(rotation);
        }
    }
    RefreshNavNode(false);
    UpdateRoom(0);
}

void GameObject::UpdateInterpolatedMove(std::int32_t dt)
{
    if (m_moveElapsed < 0)
        return;
    m_moveElapsed += dt;
    // Landing sets the stored end values themselves, so no rounding from the fraction remains. The
    // duration test also keeps zero out of the division below.
    if (m_moveElapsed >= m_moveDuration || m_moveDuration <= 0) {
        SetPosition(m_moveTo);
        if (m_moveRotates)
            SetRotation(m_moveToRotation);
        m_moveElapsed = -1;
        return;
    }
    // After 250 of 1000 the fraction is 0.25, so a move from X 100 to 300 stands at 150. Each step
    // starts from the stored origin, so errors do not add up.
    const float t = static_cast<float>(m_moveElapsed) / static_cast<float>(m_moveDuration);
    SetPosition(m_moveFrom + (m_moveTo - m_moveFrom) * t);
    if (m_moveRotates) {
        const vector3df& from = m_moveFromRotation;
        const vector3df& to = m_moveToRotation;
        SetRotation({ from.X + GameObjectPlacementDelta(from.X, to.X) * t,
                      from.Y + GameObjectPlacementDelta(from.Y, to.Y) * t,
                      from.Z + GameObjectPlacementDelta(from.Z, to.Z) * t });
    }
}

// This search takes no hint and makes no drop check, and it clears the node when there is no path
// finder. RefreshNavNode leaves the node alone in that case.
void GameObject::UpdateNavNode()
{
    NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
    m_navNode = search ? search->FindNodeNear(nullptr, m_position) : nullptr;
}

void GameObject::RefreshNavNode(bool useHint)
{
    NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
    if (!search)
        return;
    Character* character = AsCharacter();
    const bool keepNode = character && character->m_keepNode;
    NavMeshPathFindingNode* previous = m_navNode;
    NavMeshPathFindingNode* hint = useHint && !keepNode ? previous : nullptr;
    m_navNode = search->FindNodeNear(hint, m_position);
    // A character with m_keepNode set searches without a hint and holds on to its old node until a
    // search succeeds, which clears the flag. For others a failed search leaves the node null.
    if (keepNode) {
        if (m_navNode)
            character->m_keepNode = false;
        else
            m_navNode = previous;
    }
    // A drop of more than the limit below the hint is believed only when the
    // floor under the object really lies that far down.
    if (m_world->IsMultiplayer() || !hint || !m_navNode)
        return;
    if (hint->GetPosition().Y - m_navNode->GetPosition().Y > kNavNodeDropLimit) {
        vector3df hit;
        // The hint comes back only if the downward ray hits and the hit is further than the limit
        // from the object's height. On a miss or a nearer hit the lower node stays.
        if (m_navNode->IntersectRay(m_position, {0.0f, -1.0f, 0.0f}, hit) &&
            std::fabs(hit.Y - m_position.Y) > kNavNodeDropLimit)
            m_navNode = hint;
    }
}

// Forcing skips the mount and flag tests, but a node is still required. False means the height was
// not touched.
bool GameObject::SnapToGround(bool force)
{
    if (!force && (m_mount || !(m_flags & kFlagKeepOnGround)))
        return false;
    if (!m_navNode)
        return false;
    vector3df hit;
    // The node's own height stands in when the ray misses its surface.
    float height = m_navNode->GetPosition().Y;
    if (m_navNode->IntersectRay(m_position, {0.0f, -1.0f, 0.0f}, hit) && std::isfinite(hit.Y))
        height = hit.Y;
    // Eye height and model offset exclude each other, while the lift for the tall metatype is
    // added on top of either.
    if (IsPlayer() || m_type == kTypeFPArms)
        height += kEyeHeight;
    else if (m_sceneObject)
        height += m_sceneObject->GetVerticalOffset();
    if (m_metatype == kMetatypeTall)
        height += kTallMetatypeLift;
    m_position.Y = height;
    return true;
}

void GameObject::SetModelGroundOffset()
{
    if (m_sceneObject && m_navNode)
        m_sceneObject->SetInnerRootOffset({0.0f, m_position.Y - m_navNode->GetPosition().Y, 0.0f});
}

void GameObject::UpdateFall(std::int32_t) {}

// The result starts out as the probed point itself, and the distance is set only on a hit, so a
// miss returns the point with the default distance. The object's own node is not changed.
RayCastResult GameObject::ProbeFloor(const vector3df& point, NavMeshPathFindingNode* hint)
{
    RayCastResult result;
    result.hitPoint[0] = point.X;
    result.hitPoint[1] = point.Y;
    result.hitPoint[2] = point.Z;
    NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
    NavMeshPathFindingNode* node = search ? search->FindNodeNear(hint, point, true) : nullptr;
    vector3df hit;
    if (node && node->IntersectRay(point, {0.0f, -1.0f, 0.0f}, hit) && GameObjectPlacementIsFinite(hit)) {
        result.hitPoint[0] = hit.X;
        result.hitPoint[1] = hit.Y;
        result.hitPoint[2] = hit.Z;
        result.distance = hit.getDistanceFrom(point);
    }
    return result;
}

// Only X and Z are compared, so a character directly above or below also blocks the spot. Inactive
// characters and the object itself do not count, and without a world every position is clear.
bool GameObject::IsPositionClear(const vector3df& position)
{
    if (!m_world)
        return true;
    std::int32_t count = 0;
    GameObject** characters = m_world->GetCharacters(&count);
    for (std::int32_t i = 0; characters && i < count; ++i) {
        GameObject* other = characters[i];
        if (!other || other == this || other->IsInactive())
            continue;
        float clearance = m_radius + other->m_radius;
        if (clearance < kMinClearance)
            clearance = kMinClearance;
        const float dx = other->m_position.X - position.X;
        const float dz = other->m_position.Z - position.Z;
        // Just touching is allowed: radii of 30 and 40 need a distance of 70, unless kMinClearance
        // is larger, and exactly 70 passes.
        if (dx * dx + dz * dz < clearance * clearance)
            return false;
    }
    return true;
}
