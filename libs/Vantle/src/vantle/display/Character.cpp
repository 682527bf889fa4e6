/*
 * Gives a display object of a running movie its shared behaviour: script-visible properties,
 * cached world transforms, bounds, coordinate conversion, event bubbling and dragging. Local
 * transforms are read through pointers that may lead to shared records, so a property write copies
 * the value, changes the copy and stores it in the object's own extras, then raises the dirty
 * flags. World transforms stay stale until getWorldMatrix or getWorldCxForm walks up the parents
 * and recomputes from the highest dirty one down. Questions a plain object cannot answer either go
 * up the parent chain or get a neutral default, which derived classes override. Upward loops stop
 * after a fixed depth.
 */
#include "vantle/display/Character.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/Box3.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/display/DragState.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/RenderState.h"
#include "vantle/render/SceneNode.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/finite.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/call_method.h"
#include "vantle/script/ASEvent.h"

#include <cmath>

namespace vantle {

namespace {

const String* emptyName()
{
    // The result is a pointer to a shared permanent string, so m_name can be dereferenced from
    // construction on without allocating extras.
    return getGlobalPermanentString(String());
}

// parent * local, each product that is not a finite float stored as 0.
Matrix concatenate(const Matrix& parent, const Matrix& local)
{
    // Works on a copy because the parent matrix may be an ancestor's cached one, which must not
    // change.
    Matrix out = parent;
    out.concatenate(local);
    return out;
}

bool isEmpty(const Rect& rect)
{
    // The comparisons are strict: a box with xMin == xMax, such as a vertical line, has no width
    // but is not empty and still counts in bounds.
    return rect.xMax < rect.xMin || rect.yMax < rect.yMin;
}

float xScaleOf(const Matrix& m)
{
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]);
}

float yScaleOf(const Matrix& m)
{
    return std::sqrt(m.m[1][1] * m.m[1][1] + m.m[1][0] * m.m[1][0]);
}

// Clamps v into [low, high]: a value not above the minimum becomes it.
float clampInto(float v, float low, float high)
{
    // The lower limit is tested first, so it wins for small values even if the limits are swapped:
    // 5 with low 10 and high 0 gives 10. NaN fails both tests and comes back unchanged, which is
    // why updateDrag filters the result again.
    if (v <= low)
        return low;
    if (v > high)
        return high;
    return v;
}

} // namespace

// The parent is only remembered weakly here; putting the character into the parent's display list
// is up to the caller. Matrix, colour transform and effect start as shared identities, so no
// extras record exists until something is changed.
Character::Character(Player* player, Character* parent, std::int32_t id)
    : ASEventDispatcher(player)
    , m_id(id)
    , m_parent(parent)
    , m_name(emptyName())
    , m_effect(&Effect::identity)
{
}

Character::~Character()
{
    if (m_extras) {
        // The member is cleared before the record is deleted, so code reached during the deletion
        // finds no extras instead of a half-destroyed one.
        CharacterExtras* extras = m_extras;
        m_extras = nullptr;
        // A mask that outlives what it masked is drawn by itself again.
        if (Character* mask = extras->mask.get())
            mask->m_isMask = false;
        delete extras;
    }
}

bool Character::is(int classId) const
{
    return classId == CLASS_CHARACTER || ASEventDispatcher::is(classId);
}

// ---------------------------------------------------------------- members

