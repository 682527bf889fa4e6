#include "vantle/display/ASDisplayObjectContainer.h"

#include "vantle/core/limits.h"
#include "vantle/geometry/finite.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <cassert>

namespace vantle {

namespace {

// Where each 3D member keeps its value in the extras record.
int valueSlotOf(int member)
{
    switch (member) {
    case M_Z:
        return CharacterExtras::Z;
    case M_ZSCALE:
        return CharacterExtras::Z_SCALE;
    case M_XROTATION:
        return CharacterExtras::X_ROTATION;
    case M_YROTATION:
        return CharacterExtras::Y_ROTATION;
    case M_REFLECTION_DISTANCE:
        return CharacterExtras::REFLECTION_DISTANCE;
    case M_REFLECTION_ALPHA:
        return CharacterExtras::REFLECTION_ALPHA;
    case M_MAP_SCALE_X:
        return CharacterExtras::MAP_SCALE_X;
    case M_MAP_SCALE_Y:
        return CharacterExtras::MAP_SCALE_Y;
    default:
        return -1;
    }
}

// How deep this container sits; the instantiation cap keeps the recursive
// walks below it.
[[maybe_unused]] std::int32_t depthOf(Character* character)
{
    std::int32_t depth = 0;
    for (Character* c = character->getParent(); c && depth <= limits::kDisplayDepth; c = c->getParent())
        ++depth;
    return depth;
}

} // namespace

ASDisplayObjectContainer::ASDisplayObjectContainer(Player* player, Character* parent, std::int32_t id)
    : Character(player, parent, id)
{
}

ASDisplayObjectContainer::~ASDisplayObjectContainer() = default;

bool ASDisplayObjectContainer::is(int classId) const
{
    return classId == CLASS_DISPLAY_OBJECT_CONTAINER || Character::is(classId);
}

bool ASDisplayObjectContainer::getStandardMember(int member, ASValue* out)
{
    if (member == M_CAMERA_DISTANCE_SORT) {
        CharacterExtras* extras = findExtras();
        out->setBool(extras && extras->flags3D[0]);
        return true;
    }
    int slot = valueSlotOf(member);
    if (slot < 0)
        return Character::getStandardMember(member, out);
    CharacterExtras* extras = findExtras();
    static const CharacterExtras defaults;
    out->setNumber((extras ? extras : &defaults)->values3D[slot]);
    return true;
}

bool ASDisplayObjectContainer::setStandardMember(int member, const ASValue& value)
{
    if (member == M_CAMERA_DISTANCE_SORT) {
        getExtras()->flags3D[0] = value.toBool();
        return true;
    }
    int slot = valueSlotOf(member);
    if (slot < 0)
        return Character::setStandardMember(member, value);
    CharacterExtras* extras = getExtras();
    extras->values3D[slot] = finiteOrZero(float(value.toNumber()));
    if (member == M_Z || member == M_ZSCALE || member == M_XROTATION || member == M_YROTATION) {
        extras->has3D = true;
        setWorldMatrixDirty();
        invalidate();
    }
    return true;
}

void ASDisplayObjectContainer::advance(float deltaTime)
{
    setNeedsAdvance(m_displayList.advanceAll(deltaTime));
}

void ASDisplayObjectContainer::updateWorldMatrix()
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    Character::updateWorldMatrix();
    for (std::int32_t i = 0; i < m_displayList.size(); ++i)
        m_displayList.getCharacter(i)->updateWorldMatrix();
}

void ASDisplayObjectContainer::updateWorldCxForm()
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    Character::updateWorldCxForm();
    for (std::int32_t i = 0; i < m_displayList.size(); ++i)
        m_displayList.getCharacter(i)->updateWorldCxForm();
}

void ASDisplayObjectContainer::display()
{
    assert(depthOf(this) <= limits::kDisplayDepth);
    bool matrixChanged = isWorldMatrixDirty();
    bool cxFormChanged = isWorldCxFormDirty();
    refreshWorldTransforms();
    m_displayList.display(matrixChanged, cxFormChanged);
}

void ASDisplayObjectContainer::getLocalBounds(Rect* bounds)
{
    if (isBoundsDirty()) {
        m_hasCachedBounds = false;
        for (std::int32_t i = 0; i < m_displayList.size(); ++i) {
            Character* child = m_displayList.getCharacter(i);
            Rect box;
            box.xMin = box.yMin = 3.4028235e38f;
            box.xMax = box.yMax = -3.4028235e38f;
            child->getBounds(&box);
            if (box.xMax < box.xMin || box.yMax < box.yMin)
                continue;
            if (!m_hasCachedBounds) {
                m_cachedBounds = box;
                m_hasCachedBounds = true;
                continue;
            }
            m_cachedBounds.xMin = box.xMin < m_cachedBounds.xMin ? box.xMin : m_cachedBounds.xMin;
            m_cachedBounds.yMin = box.yMin < m_cachedBounds.yMin ? box.yMin : m_cachedBounds.yMin;
            m_cachedBounds.xMax = box.xMax > m_cachedBounds.xMax ? box.xMax : m_cachedBounds.xMax;
            m_cachedBounds.yMax = box.yMax > m_cachedBounds.yMax ? box.yMax : m_cachedBounds.yMax;
        }
        clearBoundsDirty();
    }
    if (!m_hasCachedBounds)
        return;
    *bounds = m_cachedBounds;
    getMatrix().transform(bounds);
}

void ASDisplayObjectContainer::clearDisplayList()
{
    m_displayList.clear();
}

} // namespace vantle
