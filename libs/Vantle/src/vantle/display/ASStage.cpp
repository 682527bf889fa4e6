/*
 * Answers and takes the stage's script members, and puts the root movie under the stage. Reads and
 * writes try the cases handled here first: focus goes to the render host, sizes, scale mode and
 * alignment go to the player's root, and the rest falls back to the sprite. Neither host nor root
 * is stored; both are fetched through the player at each access, so a new scale mode shows at the
 * next read.
 */
#include "vantle/display/ASStage.h"

#include "vantle/display/ASMovieClip.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

#include <cstring>

namespace vantle {

namespace {

// Scale modes the host sets on the root.
enum ScaleMode { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2, NO_SCALE = 3 };

// A mode outside the enum also reads as EXACT_FIT.
const char* scaleModeName(int mode)
{
    switch (mode) {
    case NO_BORDER:
        return "NO_BORDER";
    case SHOW_ALL:
        return "SHOW_ALL";
    case NO_SCALE:
        return "NO_SCALE";
    default:
        return "EXACT_FIT";
    }
}

} // namespace

// The empty movie lives past the base's construction, which takes its own
// reference.
ASStage::ASStage(Player* player)
    : SpriteInstance(player, player ? ASMovieClip::makeEmptyMovie(player).get() : nullptr, nullptr, nullptr, 0)
{
    if (player)
        setName(*player->getPermanentString(String("stage")));
}

bool ASStage::is(int classId) const
{
    return classId == CLASS_STAGE || SpriteInstance::is(classId);
}

bool ASStage::getStandardMember(int member, ASValue* out)
{
    Player* player = getPlayer();
    // Focus is answered before the root is asked for, so it works without one; with no host it is
    // null.
    if (member == M_FOCUS) {
        RenderFX* host = player ? player->getRenderFX() : nullptr;
        out->setObject(host ? host->getFocus(0) : nullptr);
        return true;
    }
    Root* root = player ? player->getRoot() : nullptr;
    if (!root)
        return SpriteInstance::getStandardMember(member, out);
    // Only NO_SCALE makes the stage size follow the viewport: a movie 800 wide in a viewport 1024
    // wide gives 1024 then, and 800 in the other modes.
    bool noScale = root->getScaleMode() == NO_SCALE;
    switch (member) {
    case M_WIDTH:
        out->setNumber(root->getMovieWidth());
        return true;
    case M_HEIGHT:
        out->setNumber(root->getMovieHeight());
        return true;
    case M_STAGE_WIDTH:
        out->setNumber(noScale ? root->getViewport().width : root->getMovieWidth());
        return true;
    case M_STAGE_HEIGHT:
        out->setNumber(noScale ? root->getViewport().height : root->getMovieHeight());
        return true;
    case M_SCALE_MODE:
        out->setString(*player->getPermanentString(String(scaleModeName(root->getScaleMode()))));
        return true;
    default:
        return SpriteInstance::getStandardMember(member, out);
    }
}

bool ASStage::setStandardMember(int member, const ASValue& value)
{
    if (member == M_FOCUS) {
        ASObject* object = value.toObject();
        // Anything but a character becomes null and is still handed to the host as the new focus.
        Character* holder = object && object->is(CLASS_CHARACTER) ? static_cast<Character*>(object) : nullptr;
        Player* player = getPlayer();
        if (RenderFX* host = player ? player->getRenderFX() : nullptr)
            host->setFocus(CharacterHandle(holder), 0, true);
        return true;
    }
    if (member != M_ALIGN)
        return SpriteInstance::setStandardMember(member, value);
    Player* player = getPlayer();
    if (Root* root = player ? player->getRoot() : nullptr)
        root->setAlign(alignFlagsOf(value.toString()));
    return true;
}

// "TL" gives 2 + 16 = 18 and "BR" gives 1 + 32 = 33. B wins over T and L over R when both are
// there; small letters count for nothing.
int ASStage::alignFlagsOf(const String& text)
{
    const char* letters = text.c_str();
    int vertical = std::strchr(letters, 'B') ? 1 : std::strchr(letters, 'T') ? 2 : 0;
    int horizontal = std::strchr(letters, 'L') ? 16 : std::strchr(letters, 'R') ? 32 : 0;
    return vertical + horizontal;
}

ASObject* ASStage::newOp(Player* player)
{
    return new ASStage(player);
}

void ASStage::addRootMovie(ASStage* stage, SpriteInstance* movie)
{
    if (!stage || !movie)
        return;
    // Without a player the movie goes unnamed but is still added.
    if (Player* player = stage->getPlayer())
        movie->setName(*player->getPermanentString(String("root1")));
    movie->setParent(stage);
    stage->getDisplayList().addDisplayObject(movie, 1, true, nullptr, nullptr, nullptr, 1.0f, 0);
    stage->invalidate();
}

} // namespace vantle