bool Character::getStandardMember(int member, ASValue* out)
{
    Player* player = getPlayer();
    // Scales and alpha are fractions in AS3 and percentages otherwise: a stored 0.5 reads as 0.5
    // or as 50. Without a player the percentage applies. setStandardMember and
    // setScaleRotationMember divide by the same factor, so the three must stay in step.
    const double k = player && player->isAS3() ? 1.0 : 100.0;
    switch (member) {
    case M_X:
        out->setNumber(m_matrix->m[0][2]);
        return true;
    case M_Y:
        out->setNumber(m_matrix->m[1][2]);
        return true;
    case M_XSCALE:
        out->setNumber(double(xScaleOf(*m_matrix)) * k);
        return true;
    case M_YSCALE:
        out->setNumber(double(yScaleOf(*m_matrix)) * k);
        return true;
    case M_ALPHA:
        out->setNumber(double(m_cxForm->m[3][0]) * k);
        return true;
    case M_VISIBLE:
        out->setBool(m_visible);
        return true;
    case M_WIDTH:
        // Scripts see whole units, so 99.8 reads as 99. Writes to the size divide by the
        // untruncated getWidth, not by this value.
        out->setNumber(std::trunc(getWidth()));
        return true;
    case M_HEIGHT:
        out->setNumber(std::trunc(getHeight()));
        return true;
    case M_ROTATION:
        // The matrix yields radians; scripts use degrees. setScaleRotationMember applies the
        // reverse factor.
        out->setNumber(double(m_matrix->getRotation() * 57.29578f));
        return true;
    case M_TARGET:
        out->setString(getTargetPath());
        return true;
    case M_NAME:
        out->setString(*m_name);
        return true;
    case M_DROPTARGET:
        out->setString("/_root");
        return true;
    case M_URL:
        out->setString("vantle");
        return true;
    case M_HIGHQUALITY:
        out->setBool(true);
        return true;
    case M_FOCUSRECT:
        out->setBool(false);
        return true;
    case M_SOUNDBUFTIME:
        out->setNumber(0);
        return true;
    case M_XMOUSE:
    case M_YMOUSE: {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t buttons = 0;
        // On a 3D surface the pointer is the one the nearest scene node up
        // the chain maps onto it.
        if (SceneNode* node = SceneNode::nearest(this))
            node->getMouse(&x, &y);
        else
            getMouseState(&x, &y, &buttons);
        // Both axes are converted even though one is returned, because under a rotated matrix each
        // local coordinate depends on both global ones.
        Point point;
        point.x = float(x);
        point.y = float(y);
        globalToLocal(&point);
        out->setNumber(member == M_XMOUSE ? point.x : point.y);
        return true;
    }
    case M_PARENT:
    case M_DOT_DOT:
        out->setObject(getParent());
        return true;
    case M_UNDERSCORE_THIS:
    case M_DOT:
        out->setObject(this);
        return true;
    case M_ROOT:
    case M_LEVEL0:
        out->setObject(getMovieRoot());
        return true;
    case M_GLOBAL:
        out->setObject(player ? player->getGlobal() : nullptr);
        return true;
    case M_STAGE:
        out->setObject(player ? player->getStageObject() : nullptr);
        return true;
    case M_MOUSE_ENABLED:
        out->setBool(m_mouseEnabled);
        return true;
    case M_MASK:
        out->setObject(getMask());
        return true;
    case M_CACHE_AS_BITMAP:
        out->setBool(m_cacheAsBitmap);
        return true;
    default:
        return false;
    }
}

// Takes the matrix apart into two scales and a rotation, replaces one of the three and rebuilds
// it, so a write to one property carries the other two over. Values that are not finite become 0
// before they reach the matrix.
void Character::setScaleRotationMember(int member, double value)
{
    Player* player = getPlayer();
    const double k = player && player->isAS3() ? 1.0 : 100.0;
    // A copy, since m_matrix may point at the shared identity or at a record used by other
    // characters.
    Matrix m = *m_matrix;
    float xScale = xScaleOf(m);
    float yScale = yScaleOf(m);
    float rotation = m.getRotation();
    switch (member) {
    case M_XSCALE:
        xScale = finiteOrZero(float(value / k));
        break;
    case M_YSCALE:
        yScale = finiteOrZero(float(value / k));
        break;
    case M_WIDTH:
        // Scales by the ratio of wanted to current size: with a scale of 0.5 and a width of 50,
        // writing 100 gives 0.5 * 100 / 50 = 1. The caller must make sure the current size is
        // above zero.
        xScale = finiteOrZero(float(double(xScale) * value / double(getWidth())));
        break;
    case M_HEIGHT:
        yScale = finiteOrZero(float(double(yScale) * value / double(getHeight())));
        break;
    default:
        // Reached for M_ROTATION, the one remaining member that setStandardMember sends here; the
        // value is in degrees.
        rotation = finiteOrZero(float(value) * 0.017453294f);
        break;
    }
    m.setScaleRotation(xScale, yScale, rotation);
    setMatrix(m);
}

