/*
 * Keeps the children of a container in an array ordered by depth, and places, moves, replaces,
 * removes, advances and draws them. Depth lookups use a binary search, and insertion by depth
 * keeps the order it needs; swaps, moves to an index and key sorting change positions but leave
 * depths alone. Placing or removing a child can run script that changes this same list, so the
 * methods hold counted references and look positions up again. The name index is built on demand
 * and dropped when entries shift. Drawing runs from the first entry to the last, opening and
 * closing masks on the way.
 */
#include "vantle/display/DisplayList.h"

#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/Player.h"
#include "vantle/script/EventId.h"
#include "vantle/script/ASEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace vantle {

namespace {

// A character without a player counts as not version 3 and takes the older path in the callers
// below.
bool isAS3(const Character* character)
{
    Player* player = character->getPlayer();
    return player && player->isAS3();
}

// The version-3 "added" and "removed" events, sent to the character and
// bubbled to its ancestors.
void sendDisplayEvent(Character* character, const char* type)
{
    SmartPtr<ASEvent> event(new ASEvent(character->getPlayer(), type));
    event->m_bubbles = true;
    event->m_phase = 2;
    character->dispatchEvent(event.get());
}

// A version-3 parent whose class has a slot named like the child sees the
// child there.
void setParentSlot(Character* child, const ASValue& value)
{
    // The parent link must still be in place here: a child without a parent or a name is skipped.
    // Adding passes the child as the value, removal passes a default ASValue to clear the slot.
    Character* parent = child->getParent();
    if (!parent || child->getName().length() == 0)
        return;
    int slot = parent->findSlot(child->getName());
    if (slot >= 0)
        parent->setMember(slot, child->getName(), value);
}

} // namespace

// Destruction only releases the references; the unload events and the clearing of parent links
// happen in removeAt, which clear() calls for its entries.
DisplayList::~DisplayList() = default;

// Entries are moved as raw pointers (a counted pointer carries nothing
// else), so inserting and erasing shift the array in one memmove.
void DisplayList::insertAt(std::int32_t index, Character* character)
{
    // The empty pointer makes room for the shift. With three entries and index 1 the size becomes
    // 4 and tail is 2, so entries 1 and 2 move to 2 and 3.
    m_characters.push_back(SmartPtr<Character>());
    SmartPtr<Character>* data = m_characters.data();
    std::size_t tail = std::size_t(m_characters.size() - 1 - index);
    std::memmove(static_cast<void*>(data + index + 1), data + index, tail * sizeof(SmartPtr<Character>));
    // Built in place rather than assigned: the slot still holds the bits of the entry that moved
    // up, and an assignment would release a reference that entry still owns.
    new (data + index) SmartPtr<Character>(character);
    m_nameIndexValid = false;
    character->noteDisplayChanged();
}

void DisplayList::eraseAt(std::int32_t index)
{
    SmartPtr<Character>* data = m_characters.data();
    if (Character* erased = data[index].get())
        erased->noteDisplayChanged();
    // The erased entry's reference is released before the shift writes over it. This may be the
    // last one in the list's hands, so the callers here hold their own while they still use the
    // character.
    data[index] = nullptr;
    std::size_t tail = std::size_t(m_characters.size() - 1 - index);
    std::memmove(static_cast<void*>(data + index), data + index + 1, tail * sizeof(SmartPtr<Character>));
    // After the shift the last slot repeats the bits of its neighbour (or is already null). It is
    // overwritten with an empty pointer without a release, so that the resize destroys nothing
    // that is still counted.
    new (data + m_characters.size() - 1) SmartPtr<Character>();
    m_characters.resize(m_characters.size() - 1);
    m_nameIndexValid = false;
}

