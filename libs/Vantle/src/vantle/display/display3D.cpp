/*
 * Builds the 3D matrices of display objects and keeps the 3D flags of the display tree in step. A
 * character's 3D values lie in its extras and count in the world matrix only while has3D is set.
 * enable3D sets that flag, marks the containers above and fills the gap up to a 3D ancestor; it
 * and refresh3DDescendants call each other to carry the change down. Walks up the parents stop at
 * the display depth limit.
 */
#include "vantle/display/display3D.h"

#include "vantle/core/limits.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/Box3.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Quaternion.h"
#include "vantle/script/ClassId.h"

#include <cmath>

namespace vantle {

namespace {

// A turn of degrees about a unit axis; the half angle is taken in single
// precision in this order so that results match to the last bit.
Quaternion turnAbout(float degrees, float axisX, float axisY)
{
    // The last factor is 1/180: a turn of 90 degrees gives a half angle of about 0.785, whose sine
    // and cosine are both about 0.707.
    float half = ((degrees * 0.5f) * 3.14159265358979f) * 0.0055555557f;
    float s = std::sin(half);
    Quaternion q;
    q.x = axisX * s;
    q.y = axisY * s;
    q.w = std::cos(half);
    return q;
}

bool isContainer(Character* character)
{
    return character->is(CLASS_DISPLAY_OBJECT_CONTAINER);
}

} // namespace

void getLocal3DMatrix(Character* character, Matrix4* out)
{
    out->setMatrix(character->getMatrix());
    const CharacterExtras* extras = character->findExtras();
    if (!extras)
        return;
    out->m[10] = extras->values3D[CharacterExtras::Z_SCALE];
    out->m[11] = extras->values3D[CharacterExtras::Z];
    // The Y turn must come before the X turn, as swapping two rotations gives another matrix.
    float rotationY = extras->values3D[CharacterExtras::Y_ROTATION];
    float rotationX = extras->values3D[CharacterExtras::X_ROTATION];
    if (rotationY != 0.0f)
        out->rotate(turnAbout(rotationY, 0.0f, 1.0f));
    if (rotationX != 0.0f)
        out->rotate(turnAbout(rotationX, 1.0f, 0.0f));
}

void getWorld3DMatrix(Character* character, Matrix4* out)
{
    // The chain is gathered from the character upwards and multiplied from the top down. The array
    // has one place more than the limit because the loop still stores at an index equal to it.
    Character* chain[limits::kDisplayDepth + 1];
    std::int32_t count = 0;
    for (Character* c = character; c && count <= limits::kDisplayDepth; c = c->getParent())
        chain[count++] = c;
    *out = Matrix4();
    for (std::int32_t i = count - 1; i >= 0; --i) {
        Matrix4 local;
        const CharacterExtras* extras = chain[i]->findExtras();
        if (extras && extras->has3D)
            getLocal3DMatrix(chain[i], &local);
        else
            local.setMatrix(chain[i]->getMatrix());
        out->multiply(local);
    }
}

bool isIn3D(Character* character)
{
    std::int32_t links = 0;
    for (Character* c = character; c && links <= limits::kDisplayDepth; c = c->getParent(), ++links) {
        const CharacterExtras* extras = c->findExtras();
        if (extras && extras->has3D)
            return true;
    }
    return false;
}

void enable3D(Character* character)
{
    CharacterExtras* extras = character->getExtras();
    if (extras->has3D)
        return;
    extras->has3D = true;

    Character* in3D = nullptr;
    std::int32_t links = 0;
    // Every container passed is told that it has a 3D descendant, including the 3D ancestor at
    // which the walk ends.
    for (Character* c = character->getParent(); c && links <= limits::kDisplayDepth; c = c->getParent(), ++links) {
        if (isContainer(c))
            static_cast<ASDisplayObjectContainer*>(c)->setDescendantIn3D(true);
        const CharacterExtras* above = c->findExtras();
        if (above && above->has3D) {
            in3D = c;
            break;
        }
    }
    // No 2D level may remain between two 3D ones: with A in 3D above B above C, switching C on
    // switches B on too. Without a 3D ancestor the levels above stay 2D.
    if (in3D) {
        for (Character* c = character->getParent(); c && c != in3D; c = c->getParent())
            c->getExtras()->has3D = true;
    }
    // 3D containers further down are switched on again, since the levels between them and this
    // character must now be 3D as well.
    if (isContainer(character) && static_cast<ASDisplayObjectContainer*>(character)->hasDescendantIn3D())
        refresh3DDescendants(static_cast<ASDisplayObjectContainer*>(character));
}

void getProjectedBounds(Character* character, Rect* out)
{
    Matrix4 parentWorld;
    // The bounds call is given the parent's world matrix, not the character's own; without a
    // parent it stays as constructed.
    if (Character* parent = character->getParent())
        getWorld3DMatrix(parent, &parentWorld);
    Box3 box;
    character->getBounds3D(parentWorld, &box);
    *out = Rect::empty();
    if (box.isEmpty())
        return;
    // Only x and y are kept; the depth of the box is dropped.
    out->xMin = box.min.x;
    out->yMin = box.min.y;
    out->xMax = box.max.x;
    out->yMax = box.max.y;
}

void refresh3DDescendants(ASDisplayObjectContainer* container)
{
    DisplayList& list = container->getDisplayList();
    for (std::int32_t i = 0; i < list.size(); ++i) {
        Character* child = list.getCharacter(i);
        if (!isContainer(child))
            continue;
        auto* inner = static_cast<ASDisplayObjectContainer*>(child);
        CharacterExtras* extras = child->findExtras();
        // Switching a 3D container on again refreshes its own subtree when it
        // has 3D descendants; walking that subtree a second time would double
        // the work at every level.
        bool refreshed = false;
        if (extras && extras->has3D) {
            // Cleared first because enable3D returns at once for a character whose flag is set.
            extras->has3D = false;
            refreshed = inner->hasDescendantIn3D();
            enable3D(child);
        }
        if (!refreshed)
            refresh3DDescendants(inner);
    }
}

} // namespace vantle