bool Character::setStandardMember(int member, const ASValue& value)
{
    Player* player = getPlayer();
    const double k = player && player->isAS3() ? 1.0 : 100.0;
    switch (member) {
    case M_X:
    case M_Y: {
        Matrix m = *m_matrix;
        // The translation sits in the third column, x in row 0 and y in row 1. The other
        // coordinate is carried over by the copied matrix.
        m.m[member == M_X ? 0 : 1][2] = finiteOrZero(float(value.toNumber()));
        setMatrix(m);
        return true;
    }
    case M_XSCALE:
    case M_YSCALE:
    case M_ROTATION:
        setScaleRotationMember(member, value.toNumber());
        return true;
    case M_WIDTH:
    case M_HEIGHT: {
        // Only a positive size of a character that has one: the write
        // divides by the current size.
        double size = value.toNumber();
        float current = member == M_WIDTH ? getWidth() : getHeight();
        // A zero, negative or NaN size fails this test and is dropped, yet the member still counts
        // as handled and true is returned.
        if (size > 0.0 && current > 0.0f)
            setScaleRotationMember(member, size);
        return true;
    }
    case M_ALPHA: {
        CxForm cx = *m_cxForm;
        cx.m[3][0] = finiteOrZero(float(value.toNumber() / k));
        setCxForm(cx);
        return true;
    }
    case M_VISIBLE: {
        bool visible = value.toBool();
        if (visible != m_visible) {
            // setVisible only puts the player's drawing out of date. The parent's bounds and
            // bitmap cache cover this character too, so they are invalidated separately, from the
            // parent upward; this character's own caches remain valid.
            setVisible(visible);
            if (Character* parent = getParent())
                parent->invalidate();
        }
        return true;
    }
    case M_NAME: {
        if (value.isString())
            setName(value.toString());
        else
            setName(String());
        return true;
    }
    case M_HIGHQUALITY:
    case M_FOCUSRECT:
    case M_SOUNDBUFTIME:
        // Writes to these are accepted and ignored; getStandardMember answers with constants.
        return true;
    case M_MOUSE_ENABLED:
        m_mouseEnabled = value.toBool();
        return true;
    case M_MASK: {
        ASObject* object = value.toObject();
        // The class is checked before the cast. Null or an object of another kind ends up as a
        // null mask, which removes the present one.
        setMask(object && object->is(CLASS_CHARACTER) ? static_cast<Character*>(object) : nullptr);
        return true;
    }
    case M_CACHE_AS_BITMAP:
        m_cacheAsBitmap = value.toBool();
        // Both world transforms and the caches are marked stale, so nothing computed under the
        // former setting is reused. This happens even when the flag keeps its value.
        m_worldMatrixDirty = true;
        m_worldCxFormDirty = true;
        invalidate();
        return true;
    default:
        return false;
    }
}

void Character::setName(const String& name)
{
    // For a permanent string only the address is kept, so it has to outlive this character. Any
    // other string may vanish after the call and is therefore copied into the extras, and m_name
    // points at that copy.
    if (name.isPermanent()) {
        m_name = &name;
    } else {
        CharacterExtras* extras = getExtras();
        extras->name = name;
        extras->name.getHashI();
        m_name = &extras->name;
    }
    // The parent's name index holds the old name.
    Character* parent = getParent();
    if (parent && parent->is(CLASS_DISPLAY_OBJECT_CONTAINER))
        static_cast<ASDisplayObjectContainer*>(parent)->getDisplayList().invalidateNameIndex();
}

void Character::setMask(Character* mask)
{
    // Removing a mask where no extras exist changes nothing, and returning here avoids allocating
    // a record for it.
    if (!mask && !m_extras)
        return;
    CharacterExtras* extras = getExtras();
    // The old mask's flag is cleared before the new one's is set. With the order reversed,
    // assigning the same mask again would leave it unmarked.
    if (Character* old = extras->mask.get())
        old->m_isMask = false;
    extras->mask = mask;
    if (mask)
        mask->m_isMask = true;
    noteDisplayChanged();
}

void Character::clearRefs(std::int32_t generation)
{
    ASEventDispatcher::clearRefs(generation);
    // Works with thisAlive, which marks the mask as reached. A mask whose mark is older than this
    // generation was not reached, so the reference is dropped here.
    if (m_extras && m_extras->mask && m_extras->mask->getMark() < generation)
        m_extras->mask = nullptr;
}

void Character::thisAlive()
{
    ASEventDispatcher::thisAlive();
    if (m_extras)
        markReached(m_extras->mask.get());
}

void Character::advance(float)
{
    // Cleared on each advance; updateDrag sets it again for as long as the character is being
    // dragged.
    m_needsAdvance = false;
}

