/*
 * Reads a place tag into a compact record and later plays it on a Character as an add, a move or a
 * replace, forwards or in reverse. The record and its optional matrix, colour transform and effect
 * share one block of the player's memory. While reading, each tag also notes the matrix and
 * transform last set at its depth and then registers its own, so tags must be read in file order.
 * Those noted values let a replace fill in what its tag lacks and let a move be undone.
 */
#include "vantle/player/PlaceObject2.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/render/readFilters.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/swf_event.h"

#include <cstdint>
#include <new>

namespace vantle {

namespace {

constexpr int kTagPlaceObject = 4;
constexpr int kTagPlaceObject3 = 70;

// Block memory is handed out in steps of 4 bytes: the record and each part
// behind it start on 8.
constexpr std::size_t kAlign = 8;

// A size of 20 becomes 24, and 24 stays 24. The mask works only because kAlign is a power of two.
constexpr std::size_t rounded(std::size_t size)
{
    return (size + kAlign - 1) & ~(kAlign - 1);
}

// Never deleted, so its address stays valid until the program ends. execute passes it where a tag
// has no name.
const String& placeObject2EmptyName()
{
    static const String* empty = new String();
    return *empty;
}

} // namespace

// Answers null without a player or definition, or when the block cannot be allocated. The fields
// go into locals first, because the size of the block depends on which parts the tag has.
PlaceObject2* PlaceObject2::read(Player* player, Stream* in, int tagType, int version, MovieDefinitionSub* definition)
{
    if (!player || !definition)
        return nullptr;
    Matrix matrix;
    CxForm cxForm;
    Effect effect;
    String className;
    String name;
    bool hasMatrix = false;
    bool hasCxForm = false;
    bool hasEffect = false;
    bool hasClassName = false;
    bool hasName = false;
    bool hasClipActions = false;
    bool cacheAsBitmap = false;
    std::uint8_t placeType = PLACE;
    int depth = 0;
    int characterId = 0;
    int ratio = 0;
    int clipDepth = 0;

    if (tagType == kTagPlaceObject) {
        characterId = in->readU16();
        depth = in->readU16();
        matrix.read(in);
        hasMatrix = true;
        // The colour transform is optional: the tag may end after the matrix.
        if (in->getPosition() < in->getTagEndPosition())
            cxForm.readRGB(in);
        // Set even when the tag ended early: the default transform is then stored and becomes the
        // latest one at this depth.
        hasCxForm = true;
    } else {
        // Each read consumes stream bits, so the flags must be read in this order, and the fields
        // after them in theirs.
        in->align();
        hasClipActions = in->readBool();
        bool hasClipDepth = in->readBool();
        hasName = in->readBool();
        bool hasRatio = in->readBool();
        hasCxForm = in->readBool();
        hasMatrix = in->readBool();
        bool hasCharacter = in->readBool();
        bool move = in->readBool();
        bool hasFilters = false;
        bool hasBlendMode = false;
        if (tagType == kTagPlaceObject3) {
            // Three skipped bits and five flags fill one byte, so the depth after them starts on a
            // byte boundary.
            in->readUInt(3);
            in->readBool(); // has image: nothing depends on it
            hasClassName = in->readBool();
            cacheAsBitmap = in->readBool();
            hasBlendMode = in->readBool();
            hasFilters = in->readBool();
        }
        depth = in->readU16();
        if (hasClassName)
            in->readString(&className);
        if (hasCharacter)
            characterId = in->readU16();
        if (hasMatrix)
            matrix.read(in);
        if (hasCxForm)
            cxForm.readRGBA(in);
        if (hasRatio)
            ratio = in->readU16();
        if (hasName)
            in->readString(&name);
        if (hasClipDepth)
            clipDepth = in->readU16();
        if (hasFilters)
            readFilters(in, &effect);
        if (hasBlendMode)
            effect.blendMode = in->readU8();
        hasEffect = hasFilters || hasBlendMode;
        // Character and move together replace, move alone moves, and a tag without the move flag
        // places.
        placeType = hasCharacter && move ? REPLACE : move ? MOVE : PLACE;
    }

    std::size_t size = rounded(sizeof(PlaceObject2));
    // Each offset is the size so far. If the record took 100 bytes, the matrix would start at 104;
    // a 24-byte matrix would put the transform at 128, and without a matrix the transform would
    // take 104 itself.
    std::size_t matrixAt = size;
    if (hasMatrix)
        size += rounded(sizeof(Matrix));
    std::size_t cxFormAt = size;
    if (hasCxForm)
        size += rounded(sizeof(CxForm));
    std::size_t effectAt = size;
    if (hasEffect)
        size += rounded(sizeof(Effect));
    // Room to move the start up to 8, keeping the next block on 8 as well.
    void* memory = player->getBlockAllocator().allocate(size + kAlign);
    if (!memory)
        return nullptr;
    // Memory at 0x1004 gives a base of 0x1008, using 4 of the 8 spare bytes.
    auto* base = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(memory) + kAlign - 1) & ~(kAlign - 1));
    auto* tag = ::new (base) PlaceObject2();
    if (hasMatrix)
        tag->m_matrix = ::new (base + matrixAt) Matrix(matrix);
    if (hasCxForm)
        tag->m_cxForm = ::new (base + cxFormAt) CxForm(cxForm);
    if (hasEffect)
        tag->m_effect = ::new (base + effectAt) Effect(effect);
    // The local strings die on return, so the tag keeps pointers to the player's permanent copies.
    if (hasClassName)
        tag->m_className = player->getPermanentString(className);
    if (hasName)
        tag->m_name = player->getPermanentString(name);
    tag->m_placeType = placeType;
    tag->m_flags = cacheAsBitmap ? 1 : 0;
    tag->m_ratio = std::uint16_t(ratio);
    tag->m_depth = std::uint16_t(depth);
    tag->m_characterId = std::uint16_t(characterId);
    tag->m_clipDepth = std::uint16_t(clipDepth);
    tag->m_tagType = std::uint16_t(tagType);
    // Taken before this tag registers its own below; the other way round, the tag would find
    // itself as its previous state. A tag without a matrix leaves the earlier one in the table for
    // the next tag.
    tag->m_previousMatrix = definition->getLatestMatrix(depth);
    tag->m_previousCxForm = definition->getLatestCxForm(depth);
    if (tag->m_matrix)
        definition->setLatestMatrix(depth, tag->m_matrix);
    if (tag->m_cxForm)
        definition->setLatestCxForm(depth, tag->m_cxForm);
    // Read from the stream after all other fields. The array comes from the heap, not the block,
    // so the destructor deletes it.
    if (hasClipActions) {
        tag->m_events = new array<swf_event*>();
        swf_event::read(player, in, version, tag->m_events);
    }
    return tag;
}

