#include "vantle/display/BitmapCharacterDef.h"

#include "vantle/script/ClassId.h"

namespace vantle {

BitmapCharacterDef::BitmapCharacterDef(Player* player, BitmapInfo* info)
    : CharacterDef(player)
    , m_bitmapInfo(info)
{
}

BitmapCharacterDef::~BitmapCharacterDef() = default;

bool BitmapCharacterDef::is(int classId) const
{
    return classId == CLASS_BITMAP_CHARACTER || CharacterDef::is(classId);
}

void bindHostImage(const char*, BitmapCharacterDef*) {}

} // namespace vantle