void Character::dispatchEvent(ASEvent* event)
{
    if (!event)
        return;
    // Keeps the event alive while listeners run and while it climbs the parents, even if a
    // listener releases the last other reference.
    SmartPtr<ASObject> held(event);
    ASEventDispatcher::dispatchEvent(event);
    if (event->m_phase == 0 || !event->m_bubbles)
        return;
    // The parent is looked up after the listeners have run, so if one of them moved this character
    // or destroyed its parent, the event follows the new situation.
    Character* parent = getParent();
    if (!parent)
        return;
    event->m_phase = 2;
    // Each ancestor repeats this function in turn, so the event rises until a phase of 0, a
    // cleared bubble flag or a character without a parent ends it.
    parent->dispatchEvent(event);
}

// ------------------------------------------------------- default operations

Character* Character::findShapeHit(float, float)
{
    return nullptr;
}

Character* Character::findMouseTarget(float x, float y, Point*)
{
    // The Point argument is left unwritten here, so a caller cannot count on local coordinates
    // from a plain character.
    return findShapeHit(x, y);
}

Character* Character::findMouseTarget(float x, float y, const PointerRay&)
{
    // Overrides of the Point version are reached from here with a null pointer and must accept it.
    return findMouseTarget(x, y, static_cast<Point*>(nullptr));
}

bool Character::hitTestPoint(float, float, bool)
{
    return false;
}

void Character::getMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons)
{
    if (Character* parent = getParent()) {
        // The request climbs until an override answers it. Zeros are written only if the topmost
        // character has no override.
        parent->getMouseState(x, y, buttons);
        return;
    }
    *x = 0;
    *y = 0;
    *buttons = 0;
}

void Character::onFocus()
{
}

void Character::onKillFocus()
{
}

bool Character::canReceiveFocus()
{
    return false;
}

float Character::getPixelScale()
{
    return 1.0f;
}

MovieDefinitionSub* Character::getMovieDefinition()
{
    Character* parent = getParent();
    // Asks upward until an ancestor overrides this; null means that no ancestor did or that the
    // override itself found none.
    return parent ? parent->getMovieDefinition() : nullptr;
}

CharacterDef* Character::findExportedResource(const String& name)
{
    Character* parent = getParent();
    return parent ? parent->findExportedResource(name) : nullptr;
}

void Character::setPlayState(std::int32_t)
{
}

std::int32_t Character::getPlayState()
{
    // This is STOP: a character without a timeline counts as standing still.
    return 1;
}

bool Character::gotoLabeledFrame(const char*)
{
    return false;
}

ExecuteTag* Character::findPlaceTag(std::int32_t, std::int32_t, std::int32_t)
{
    return nullptr;
}

void Character::clearDisplayList()
{
}

void Character::removeDisplayObjectAt(Character*)
{
}

Character* Character::replaceWith(CharacterDef*)
{
    return nullptr;
}

Character* Character::attachDefinition(MovieDefinitionSub*)
{
    return nullptr;
}

Character* Character::addDisplayObject(std::int32_t, const String*, const String*, const array<swf_event*>*,
    std::int32_t, bool, const CxForm*, const Matrix*, const Effect*, float, std::int32_t, std::uint8_t)
{
    return nullptr;
}

void Character::moveDisplayObject(std::int32_t, const CxForm*, const Matrix*, const Effect*, float, std::int32_t)
{
}

void Character::replaceDisplayObject(std::int32_t, const String*, std::int32_t, const CxForm*, const Matrix*,
    const Effect*, float, std::int32_t)
{
}

void Character::replaceDisplayObjectWith(Character*, const String*, std::int32_t, const CxForm*, const Matrix*,
    const Effect*, float, std::int32_t)
{
}

void Character::removeDisplayObject(std::int32_t, std::int32_t)
{
}

void Character::executeFrameTags(std::int32_t, std::int32_t)
{
}

void Character::addActionBuffer(const ActionBuffer&)
{
}

void Character::executeActions(const array<ActionBuffer*>&)
{
}

Character* Character::cloneDisplayObject(const String&, std::int32_t)
{
    return nullptr;
}

void Character::removeDisplayObjectByName(const String&)
{
}

void Character::getDragState(DragState* state)
{
    // Unlike getMouseState, this writes nothing when there is no parent, so the caller has to pass
    // an initialised state, as updateDrag does.
    if (Character* parent = getParent())
        parent->getDragState(state);
}

void Character::setDragState(const DragState&)
{
}

void Character::stopDrag()
{
}

void Character::callFrameActions(const ASValue&)
{
}

void Character::setBackgroundColor(const RGBA&)
{
}

float Character::getBackgroundAlpha()
{
    return 1.0f;
}

void Character::setVariable(const char*, const char*)
{
}

void Character::setVariableWide(const char*, const std::uint16_t*)
{
}

