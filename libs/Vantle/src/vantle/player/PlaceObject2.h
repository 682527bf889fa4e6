#pragma once

#include "vantle/core/array.h"
#include "vantle/script/ExecuteTag.h"

#include <cstdint>

namespace vantle {

class Effect;
class MovieDefinitionSub;
class Player;
class Stream;
class String;
struct CxForm;
struct Matrix;
struct swf_event;

// A PlaceObject, PlaceObject2 or PlaceObject3 tag: places, moves or replaces
// a character at a depth of the sprite that plays its frame. One block of
// the player's memory holds the record and the matrix, colour transform and
// effect that the tag carries (instances point at them).
class PlaceObject2 : public ExecuteTag
{
public:
    enum PlaceType : std::uint8_t { PLACE = 0, MOVE = 1, REPLACE = 2 };

    // Reads the tag (type 4, 26 or 70) for the definition being loaded and
    // records its transforms as the latest at its depth; null without a
    // player.
    static PlaceObject2* read(Player* player, Stream* in, int tagType, int version, MovieDefinitionSub* definition);
    ~PlaceObject2() override;

    void execute(Character* character) override;
    void executeState(Character* character) override;
    void executeStateReverse(Character* character, std::int32_t frame) override;
    // (depth << 16) | id for tag 4, | 0xFFFF for tags 26 and 70; -1 for a move.
    std::int32_t getDepthIdOfReplaceOrAddTag() const override;
    std::int32_t getDepth() const override { return m_depth; }
    bool isPlaceTag() const override { return true; }

    PlaceType getPlaceType() const { return PlaceType(m_placeType); }
    int getTagType() const { return m_tagType; }
    int getCharacterId() const { return m_characterId; }
    const Matrix* getMatrix() const { return m_matrix; }
    const CxForm* getCxForm() const { return m_cxForm; }
    const Effect* getEffect() const { return m_effect; }
    // Permanent strings, null when absent.
    const String* getName() const { return m_name; }
    const String* getClassName() const { return m_className; }
    int getRatio() const { return m_ratio; }
    int getClipDepth() const { return m_clipDepth; }
    const array<swf_event*>* getEvents() const { return m_events; }
    const Matrix* getPreviousMatrix() const { return m_previousMatrix; }
    const CxForm* getPreviousCxForm() const { return m_previousCxForm; }

private:
    PlaceObject2() = default;
    float ratio() const;

    const String* m_className = nullptr;
    const String* m_name = nullptr;
    CxForm* m_cxForm = nullptr;
    Matrix* m_matrix = nullptr;
    Effect* m_effect = nullptr;
    array<swf_event*>* m_events = nullptr;
    std::uint8_t m_placeType = PLACE;
    std::uint8_t m_flags = 0;
    std::uint16_t m_ratio = 0;
    std::uint16_t m_depth = 0;
    std::uint16_t m_characterId = 0;
    std::uint16_t m_clipDepth = 0;
    std::uint16_t m_tagType = 0;
    const CxForm* m_previousCxForm = nullptr;
    const Matrix* m_previousMatrix = nullptr;
};

} // namespace vantle
