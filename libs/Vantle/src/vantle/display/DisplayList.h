#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"

#include <cstdint>

namespace vantle {

class Character;
class Effect;
class String;
struct CxForm;
struct Matrix;

// The depth-ordered children of a container: one reference per entry, lowest
// depth first (drawn underneath). It carries out the timeline's and the
// scripts' placements, finds children by name, and runs the construction,
// advance and display walks over them.
class DisplayList
{
public:
    DisplayList() = default;
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    ~DisplayList();

    std::int32_t size() const { return m_characters.size(); }
    Character* getCharacter(std::int32_t index) const { return m_characters[index].get(); }

    // The first entry whose depth is not below depth (size() when none).
    std::int32_t lowerBound(std::int32_t depth) const;
    std::int32_t getIndexAtDepth(std::int32_t depth) const;
    Character* getCharacterAtDepth(std::int32_t depth) const;
    std::int32_t getIndexOf(const Character* character) const;
    // 1 + the larger of 16383 and the highest depth present.
    std::int32_t getNextHighestDepth() const;
    // Letter case ignored; the entry nearest the front wins.
    Character* getCharacterByName(const String& name);
    Character* getCharacterByExactName(const String& name) const;
    // A child's name changed: the name index is built again on the next
    // lookup.
    void invalidateNameIndex() { m_nameIndexValid = false; }

    // Null transforms mean the identity records.
    void addDisplayObject(Character* character, std::int32_t depth, bool replace, const CxForm* cxForm,
        const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth);
    // Null transforms leave the character's as they are.
    void moveDisplayObject(std::int32_t depth, const CxForm* cxForm, const Matrix* matrix, const Effect* effect,
        float ratio);
    // The new character takes over the transforms the caller does not give.
    void replaceDisplayObject(Character* character, std::int32_t depth, const CxForm* cxForm, const Matrix* matrix,
        const Effect* effect, float ratio, std::int32_t clipDepth);
    void removeAt(std::int32_t index);
    // Id -1 removes the front entry at the depth whatever its id.
    void removeDisplayObject(std::int32_t depth, std::int32_t id);
    void removeCharacter(Character* character);
    void clear();
    void removeAllExcept(const array<std::int32_t>& depths);
    void changeDepth(Character* character, std::int32_t depth);
    void swapPositions(Character* a, Character* b);
    // Moves a child's entry to index, the entries between shifting by one;
    // its depth stays as it is. Nothing for an index outside the list.
    void moveToIndex(Character* character, std::int32_t index);
    // Reorders the entries by descending depth key (extras record; 0 without
    // one), NaN keys last, equal keys in their old order; depths stay.
    void sortByDepthKey();

    void constructAll();
    // Whether a child still needs advancing afterwards.
    bool advanceAll(float deltaTime);
    // Draws the children with clip-depth and script masks; the flags say
    // whether the container's world transforms changed.
    void display(bool matrixChanged, bool cxFormChanged);
    void dump(String& indent) const;

private:
    template <class Step> void walk(Step step);
    void rebuildNameIndex();
    void insertAt(std::int32_t index, Character* character);
    void eraseAt(std::int32_t index);

    array<SmartPtr<Character>> m_characters;
    stringi_hash<Character*> m_nameIndex;
    // The index stays valid until the list or a child's name changes, so
    // lookups between changes do not rebuild it.
    bool m_nameIndexValid = false;
};

} // namespace vantle