String Character::getVariable(const char*)
{
    return String();
}

void Character::setRenderCallbackAt(const char*, RenderCallback, void*)
{
}

void Character::display()
{
}

CharacterDef* Character::getCharacterDef()
{
    return nullptr;
}

Character* Character::getMovieRoot()
{
    Character* parent = getParent();
    return parent ? parent->getMovieRoot() : nullptr;
}

std::int32_t Character::getCurrentFrame()
{
    // Frames count from 0, so -1 cannot be mistaken for a real frame.
    return -1;
}

std::int32_t Character::getFrameCount()
{
    return -1;
}

std::int32_t Character::getLoadedFrameCount()
{
    return -1;
}

bool Character::gotoFrame(std::int32_t)
{
    return false;
}

bool Character::acceptsTimelineMove(std::int32_t)
{
    return true;
}

void Character::setRenderCallback(RenderCallback callback, void* userData)
{
    // Passing a null callback switches the drawing off again, since runRenderCallback tests for
    // it.
    CharacterExtras* extras = getExtras();
    extras->renderCallback = callback;
    extras->renderUserData = userData;
}

bool Character::hasKeyPressHandler()
{
    return false;
}

bool Character::wantsMouseEvents()
{
    return false;
}

bool Character::isEnabled()
{
    return true;
}

// ------------------------------------------------------ transforms and bounds

Character* Character::getParent()
{
    return m_parent.get();
}

void Character::updateWorldMatrix()
{
    // Reads the parent's cached matrix as it is, so the parent must be up to date first;
    // refreshFromHighestDirty sees to that by working downward. The parent goes on the left: with
    // a parent scaled by 2 at x 10 and a local x of 5, the world x is 10 + 2 * 5 = 20.
    Character* parent = getParent();
    m_worldMatrix = concatenate(parent ? parent->m_worldMatrix : Matrix::identity, *m_matrix);
    m_worldMatrixDirty = false;
}

void Character::updateWorldCxForm()
{
    Character* parent = getParent();
    m_worldCxForm = parent ? parent->m_worldCxForm : CxForm::identity;
    // Comparing addresses is enough to skip the common case. An identity held in some other record
    // is simply multiplied in, with the same result.
    if (m_cxForm != &CxForm::identity)
        m_worldCxForm.concatenate(*m_cxForm);
    m_worldCxFormDirty = false;
}

// Shared by matrix and colour: the caller passes the dirty flag to look at and the update that
// clears it. Cost is one walk up the parents when nothing is dirty.
template <class Update> void Character::refreshFromHighestDirty(bool Character::*dirty, Update update)
{
    // Index 0 is this character and higher indexes are its ancestors. The loop admits counts up to
    // kDisplayDepth, which is exactly the array's last index; ancestors beyond that are ignored.
    Character* chain[limits::kDisplayDepth + 1];
    std::int32_t count = 0;
    std::int32_t highest = -1;
    for (Character* c = this; c && count <= limits::kDisplayDepth; c = c->getParent()) {
        // Overwritten on the way up, so it ends at the dirty character nearest the top. Refreshing
        // a lower one first would build on a stale parent.
        if (c->*dirty)
            highest = count;
        chain[count++] = c;
    }
    if (highest < 0)
        return;
    // The highest dirty one refreshes its subtree; a character that its
    // parent's list does not hold (yet) is refreshed on the way down.
    update(chain[highest]);
    for (std::int32_t i = highest - 1; i >= 0; --i) {
        // The flag is tested anew because the update above may already have refreshed this one.
        // With indexes 0 and 2 dirty, 2 is updated first, then 1 and 0 only if still flagged.
        if (chain[i]->*dirty)
            update(chain[i]);
    }
}

const Matrix& Character::getWorldMatrix()
{
    refreshFromHighestDirty(&Character::m_worldMatrixDirty, [](Character* c) { c->updateWorldMatrix(); });
    return m_worldMatrix;
}

const CxForm& Character::getWorldCxForm()
{
    refreshFromHighestDirty(&Character::m_worldCxFormDirty, [](Character* c) { c->updateWorldCxForm(); });
    return m_worldCxForm;
}

void Character::refreshWorldTransforms()
{
    // The qualified calls bypass overrides, so a container refreshes itself without its subtree.
    // The parent must be current beforehand.
    if (m_worldMatrixDirty)
        Character::updateWorldMatrix();
    if (m_worldCxFormDirty)
        Character::updateWorldCxForm();
}

