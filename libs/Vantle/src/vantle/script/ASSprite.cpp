/*
 * Implements the movie clip functions that scripts call to create, copy, remove and restack clips.
 * Each function but the constructor finds its clip through getSprite, checks the argument count,
 * converts the arguments and leaves the work to the clip or its parent's display list. Script
 * depths and stored depths differ by a fixed offset, so every depth is converted on its way in and
 * on its way out. Objects a function creates or removes are held by smart pointers while it still
 * works with them.
 */
#include "vantle/script/ASSprite.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/display/DisplayList.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/player/SpriteDefinition.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <cmath>
#include <cstdint>

namespace vantle {

namespace {

// Moves negative script depths into the unsigned range: script depth -16384 is stored as 0, and 0
// as 16384.
constexpr std::int32_t kDepthOffset = 16384;

// The characters of a string value; any other value is the empty text.
String textOf(const ASValue& value)
{
    return value.isString() ? value.toString() : String();
}

// The stored depth of a script depth: the sum with 16384 in 16 bits, as the
// display list keeps it. Wrapped here, before the list sorts by it, so that
// the list stays ordered by what it stores; unsigned, so that no sum
// overflows.
std::int32_t storedDepth(std::int32_t scriptDepth)
{
    // For example 5 gives 16389 and 49151 gives 65535, while 49152 sums to 65536 and wraps to 0.
    return std::int32_t(std::uint16_t(std::uint32_t(scriptDepth) + std::uint32_t(kDepthOffset)));
}

std::int32_t scriptDepth(std::int32_t stored)
{
    // Undoes storedDepth only for script depths from -16384 to 49151; one that wrapped comes back
    // as a different number, as 49152 does as -16384.
    return stored - kDepthOffset;
}

DisplayList* displayListOf(Character* character)
{
    if (!character || !character->is(CLASS_DISPLAY_OBJECT_CONTAINER))
        return nullptr;
    return &static_cast<ASDisplayObjectContainer*>(character)->getDisplayList();
}

// Both characters' stored depths exchanged, the list staying ordered.
void exchangeDepths(DisplayList& list, Character* a, Character* b)
{
    // Saved first, because the next call overwrites it: with a at 5 and b at 9, a goes to 9 and b
    // then gets the saved 5.
    const std::int32_t depthA = a->getDepth();
    list.changeDepth(a, b->getDepth());
    list.changeDepth(b, depthA);
}

} // namespace

SpriteInstance* castToSprite(ASObject* object)
{
    return object && object->is(CLASS_SPRITE_INSTANCE) ? static_cast<SpriteInstance*>(object) : nullptr;
}

// The bound must match the number of rows: a row too many does not compile, and one too few leaves
// an empty entry at the end.
const BuiltinFunction ASSprite::kMethods[33] = {
    {"play", ASSprite::play},
    {"stop", ASSprite::stop},
    {"gotoAndStop", ASSprite::gotoAndStop},
    {"gotoAndPlay", ASSprite::gotoAndPlay},
    {"nextFrame", ASSprite::nextFrame},
    {"prevFrame", ASSprite::prevFrame},
    {"getBytesLoaded", ASSprite::getBytesLoaded},
    {"getBytesTotal", ASSprite::getBytesTotal},
    {"swapDepths", ASSprite::swapDepths},
    {"duplicateMovieClip", ASSprite::duplicateMovieClip},
    {"getDepth", ASSprite::getDepth},
    {"createEmptyMovieClip", ASSprite::createEmptyMovieClip},
    {"removeMovieClip", ASSprite::removeMovieClip},
    {"hitTest", ASSprite::hitTest},
    {"getBounds", ASSprite::getBounds},
    {"localToGlobal", ASSprite::localToGlobal},
    {"globalToLocal", ASSprite::globalToLocal},
    {"startDrag", ASSprite::startDrag},
    {"stopDrag", ASSprite::stopDrag},
    {"loadMovie", ASSprite::loadMovie},
    {"unloadMovie", ASSprite::unloadMovie},
    {"getNextHighestDepth", ASSprite::getNextHighestDepth},
    {"getInstanceAtDepth", ASSprite::getInstanceAtDepth},
    {"createTextField", ASSprite::createTextField},
    {"attachMovie", ASSprite::attachMovie},
    {"beginFill", ASSprite::beginFill},
    {"endFill", ASSprite::endFill},
    {"lineTo", ASSprite::lineTo},
    {"moveTo", ASSprite::moveTo},
    {"curveTo", ASSprite::curveTo},
    {"clear", ASSprite::clear},
    {"lineStyle", ASSprite::lineStyle},
    {"setFPS", ASSprite::setFPS},
};

// The this object wins when it is a clip; otherwise the clip that the calling environment targets
// is used, so a function called without an object acts on that clip. Null when neither is a clip,
// which callers must check.
SpriteInstance* ASSprite::getSprite(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = castToSprite(fn.thisPtr))
        return sprite;
    return fn.env ? castToSprite(fn.env->getTarget()) : nullptr;
}

void ASSprite::ctor(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    if (!player)
        return;
    Root* root = player->getRoot();
    Character* top = root ? root->getRootMovie() : nullptr;
    // A definition made for this one instance, held here until the instance has been created from
    // it.
    SmartPtr<SpriteDefinition> empty(new SpriteDefinition(player, nullptr));
    fn.result->setObject(player->createSpriteInstance(empty.get(), root, top, 0));
}

