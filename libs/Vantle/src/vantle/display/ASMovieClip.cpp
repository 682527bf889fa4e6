/*
 * Backs the script's movie clip calls: the natives take the receiver from the call and hand the
 * work to the sprite or, for drags, to the root of its player. The gotos share gotoFrameArgument,
 * whose three-way result lets the play and stop versions set the play state under different
 * conditions. Clips made by newOp each get a one-frame movie of their own from makeEmptyMovie, and
 * init runs the tags of frame 0 on such a clip.
 */
#include "vantle/display/ASMovieClip.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include <cmath>

namespace vantle {

namespace {

// The class test has to come before the cast, since a script can call these natives on some other
// object.
SpriteInstance* spriteOf(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_SPRITE_INSTANCE))
        return nullptr;
    return static_cast<SpriteInstance*>(fn.thisPtr);
}

// Null while the sprite has no player or the player no root; the drag calls then do nothing.
Root* rootOf(SpriteInstance* sprite)
{
    Player* player = sprite->getPlayer();
    return player ? player->getRoot() : nullptr;
}

} // namespace

ASMovieClip::Goto ASMovieClip::gotoFrameArgument(SpriteInstance* sprite, const FunctionCall& fn, const char* missing)
{
    if (fn.nargs < 1) {
        logError("%s", missing);
        return Goto::IGNORED;
    }
    const ASValue& frame = fn.arg(0);
    if (!frame.isString() && !(frame.isNumber() && !std::isnan(frame.toNumber())))
        return Goto::IGNORED;
    // Numbers go through text as well, so the number 5 and the string "5" take the same path. The
    // buffer lives until the sprite has read the text.
    String buffer;
    return sprite->gotoFrameByString(frame.convertToString(buffer)) ? Goto::MOVED : Goto::STAYED;
}

SmartPtr<MovieDefImpl> ASMovieClip::makeEmptyMovie(Player* player)
{
    SmartPtr<MovieDefImpl> definition(new MovieDefImpl(player, 1, 1, String()));
    definition->setOneEmptyFrame();
    return definition;
}

ASObject* ASMovieClip::newOp(Player* player)
{
    if (!player)
        return nullptr;
    // Held here until the sprite has been created from it, as only the raw pointer is passed on.
    SmartPtr<MovieDefImpl> definition = makeEmptyMovie(player);
    return player->createSpriteInstance(definition.get(), nullptr, nullptr, 0);
}

void ASMovieClip::init(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = spriteOf(fn))
        sprite->executeFrameTags(0, false);
}

void ASMovieClip::addFrameScript(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    if (!sprite || fn.nargs < 2)
        return;
    // An odd last frame number has no function: it clears that frame's
    // script, as a pair with a non-function does.
    for (std::int32_t i = 0; i < fn.nargs; i += 2)
        sprite->addFrameScript(fn.arg(i).toInt(), fn.arg(i + 1).toFunction());
}

void ASMovieClip::startDrag(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    Root* root = sprite ? rootOf(sprite) : nullptr;
    if (!root)
        return;
    bool lockCenter = fn.nargs > 0 && fn.arg(0).toBool();
    // The bounds follow the lock argument, so they exist only from a second argument on. (true,
    // 10, 20) gives left 10, top 20 and 9999 for both right and bottom.
    std::int32_t start = fn.nargs > 0 ? 1 : 0;
    bool hasBounds = fn.nargs > start;
    auto bound = [&](std::int32_t n, float fallback) {
        return fn.nargs > start + n ? float(fn.arg(start + n).toNumber()) : fallback;
    };
    Rect bounds;
    if (hasBounds) {
        bounds.xMin = bound(0, 0.0f);
        bounds.yMin = bound(1, -9999.0f);
        bounds.xMax = bound(2, 9999.0f);
        bounds.yMax = bound(3, 9999.0f);
    }
    root->startDrag(sprite, lockCenter, hasBounds, bounds);
}

void ASMovieClip::stopDrag(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    Root* root = sprite ? rootOf(sprite) : nullptr;
    if (root && root->getDragState().character == sprite)
        root->stopDrag();
}

void ASMovieClip::play(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = spriteOf(fn))
        sprite->setPlayState(Character::PLAY);
}

void ASMovieClip::stop(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = spriteOf(fn))
        sprite->setPlayState(Character::STOP);
}

void ASMovieClip::gotoAndPlay(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    // A goto that stayed where it was leaves the play state alone.
    if (sprite && gotoFrameArgument(sprite, fn, "error: sprite_goto_and_play needs one arg\n") == Goto::MOVED)
        sprite->setPlayState(Character::PLAY);
}

void ASMovieClip::gotoAndStop(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    if (sprite && gotoFrameArgument(sprite, fn, "error: sprite_goto_and_stop needs one arg\n") != Goto::IGNORED)
        sprite->setPlayState(Character::STOP);
}

void ASMovieClip::nextFrame(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    if (!sprite)
        return;
    if (sprite->getFrameCount() > sprite->getCurrentFrame())
        sprite->gotoFrame(sprite->getCurrentFrame() + 1);
    sprite->setPlayState(Character::STOP);
}

// At frame 0 there is no move, but the clip still stops.
void ASMovieClip::prevFrame(const FunctionCall& fn)
{
    SpriteInstance* sprite = spriteOf(fn);
    if (!sprite)
        return;
    if (sprite->getCurrentFrame() > 0)
        sprite->gotoFrame(sprite->getCurrentFrame() - 1);
    sprite->setPlayState(Character::STOP);
}

} // namespace vantle