void Character::noteDisplayChanged()
{
    if (Player* player = getPlayer())
        player->noteDisplayChanged();
}

void Character::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    noteDisplayChanged();
}

void Character::invalidate()
{
    noteDisplayChanged();
    std::int32_t links = 0;
    // Bounds and bitmap caches include the contents, so a change deep inside makes those of the
    // ancestors stale too. World transform flags are not touched.
    for (Character* c = this; c && links <= limits::kDisplayDepth; c = c->getParent(), ++links) {
        c->m_bitmapCacheDirty = true;
        c->m_boundsDirty = true;
    }
}

void Character::invalidateParentChain()
{
    noteDisplayChanged();
    // Starts at the parent: a character that moves or is recoloured keeps a valid bitmap of its
    // own, while whatever contains it has changed.
    if (Character* parent = getParent())
        parent->invalidate();
}

void Character::placeMatrix(const Matrix* matrix)
{
    // Only the pointer is stored, so the record must live as long as it is in use. The bounds are
    // in the parent's coordinates, hence a new matrix makes them stale as well. Descendants are
    // not flagged here; refreshFromHighestDirty finds this flag when it walks up from them.
    m_matrix = matrix;
    m_boundsDirty = true;
    m_worldMatrixDirty = true;
    invalidateParentChain();
}

void Character::placeCxForm(const CxForm* cxForm)
{
    m_cxForm = cxForm;
    // Colour does not alter the box, so the character's own bounds flag stays as it is.
    m_worldCxFormDirty = true;
    invalidateParentChain();
}

void Character::placeEffect(const Effect* effect)
{
    m_effect = effect;
    invalidateParentChain();
}

void Character::setMatrix(const Matrix& matrix)
{
    CharacterExtras* extras = getExtras();
    // The pointer may already lead to this field; placing it again still raises the dirty flags,
    // which a bare assignment would not.
    extras->matrix = matrix;
    placeMatrix(&extras->matrix);
}

void Character::setCxForm(const CxForm& cxForm)
{
    CharacterExtras* extras = getExtras();
    extras->cxForm = cxForm;
    placeCxForm(&extras->cxForm);
}

void Character::useSharedIdentities()
{
    // Tests the address, not the value, so a character already at the shared identity triggers no
    // redraw.
    if (m_matrix != &Matrix::identity)
        placeMatrix(&Matrix::identity);
    if (m_cxForm != &CxForm::identity)
        placeCxForm(&CxForm::identity);
}

void Character::setEffect(const Effect& effect)
{
    CharacterExtras* extras = getExtras();
    extras->effect.assign(effect);
    placeEffect(&extras->effect);
}

CharacterExtras* Character::getExtras()
{
    // Created on first use, so unchanged characters carry no record. This object owns it and the
    // destructor deletes it.
    if (!m_extras)
        m_extras = new CharacterExtras();
    return m_extras;
}

void Character::getLocalBounds(Rect* bounds)
{
    CharacterDef* definition = getCharacterDef();
    // Leaves the caller's rectangle untouched, so it should hold Rect::empty() beforehand for "no
    // size" to be recognisable.
    if (!definition)
        return;
    definition->getBound(bounds);
    m_matrix->transform(bounds);
}

void Character::getBounds3D(const Matrix4& matrix, Box3* box)
{
    // With both the alpha factor and the alpha offset at 0 nothing can be visible, so no box is
    // added. A factor of 0 with a non-zero offset still counts.
    if (m_cxForm->m[3][0] == 0.0f && m_cxForm->m[3][1] == 0.0f)
        return;
    Rect r = Rect::empty();
    getLocalBounds(&r);
    if (isEmpty(r))
        return;
    Vector3 corners[4] = {{r.xMin, r.yMin, 0.0f}, {r.xMin, r.yMax, 0.0f}, {r.xMax, r.yMin, 0.0f}, {r.xMax, r.yMax, 0.0f}};
    matrix.transformPoints(corners, 4);
    // Corners are added to whatever the box already holds, so one box can collect several
    // characters.
    for (const Vector3& corner : corners)
        box->add(corner);
}

void Character::getBounds(Rect* bounds)
{
    if (!m_extras || !m_extras->has3D) {
        getLocalBounds(bounds);
        return;
    }
    Box3 box;
    getBounds3D(Matrix4(), &box);
    if (box.isEmpty())
        return;
    // The root's perspective projection of the corners belongs to the root;
    // until it is there the box is seen straight on.
    getBoxExtent(box, nullptr, bounds);
}

