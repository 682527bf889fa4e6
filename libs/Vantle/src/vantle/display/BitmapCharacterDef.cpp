/*
 * Ties a character definition to its bitmap and lets the host put a texture of its own in place.
 * The swap changes the bitmap info itself, so it reaches whoever else holds that object.
 */
#include "vantle/display/BitmapCharacterDef.h"

#include "vantle/HostInterface.h"
#include "vantle/script/ClassId.h"
#include "vantle/vantle.h"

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

void bindHostImage(const char* name, BitmapCharacterDef* bitmap)
{
    HostInterface* host = getHostInterface();
    BitmapInfo* info = bitmap ? bitmap->getBitmapInfo() : nullptr;
    if (!host || !info)
        return;
    HostInterface::ImageRequest request;
    // The request goes both ways: it carries the bitmap's size in and brings the host's size back,
    // which is copied only once a texture has come.
    request.width = info->width;
    request.height = info->height;
    boost::intrusive_ptr<zanith::video::ITexture> texture = host->getImage(name, &request);
    if (!texture)
        return;
    info->width = request.width;
    info->height = request.height;
    info->setTexture(texture);
    const float textureWidth = float(info->getTextureWidth());
    const float textureHeight = float(info->getTextureHeight());
    // A texture of no size gives no quotient above 0: the scale stays.
    if (textureWidth > 0.0f && textureHeight > 0.0f) {
        // The scale is the used share of the texture: 100 used of 128 gives 0.78125.
        const float s = float(request.usedWidth) / textureWidth;
        const float t = float(request.usedHeight) / textureHeight;
        if (s > 0.0f && t > 0.0f)
            info->setTextureScale(s, t);
    }
}

} // namespace vantle
