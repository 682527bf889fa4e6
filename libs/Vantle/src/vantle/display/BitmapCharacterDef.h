#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/display/CharacterDef.h"

namespace vantle {

// A bitmap that placements can show; it holds the bitmap's pixels.
class BitmapCharacterDef : public CharacterDef
{
public:
    BitmapCharacterDef(Player* player, BitmapInfo* info);
    ~BitmapCharacterDef() override;

    bool is(int classId) const override;
    BitmapInfo* getBitmapInfo() const { return m_bitmapInfo.get(); }

private:
    SmartPtr<BitmapInfo> m_bitmapInfo;
};

// Offers a bitmap to the host under a name (an exported or class name): when
// the host has an image of that name, the bitmap shows the host's texture at
// the size the host gives. Otherwise the bitmap stays as it is.
void bindHostImage(const char* name, BitmapCharacterDef* bitmap);

} // namespace vantle