float Character::getWidth()
{
    Rect r = Rect::empty();
    getBounds(&r);
    // The box is in the parent's coordinates, so scale and rotation are part of the result. An
    // empty box would give a negative difference and is reported as 0.
    return isEmpty(r) ? 0.0f : r.xMax - r.xMin;
}

float Character::getHeight()
{
    Rect r = Rect::empty();
    getBounds(&r);
    return isEmpty(r) ? 0.0f : r.yMax - r.yMin;
}

// ------------------------------------------------------------------ queries

String Character::getTargetPath()
{
    // Collected upward, written downward: no recursion over the tree.
    array<Character*> chain;
    std::int32_t links = 0;
    for (Character* c = this; c && links <= limits::kDisplayDepth; c = c->getParent(), ++links)
        chain.push_back(c);
    array<char> path;
    path.push_back('/');
    // Starts at the second from the top, leaving the topmost character out, since the leading
    // slash stands for it. A nameless child of "menu" gives "/menu/noname", and the topmost
    // character itself gives "/".
    for (std::int32_t i = chain.size() - 2; i >= 0; --i) {
        if (path.size() > 1)
            path.push_back('/');
        const String& name = chain[i]->getName();
        for (const char* c = name.length() ? name.c_str() : "noname"; *c; ++c)
            path.push_back(*c);
    }
    // The String is built from a bare character pointer and needs the terminator to find the end.
    path.push_back('\0');
    return String(path.data());
}

void Character::globalToLocal(Point* point)
{
    if (!isIn3D(this)) {
        Matrix inverse;
        // getWorldMatrix refreshes stale ancestors first, so the conversion is right even just
        // after a move.
        inverse.setInverse(getWorldMatrix());
        inverse.transform(point);
        return;
    }
    // The pointer ray from the eye through the point, met with the plane of
    // this character.
    Player* player = getPlayer();
    Root* root = player ? player->getRoot() : nullptr;
    float d = root ? root->getPerspectiveDistance() : 0.0f;
    int halfWidth = root ? root->getMovieWidth() / 2 : 0;
    int halfHeight = root ? root->getMovieHeight() / 2 : 0;
    // Coordinates are taken from the movie's centre, where the eye looks from. The same
    // whole-number halves shift the matrix below, so point and plane share one origin.
    float x = point->x - float(halfWidth);
    float y = point->y - float(halfHeight);
    Matrix4 m;
    m.translate(-float(halfWidth), -float(halfHeight), 0.0f);
    Matrix4 world;
    getWorld3DMatrix(this, &world);
    m.multiply(world);
    // The third column is the character's own z axis in the centred space, that is, the normal of
    // its plane; the fourth column is a point on that plane.
    Vector3 n{m.m[2], m.m[6], m.m[10]};
    n.normalize();
    Vector3 p{m.m[3], m.m[7], m.m[11]};
    float denominator = n.x * x + n.y * y + n.z * d;
    // A ray parallel to the plane never meets it: the point stays as it is.
    if (denominator == 0.0f)
        return;
    // The eye is at z = -d and t = 1 falls on the plane z = 0. For an unrotated character at depth
    // 0 this gives t = d / d = 1 and the point itself; at depth d it gives t = 2, so the hit lies
    // twice as far from the centre.
    float t = (n.x * p.x + n.y * p.y + n.z * p.z + d * n.z) / denominator;
    Vector3 hit{t * x, t * y, t * d - d};
    Matrix4 inverse;
    // A matrix that cannot be inverted, such as one with a zero scale, leaves the point
    // unconverted.
    if (!inverse.setInverse(m))
        return;
    inverse.transformPoints(&hit, 1);
    point->x = finiteOrZero(hit.x);
    point->y = finiteOrZero(hit.y);
}

bool Character::hitTestCharacter(Character* other)
{
    if (!other)
        return false;
    Rect a = Rect::empty();
    Rect b = Rect::empty();
    getBounds(&a);
    other->getBounds(&b);
    // Each box is in its own parent's coordinates, so both are brought into world space before the
    // comparison. A character without a parent is already there.
    if (Character* parent = getParent())
        parent->getWorldMatrix().transform(&a);
    if (Character* parent = other->getParent())
        parent->getWorldMatrix().transform(&b);
    // Tests the boxes, not the shapes. Touching edges count as a hit: one ending at x 50 meets one
    // starting at x 50.
    return !(a.yMax < b.yMin || a.yMin > b.yMax || a.xMax < b.xMin || a.xMin > b.xMax);
}