PlaceObject2::~PlaceObject2()
{
    if (m_events) {
        for (std::int32_t i = 0; i < m_events->size(); ++i)
            delete (*m_events)[i];
        delete m_events;
    }
    // The effect lies inside the block, so it is destroyed in place and not deleted.
    if (m_effect)
        m_effect->~Effect();
}

// Maps 0 to 65535 onto 0 to 1; 32768 gives just over 0.5.
float PlaceObject2::ratio() const
{
    return m_ratio == 0 ? 0.0f : float(m_ratio) * (1.0f / 65535.0f);
}

void PlaceObject2::execute(Character* character)
{
    if (!character)
        return;
    switch (m_placeType) {
    case PLACE:
        character->addDisplayObject(m_characterId, m_className ? m_className : &placeObject2EmptyName(),
            m_name ? m_name : &placeObject2EmptyName(), m_events, m_depth, m_tagType != kTagPlaceObject, m_cxForm, m_matrix,
            m_effect, ratio(), m_clipDepth, m_flags);
        break;
    case MOVE:
        // A matrix or transform that the tag lacks is passed as null here, while a replace fills
        // it in.
        character->moveDisplayObject(m_depth, m_cxForm, m_matrix, m_effect, ratio(), m_clipDepth);
        break;
    case REPLACE: {
        // The tag's own value comes first, then the one noted while reading, then identity, so the
        // call never gets null.
        const CxForm* cxForm = m_cxForm ? m_cxForm : m_previousCxForm ? m_previousCxForm : &CxForm::identity;
        const Matrix* matrix = m_matrix ? m_matrix : m_previousMatrix ? m_previousMatrix : &Matrix::identity;
        character->replaceDisplayObject(m_characterId, m_name ? m_name : &placeObject2EmptyName(), m_depth, cxForm, matrix,
            m_effect, ratio(), m_clipDepth);
        break;
    }
    default:
        break;
    }
}

void PlaceObject2::executeState(Character* character)
{
    execute(character);
}

void PlaceObject2::executeStateReverse(Character* character, std::int32_t frame)
{
    if (!character)
        return;
    switch (m_placeType) {
    case MOVE:
        // Goes back to the values that held at this depth before the tag, or to identity when none
        // had been set.
        character->moveDisplayObject(m_depth, m_previousCxForm ? m_previousCxForm : &CxForm::identity,
            m_previousMatrix ? m_previousMatrix : &Matrix::identity, m_effect, ratio(), m_clipDepth);
        break;
    case PLACE:
        character->removeDisplayObject(m_depth, m_tagType == kTagPlaceObject ? m_characterId : -1);
        break;
    case REPLACE:
        // A replace does not record which character it displaced, so the earlier place tag for
        // this depth is looked up and played again. If none is found, the display stays as it is.
        if (ExecuteTag* earlier = character->findPlaceTag(frame, m_depth, -1))
            earlier->executeState(character);
        else
            logError("reverse REPLACE can't find previous replace or add tag(%d, %d)\n", frame, int(m_depth));
        break;
    default:
        break;
    }
}

std::int32_t PlaceObject2::getDepthIdOfReplaceOrAddTag() const
{
    if (m_placeType == MOVE)
        return -1;
    // The depth fills the upper 16 bits. Depth 3 with character 5 gives 0x00030005 for a
    // PlaceObject tag and 0x0003FFFF for the later kinds, whose character id is left out.
    return std::int32_t(m_depth) << 16 | (m_tagType == kTagPlaceObject ? m_characterId : 0xFFFF);
}

} // namespace vantle