// The first index whose depth is not below the one asked for, or the size when there is none;
// entries must ascend by depth. For depths 1, 3, 3, 7, asking for 3 gives 1, asking for 5 gives 3
// and asking for 9 gives 4.
std::int32_t DisplayList::lowerBound(std::int32_t depth) const
{
    std::int32_t low = 0;
    std::int32_t high = m_characters.size();
    while (low < high) {
        std::int32_t mid = low + (high - low) / 2;
        if (m_characters[mid]->getDepth() < depth)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

std::int32_t DisplayList::getIndexAtDepth(std::int32_t depth) const
{
    std::int32_t i = lowerBound(depth);
    return i < m_characters.size() && m_characters[i]->getDepth() == depth ? i : -1;
}

Character* DisplayList::getCharacterAtDepth(std::int32_t depth) const
{
    std::int32_t i = getIndexAtDepth(depth);
    return i < 0 ? nullptr : m_characters[i].get();
}

// A walk over the whole list by identity, which holds even when scripts have put the entries out
// of depth order.
std::int32_t DisplayList::getIndexOf(const Character* character) const
{
    for (std::int32_t i = 0; i < m_characters.size(); ++i) {
        if (m_characters[i].get() == character)
            return i;
    }
    return -1;
}

std::int32_t DisplayList::getNextHighestDepth() const
{
    // Scripts can reorder entries without changing depths, so the last
    // entry need not hold the highest.
    std::int32_t highest = 16383;
    // Starting from 16383, an empty list gives 16384; an entry at depth 20000 gives 20001.
    for (const SmartPtr<Character>& character : m_characters)
        highest = character->getDepth() > highest ? character->getDepth() : highest;
    return 1 + highest;
}

void DisplayList::rebuildNameIndex()
{
    std::int32_t count = m_characters.size();
    m_nameIndex.clear();
    // Room for half as many again as there are children, and at least 4: ten children ask for 15,
    // two would give 3 and so ask for 4.
    m_nameIndex.rebuild(count * 3 / 2 > 4 ? count * 3 / 2 : 4);
    for (const SmartPtr<Character>& character : m_characters) {
        const String& name = character->getName();
        if (name.length() == 0)
            continue;
        StringI key(name);
        // The first child in list order keeps a shared name. That is why a mere change of order,
        // as in swapPositions, also makes the index invalid.
        if (m_nameIndex.find(key) == m_nameIndex.end())
            m_nameIndex.add(key, character.get());
    }
    m_nameIndexValid = true;
}

Character* DisplayList::getCharacterByName(const String& name)
{
    if (!m_nameIndexValid)
        rebuildNameIndex();
    // The index hashes and compares a String as it does its StringI keys, so
    // the name is looked up as it stands, without a copy.
    const stringi_hash<Character*>& index = m_nameIndex;
    auto it = index.findAs(name);
    return it == index.end() ? nullptr : it.value();
}

// Compares the names as String does and leaves the index alone, so it works on a const list; among
// equal names the first in list order is returned.
Character* DisplayList::getCharacterByExactName(const String& name) const
{
    for (const SmartPtr<Character>& character : m_characters) {
        if (character->getName() == name)
            return character.get();
    }
    return nullptr;
}

// Null transforms stand for identity here, unlike in moveDisplayObject. The character's parent
// must be set beforehand, as the slot and the event below depend on it. The character keeps only
// 16 bits of the depth, so depths are expected within 0 to 65535.
void DisplayList::addDisplayObject(Character* character, std::int32_t depth, bool replace, const CxForm* cxForm,
    const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth)
{
    if (!character)
        return;
    std::int32_t i = lowerBound(depth);
    if (replace && i < m_characters.size() && m_characters[i]->getDepth() == depth) {
        removeAt(i);
        // The removal ran handlers that may have changed the list, so the position is worked out
        // afresh.
        i = lowerBound(depth);
    }
    SmartPtr<Character> held(character);
    character->m_depth = std::uint16_t(depth);
    const CxForm* cx = cxForm ? cxForm : &CxForm::identity;
    if (cx != character->m_cxForm)
        character->placeCxForm(cx);
    const Matrix* m = matrix ? matrix : &Matrix::identity;
    if (m != character->m_matrix)
        character->placeMatrix(m);
    // A morph shape draws its ratio's blend.
    if (ratio != character->m_ratio)
        character->noteDisplayChanged();
    character->m_ratio = ratio;
    character->m_clipDepth = std::uint16_t(clipDepth);
    const Effect* e = effect ? effect : &Effect::identity;
    if (e != character->m_effect)
        character->placeEffect(e);

    // The depth was stored first because later searches read it from the entry. Without replace, a
    // character joins in front of those already at its depth.
    insertAt(i, character);

    if (isAS3(character)) {
        ASValue value;
        value.setObject(character);
        // The slot is filled before the event goes out, so a handler of "added" already finds the
        // child under its name in the parent.
        setParentSlot(character, value);
        sendDisplayEvent(character, "added");
    } else {
        character->executeFrameTags(0, 0);
    }
}

// Changes the first character at the depth in place. A null transform leaves the present one as it
// is, while the ratio is taken over in each accepted move.
void DisplayList::moveDisplayObject(std::int32_t depth, const CxForm* cxForm, const Matrix* matrix,
    const Effect* effect, float ratio)
{
    if (m_characters.size() == 0) {
        logError("error: moveDisplayObject() -- no objects on display list\n");
        return;
    }
    std::int32_t i = lowerBound(depth);
    // Nothing stands at this depth or above it, which is passed over without a message; a gap
    // below a higher entry is logged.
    if (i >= m_characters.size())
        return;
    Character* character = m_characters[i].get();
    if (character->getDepth() != depth) {
        logError("error: moveDisplayObject() -- no object at depth %d\n", int(depth));
        return;
    }
    // The character itself can refuse to be moved by the timeline, and then keeps its ratio as
    // well.
    if (!character->acceptsTimelineMove(depth))
        return;
    if (cxForm && cxForm != character->m_cxForm)
        character->placeCxForm(cxForm);
    if (matrix && matrix != character->m_matrix)
        character->placeMatrix(matrix);
    if (effect && effect != character->m_effect)
        character->placeEffect(effect);
    // A morph shape draws its ratio's blend.
    if (ratio != character->m_ratio)
        character->noteDisplayChanged();
    character->m_ratio = ratio;
}

// Puts a character in the place of the first one at the depth, which hands on each transform the
// caller passes as null. With nothing at that depth it is a plain add.
void DisplayList::replaceDisplayObject(Character* character, std::int32_t depth, const CxForm* cxForm,
    const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth)
{
    std::int32_t i = lowerBound(depth);
    if (i >= m_characters.size() || m_characters[i]->getDepth() != depth) {
        addDisplayObject(character, depth, true, cxForm, matrix, effect, ratio, clipDepth);
        return;
    }
    // What the old character gives up: values out of its own extras (they
    // die with it), shared records by pointer.
    Character* old = m_characters[i].get();
    CharacterExtras* oldExtras = old->m_extras;
    const Matrix* sharedMatrix = old->m_matrix;
    const CxForm* sharedCxForm = old->m_cxForm;
    const Effect* sharedEffect = old->m_effect;
    // The values are copied now because addDisplayObject removes the old character and may free it
    // along with its extras.
    Matrix matrixValue = *old->m_matrix;
    CxForm cxFormValue = *old->m_cxForm;
    Effect effectValue(*old->m_effect);
    bool ownMatrix = oldExtras && sharedMatrix == &oldExtras->matrix;
    bool ownCxForm = oldExtras && sharedCxForm == &oldExtras->cxForm;
    bool ownEffect = oldExtras && sharedEffect == &oldExtras->effect;

    // Handlers run by the add may take the new character off the list again; this reference keeps
    // it valid for the transforms set below.
    SmartPtr<Character> held(character);
    addDisplayObject(character, depth, true, cxForm, matrix, effect, ratio, clipDepth);
    if (!character)
        return;
    // The add has put identity where null was passed. A value from the old extras is copied into
    // the new character, whereas a shared record can be pointed to again, since it does not belong
    // to the old one.
    if (!matrix) {
        if (ownMatrix)
            character->setMatrix(matrixValue);
        else
            character->placeMatrix(sharedMatrix);
    }
    if (!cxForm) {
        if (ownCxForm)
            character->setCxForm(cxFormValue);
        else
            character->placeCxForm(sharedCxForm);
    }
    if (!effect) {
        if (ownEffect)
            character->setEffect(effectValue);
        else
            character->placeEffect(sharedEffect);
    }
}

// Takes a child out in a fixed order: its own contents or the "removed" event, then the focus and
// unload events, then the slot, the entry and the parent link. An index outside the list is
// ignored.
void DisplayList::removeAt(std::int32_t index)
{
    if (index < 0 || index >= m_characters.size())
        return;
    // Keeps the child alive to the end of the method, past the handlers and the release in
    // eraseAt.
    SmartPtr<Character> character(m_characters[index]);
    bool as3 = isAS3(character.get());
    if (!as3)
        character->clearDisplayList();
    if (as3)
        sendDisplayEvent(character.get(), "removed");
    EventId killFocus;
    killFocus.id = EventId::KILLFOCUS;
    character->onEvent(killFocus);
    EventId unload;
    unload.id = EventId::UNLOAD;
    character->onEvent(unload);
    character->m_depth = 0;
    setParentSlot(character.get(), ASValue());

    // The handlers above may have changed the list: the entry is searched for
    // again only when it no longer stands at its index, so that a removal
    // from a long list costs no walk over it.
    std::int32_t i = index < m_characters.size() && m_characters[index].get() == character.get()
                         ? index
                         : getIndexOf(character.get());
    // A handler may already have removed this child; the search then gives -1 and there is nothing
    // left to erase.
    if (i >= 0)
        eraseAt(i);
    // The parent link goes last, because the "removed" event bubbles through it and setParentSlot
    // reads it.
    character->m_parent = nullptr;
}

// An id of -1 takes the first character at the depth; another id picks among those sharing it. An
// empty depth is passed over quietly, and an id that does not match is logged.
void DisplayList::removeDisplayObject(std::int32_t depth, std::int32_t id)
{
    std::int32_t i = lowerBound(depth);
    if (i >= m_characters.size() || m_characters[i]->getDepth() != depth)
        return;
    for (std::int32_t j = i; j < m_characters.size() && m_characters[j]->getDepth() == depth; ++j) {
        if (id == -1 || m_characters[j]->getId() == id) {
            removeAt(j);
            return;
        }
    }
    logError("removeDisplayObject: no character at depth %d with id %d\n", int(depth), int(id));
}

void DisplayList::removeCharacter(Character* character)
{
    std::int32_t i = getIndexOf(character);
    if (i >= 0)
        removeAt(i);
}

void DisplayList::clear()
{
    // The size is read again on each turn, so children that handlers add meanwhile are removed
    // too.
    while (m_characters.size() > 0)
        removeAt(0);
}

void DisplayList::removeAllExcept(const array<std::int32_t>& depths)
{
    std::int32_t i = 0;
    while (i < m_characters.size()) {
        std::int32_t depth = m_characters[i]->getDepth();
        bool keep = false;
        for (std::int32_t kept : depths)
            keep = keep || kept == depth;
        // The index moves on only past a kept entry, since a removal slides the next one into its
        // place. With depths 1, 2, 3 and only 2 kept, index 0 loses 1, keeps 2, and index 1 then
        // loses 3.
        if (keep) {
            ++i;
        } else {
            std::int32_t before = m_characters.size();
            removeAt(i);
            // A removal that did not shrink the list would loop for ever.
            if (m_characters.size() >= before)
                ++i;
        }
    }
}

// Moves a child to another depth without any added, removed or unload event, as it goes through
// eraseAt and insertAt directly.
void DisplayList::changeDepth(Character* character, std::int32_t depth)
{
    std::int32_t i = getIndexOf(character);
    if (i < 0)
        return;
    SmartPtr<Character> held(character);
    character->m_depth = std::uint16_t(depth);
    eraseAt(i);
    // The search runs after the erase, so the child does not count itself. Moving depth 1 to 5
    // among 1, 2, 3 leaves 2, 3 and inserts at index 2.
    insertAt(lowerBound(depth), character);
}

// Exchanges places in the drawing order only; both characters keep their depths. Nothing happens
// unless both are in the list.
void DisplayList::swapPositions(Character* a, Character* b)
{
    if (a == b)
        return;
    std::int32_t i = getIndexOf(a);
    std::int32_t j = getIndexOf(b);
    if (i < 0 || j < 0)
        return;
    SmartPtr<Character> held(m_characters[i]);
    m_characters[i] = m_characters[j];
    m_characters[j] = held;
    m_nameIndexValid = false;
    held->noteDisplayChanged();
}

// The index is the final position, counted after the child has left its old one: moving A to 2 in
// A B C D gives B C A D. The depth stays as it was.
void DisplayList::moveToIndex(Character* character, std::int32_t index)
{
    std::int32_t from = getIndexOf(character);
    if (from < 0 || index < 0 || index >= m_characters.size() || from == index)
        return;
    SmartPtr<Character> held(character);
    eraseAt(from);
    insertAt(index, character);
    m_nameIndexValid = false;
}

void DisplayList::sortByDepthKey()
{
    struct Keyed
    {
        float key;
        Character* character;
    };
    // A key is NaN when a box or a transform is not finite; no ordering by
    // ">" survives that, so NaN keys count as the lowest.
    auto before = [](float a, float b) { return !std::isnan(a) && (std::isnan(b) || a > b); };
    // Characters without extras sort as key 0. Larger keys come first, so 5, NaN, 7, 0 ends up as
    // 7, 5, 0, NaN.
    auto keyOf = [](const Character* character) {
        const CharacterExtras* extras = character->findExtras();
        return extras ? extras->depthKey : 0.0f;
    };
    // Mostly the order of the last frame still holds: then nothing moves and
    // the name index stays valid.
    std::int32_t count = m_characters.size();
    std::int32_t i = 1;
    // Compares neighbours only; if no entry belongs before its predecessor, the whole list is in
    // order. Lists of no or one entry end here as well.
    while (i < count && !before(keyOf(m_characters[i].get()), keyOf(m_characters[i - 1].get())))
        ++i;
    if (i >= count)
        return;

    array<Keyed> entries;
    entries.reserve(count);
    for (const SmartPtr<Character>& character : m_characters)
        entries.push_back({keyOf(character.get()), character.get()});
    // The sort is stable so that children with equal keys keep their relative order and do not
    // trade places from frame to frame.
    std::stable_sort(entries.begin(), entries.end(), [&before](const Keyed& a, const Keyed& b) {
        return before(a.key, b.key);
    });
    // The same children in a new order: each pointer is written over an old
    // one as it is (as insertAt moves them), so every child keeps its one
    // reference throughout.
    static_assert(sizeof(SmartPtr<Character>) == sizeof(Character*), "entries are bare pointers");
    SmartPtr<Character>* data = m_characters.data();
    for (std::int32_t k = 0; k < count; ++k)
        std::memcpy(static_cast<void*>(data + k), &entries[k].character, sizeof(Character*));
    m_nameIndexValid = false;
    if (count > 0)
        m_characters[0]->noteDisplayChanged();
}

// Runs a step on each child present at the start, in list order. Children added meanwhile wait for
// the next walk, and those removed meanwhile are still visited.
template <class Step> void DisplayList::walk(Step step)
{
    if (m_characters.size() == 0)
        return;
    Player* player = m_characters[0]->getPlayer();
    if (!player) {
        array<SmartPtr<Character>> snapshot(m_characters);
        for (SmartPtr<Character>& character : snapshot)
            step(character.get());
        return;
    }
    // The player's held-object stack: every child stays alive while it runs,
    // and a walk started by a child pushes its own entries above these.
    array<SmartPtr<ASObject>>& stack = player->getHeldObjects();
    std::int32_t base = stack.size();
    // Pushed from last to first, so that popping from the back yields the first child first.
    for (std::int32_t i = m_characters.size() - 1; i >= 0; --i)
        stack.push_back(SmartPtr<ASObject>(m_characters[i].get()));
    while (stack.size() > base) {
        // The entry is popped before its step runs, with the local reference keeping it alive. A
        // nested walk empties the stack down to its own base, so the entries of this walk are
        // untouched when it returns.
        SmartPtr<ASObject> object(stack.back());
        stack.resize(stack.size() - 1);
        step(static_cast<Character*>(object.get()));
    }
}

void DisplayList::constructAll()
{
    walk([](Character* character) { character->construct(); });
}

bool DisplayList::advanceAll(float deltaTime)
{
    bool needed = false;
    walk([&](Character* character) {
        if (character->getNeedsAdvance())
            character->advance(deltaTime);
        // Asked again after the advance, because the step may have changed the answer; the result
        // tells the caller whether some child still needs advancing.
        needed = needed || character->getNeedsAdvance();
    });
    return needed;
}

void DisplayList::display(bool matrixChanged, bool cxFormChanged)
{
    RenderHandler* handler = s_render_handler;
    bool masking = false;
    std::int32_t maskDepth = 0;
    for (std::int32_t i = 0; i < m_characters.size(); ++i) {
        // Held for the whole turn, as drawing can run a host callback that may affect the list.
        SmartPtr<Character> child(m_characters[i]);
        // The dirty marks are set before the visibility test, so a hidden child still works out
        // its transforms anew when it is next shown.
        if (matrixChanged)
            child->m_worldMatrixDirty = true;
        if (cxFormChanged)
            child->m_worldCxFormDirty = true;
        const CxForm& cx = *child->m_cxForm;
        // Masks set by script are left out here because they are drawn with the character they
        // mask. A skipped child neither starts nor ends a clip layer.
        if (!child->m_visible || (cx.m[3][0] == 0.0f && cx.m[3][1] == 0.0f) || child->m_isMask)
            continue;
        // The clip depth itself is still covered: a layer with clip depth 5 masks a child at depth
        // 5 and ends before one at 6.
        if (masking && child->m_depth > maskDepth) {
            if (handler)
                handler->removeMask();
            masking = false;
        }
        void* remembered = nullptr;
        if (child->m_clipDepth && handler) {
            Player* player = child->getPlayer();
            if (player && player->getDisplayStack().size() > 0)
                remembered = player->getDisplayStack().back();
            handler->beginMaskSubmission();
        }

        Character* mask = child->getMask();
        // Caches are used only when drawing to the screen. updateBitmapCache ends by switching the
        // target back to null, which would break off an outer cache still being rendered.
        bool toScreen = handler && !handler->renderTarget;
        if (mask && handler) {
            if (child->m_cacheAsBitmap && mask->m_cacheAsBitmap && toScreen) {
                child->updateBitmapCache();
                // Both caches are brought up to date first, as drawBitmapCache applies the mask
                // only when the mask has a bitmap that is not dirty.
                mask->updateBitmapCache();
                child->drawBitmapCache(mask);
            } else {
                // The mask's shape is submitted first, then the child is drawn through it, and the
                // mask is removed at once so that it does not reach the next sibling.
                handler->beginMaskSubmission();
                mask->display();
                handler->endMaskSubmission();
                child->display();
                handler->removeMask();
            }
        } else if (child->m_cacheAsBitmap && toScreen) {
            child->updateBitmapCache();
            child->drawBitmapCache(nullptr);
        } else {
            child->display();
        }

        // The child's drawing becomes the mask for the siblings after it, up to its clip depth.
        // The stack entry noted before the drawing is handed back to the handler.
        if (child->m_clipDepth && handler) {
            handler->endMaskSubmission();
            maskDepth = child->m_clipDepth;
            masking = true;
            if (remembered)
                handler->displayStackEntry = remembered;
        }
    }
    // A layer whose clip depth reaches past the last child is closed here, so that it does not
    // mask what is drawn after this list.
    if (masking && handler)
        handler->removeMask();
}

// Prints the names of this level only, two spaces deeper than the given indent, which is itself
// left unchanged.
void DisplayList::dump(String& indent) const
{
    String wider;
    wider.format("%s  ", indent.c_str());
    std::printf("%s*** displaylist ***\n", wider.c_str());
    for (const SmartPtr<Character>& character : m_characters) {
        const String& name = character->getName();
        if (name.length())
            std::printf("%s%s\n", wider.c_str(), name.c_str());
        else
            std::printf("%s<noname>\n", wider.c_str());
    }
}

} // namespace vantle