ASValue Character::callMethod(const ASValue& function, std::int32_t nargs, std::int32_t firstArg)
{
    Character* target = nullptr;
    // The call needs a sprite: this character if it is one, otherwise its direct parent. If
    // neither qualifies, the function is not run and the result is false.
    if (is(CLASS_SPRITE_INSTANCE)) {
        target = this;
    } else if (Character* parent = getParent()) {
        if (parent->is(CLASS_SPRITE_INSTANCE))
            target = parent;
    }
    if (!target) {
        ASValue no;
        no.setBool(false);
        return no;
    }
    // The called script may release the last reference to this character, so it is held until the
    // call returns.
    SmartPtr<Character> held(this);
    Player* player = getPlayer();
    ASEnvironment temporary(player);
    ASEnvironment* env = &temporary;
    // Outside AS3 the function runs in the sprite's own environment if it has one. Otherwise the
    // temporary one serves and ends with this call.
    if (player && !player->isAS3() && target->getEnvironment())
        env = target->getEnvironment();
    ASValue thisValue;
    thisValue.setObject(this);
    return call_method(function, env, thisValue, nargs, firstArg, "");
}

void Character::updateDrag()
{
    DragState state;
    getDragState(&state);
    // The drag state is shared through the parent chain, so all but the dragged character leave
    // here.
    if (state.character != this)
        return;
    // advance clears this flag, so it is raised again on each update to keep the drag going.
    m_needsAdvance = true;

    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::int32_t buttons = 0;
    Character* root = getMovieRoot();
    (root ? root : this)->getMouseState(&mouseX, &mouseY, &buttons);
    // On a 3D surface the pointer is the one its scene node maps onto it.
    if (SceneNode* node = SceneNode::nearest(this))
        node->getMouse(&mouseX, &mouseY);
    Point point;
    point.x = float(mouseX);
    point.y = float(mouseY);
    if (Character* parent = getParent()) {
        Matrix inverse;
        // The translation written below is in the parent's coordinates, so the pointer is
        // converted with the parent's inverse and not with this character's own.
        inverse.setInverse(parent->getWorldMatrix());
        inverse.transform(&point);
    }

    Matrix m = *m_matrix;
    float x = point.x;
    float y = point.y;
    if (!state.lockCenter) {
        // The first update records how far the pointer is from the origin, so the character does
        // not jump to it. Grabbed at 120 while standing at 100, the offset is 20, and a pointer at
        // 150 then puts it at 130.
        if (!state.offsetKnown) {
            state.offsetKnown = true;
            state.offsetX = point.x - m.m[0][2];
            state.offsetY = point.y - m.m[1][2];
            // state is a local copy and has to be handed back. Otherwise each update would measure
            // a new offset and the character would stay where it is.
            setDragState(state);
        }
        x -= state.offsetX;
        y -= state.offsetY;
    }
    x = finiteOrZero(x);
    y = finiteOrZero(y);
    if (state.hasBounds) {
        // The limits apply to the character's origin in the parent's coordinates, not to its
        // visible box, which may reach beyond them.
        x = finiteOrZero(clampInto(x, state.xMin, state.xMax));
        y = finiteOrZero(clampInto(y, state.yMin, state.yMax));
    }
    m.m[0][2] = x;
    m.m[1][2] = y;
    setMatrix(m);
}

// ------------------------------------------------- scene nodes and caching

bool Character::attachToSceneNode(zanith::scene::ISceneNode* target, const SceneNodeParams& params)
{
    return SceneNode::attach(this, target, params) != nullptr;
}

void Character::detachFromSceneNode()
{
    SceneNode::detach(this);
}

void Character::runRenderCallback()
{
    if (!m_extras || !m_extras->renderCallback)
        return;
    // The host draws what it likes there, frame after frame.
    noteDisplayChanged();
    // Without a handler the callback still runs; just the flush before it and the restore after it
    // are left out.
    RenderHandler* handler = s_render_handler;
    // Drawing queued so far must go out first, or it would land on top of what the callback draws.
    if (handler)
        handler->flushPendingBatches();
    RenderState state;
    state.character = this;
    // Uses the cached world transforms without refreshing them, so they have to be current when
    // this is called.
    state.matrix = m_worldMatrix;
    state.cxForm = m_worldCxForm;
    m_extras->renderCallback(state, m_extras->renderUserData);
    if (handler)
        handler->restoreMovieTransforms();
}

} // namespace vantle
