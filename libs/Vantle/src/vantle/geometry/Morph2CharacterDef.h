#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/ShapeCharacterDef.h"

#include <cstdint>

namespace vantle {

// A morph shape (DefineMorphShape 1 and 2): a start and an end shape with
// paired styles and edges. An instance is drawn at its ratio: the inherited
// styles, paths and bounds hold the shape between the two at the ratio of
// the last drawing.
class Morph2CharacterDef : public ShapeCharacterDef
{
public:
    explicit Morph2CharacterDef(Player* player);
    ~Morph2CharacterDef() override;

    // The tag body after the character id (withStyles plays no part).
    void read(Stream* in, int tagType, bool withStyles, MovieDefinitionSub* movie);
    void display(Character* instance) override;

    // The inherited styles, paths and bounds at ratio r.
    void interpolate(float r);

    ShapeCharacterDef* getStartShape() const { return m_start.get(); }
    ShapeCharacterDef* getEndShape() const { return m_end.get(); }
    std::uint32_t getEndEdgesOffset() const { return m_endEdgesOffset; }
    float getLastRatio() const { return m_lastRatio; }
    MeshSet* getCachedMeshSet() const { return m_meshSet; }

private:
    SmartPtr<ShapeCharacterDef> m_start;
    SmartPtr<ShapeCharacterDef> m_end;
    std::uint32_t m_endEdgesOffset = 0;
    std::int32_t m_fillStyleCount = 0;
    std::int32_t m_lineStyleCount = 0;
    float m_lastRatio = -1.0f;
    MeshSet* m_meshSet = nullptr;
};

} // namespace vantle