void ASSprite::createEmptyMovieClip(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    if (fn.nargs != 2) {
        logError("createEmptyMovieClip needs 2 args\n");
        return;
    }
    fn.result->setObject(sprite->createEmptyMovieClip(textOf(fn.arg(0)), storedDepth(fn.arg(1).toInt())));
}

void ASSprite::createTextField(const FunctionCall& fn)
{
    // Set up front so that each early return below answers null rather than leaving the result as
    // it was.
    fn.result->setObject(nullptr);
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    if (fn.nargs != 6) {
        logError("createTextField: the number of arguments must be 6\n");
        return;
    }
    fn.result->setObject(sprite->createTextField(textOf(fn.arg(0)), storedDepth(fn.arg(1).toInt()),
        fn.arg(2).toInt(), fn.arg(3).toInt(), fn.arg(4).toInt(), fn.arg(5).toInt()));
}

void ASSprite::attachMovie(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    if (fn.nargs <= 2) {
        logError("attachMovie needs 3 or 4 args\n");
        return;
    }
    // Held while the init object's members are copied onto it. When nothing was attached, the copy
    // is skipped and the result is null.
    SmartPtr<SpriteInstance> made(
        sprite->attachMovie(textOf(fn.arg(0)), textOf(fn.arg(1)), storedDepth(fn.arg(2).toInt())));
    if (made && fn.nargs >= 4) {
        if (ASObject* init = fn.arg(3).toObject())
            init->copyTo(made.get());
    }
    fn.result->setObject(made.get());
}

void ASSprite::duplicateMovieClip(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    if (fn.nargs < 2) {
        logError("duplicateMovieClip needs 2 or 3 args\n");
        return;
    }
    SmartPtr<Character> copy(sprite->cloneDisplayObject(textOf(fn.arg(0)), storedDepth(fn.arg(1).toInt())));
    // After the copied members, so that the init object's values win.
    if (copy && fn.nargs == 3) {
        if (ASObject* init = fn.arg(2).toObject())
            init->copyTo(copy.get());
    }
    fn.result->setObject(copy.get());
}

void ASSprite::removeMovieClip(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite)
        return;
    // The parent's list may hold the last other reference, so the clip is kept alive until the
    // removal has returned. A clip whose parent is no sprite stays where it is.
    SmartPtr<SpriteInstance> hold(sprite);
    if (SpriteInstance* parent = castToSprite(sprite->getParent()))
        parent->removeDisplayObjectAt(sprite);
}

void ASSprite::getDepth(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = getSprite(fn))
        fn.result->setNumber(scriptDepth(sprite->getDepth()));
}

void ASSprite::getNextHighestDepth(const FunctionCall& fn)
{
    if (SpriteInstance* sprite = getSprite(fn))
        fn.result->setNumber(scriptDepth(sprite->getNextHighestDepth()));
}

void ASSprite::getInstanceAtDepth(const FunctionCall& fn)
{
    fn.result->setObject(nullptr);
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite || fn.nargs < 1)
        return;
    // No stored depth lies outside 16 bits: such a sum finds nothing.
    const std::int64_t depth = std::int64_t(fn.arg(0).toInt()) + kDepthOffset;
    // The sum is taken in 64 bits, so 2147483647 cannot overflow. Unlike storedDepth nothing
    // wraps: 49152 gives 65536 and finds nothing, instead of the clip stored at 0.
    if (depth < 0 || depth > 0xFFFF)
        return;
    fn.result->setObject(sprite->getDisplayList().getCharacterAtDepth(std::int32_t(depth)));
}

void ASSprite::swapDepths(const FunctionCall& fn)
{
    SpriteInstance* sprite = getSprite(fn);
    if (!sprite) {
        if (fn.nargs == 1 && fn.arg(0).isObject())
            logError("It is impossible to swap NULL character\n");
        return;
    }
    if (fn.nargs != 1) {
        logError("swapDepths needs one arg\n");
        return;
    }
    const ASValue& arg = fn.arg(0);
    SpriteInstance* target = nullptr;
    // A NaN is kept away from the integer conversion and falls through to the later branches.
    if (arg.isNumber() && !std::isnan(arg.toNumber())) {
        const std::int32_t depth = storedDepth(arg.toInt());
        // Checked before the parent, so a clip already at that depth returns quietly even when it
        // has no parent sprite.
        if (depth == sprite->getDepth())
            return;
        SpriteInstance* parent = castToSprite(sprite->getParent());
        if (!parent) {
            logError("can't do _root.swapDepths\n");
            return;
        }
        Character* there = parent->getDisplayList().getCharacterAtDepth(depth);
        // With nobody at the depth there is no partner to swap with, and moving this clip alone is
        // enough.
        if (!there) {
            parent->getDisplayList().changeDepth(sprite, depth);
            return;
        }
        // An occupant that is not a sprite becomes null here and ends in the error below, with no
        // depth changed.
        target = castToSprite(there);
    } else if (arg.isObject()) {
        target = castToSprite(arg.toObject());
    } else {
        logError("swapDepths has received invalid arg\n");
        return;
    }
    if (!target) {
        logError("It is impossible to swap NULL character\n");
        return;
    }
    Character* parent = sprite->getParent();
    // A depth only has meaning within one display list, so the two clips must be siblings before
    // their depths can be exchanged.
    if (!parent || parent != target->getParent()) {
        logError("MovieClips should have the same parent\n");
        return;
    }
    // Reached when a script passes the clip itself as the argument; there is nothing to exchange.
    if (target == sprite)
        return;
    if (DisplayList* siblings = displayListOf(parent))
        exchangeDepths(*siblings, sprite, target);
}

} // namespace vantle
