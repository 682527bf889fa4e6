#include "vantle/script/ASGlobal.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASTimer.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include <cstdint>

namespace vantle {

namespace {

// The three attribute bits that ASSetPropFlags changes.
constexpr std::uint8_t kFlagBits = 7;

Root* callingRoot(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    return player ? player->getRoot() : nullptr;
}

// Applies the change to the member of each string value held by the name
// list: its members and, for an array, its elements.
void changeNamedMembers(ASObject* object, ASObject* names, std::uint8_t setFlags, std::uint8_t clearFlags)
{
    array<ASValue> values;
    names->getOwnMemberValues(values);
    if (names->is(CLASS_ARRAY)) {
        const ASArray* list = static_cast<const ASArray*>(names);
        ASValue element;
        for (std::int32_t i = 0; i < list->size(); ++i) {
            if (list->getAt(i, &element))
                values.push_back(element);
        }
    }
    for (std::int32_t i = 0; i < values.size(); ++i) {
        if (values[i].isString())
            object->changeMemberFlags(values[i].toString(), setFlags, clearFlags);
    }
}

} // namespace

void ASGlobal::trace(const FunctionCall& fn)
{
    String buffer;
    logMsg("%s\n", fn.arg(0).convertToString(buffer).c_str());
}

void ASGlobal::setInterval(const FunctionCall& fn)
{
    fn.result->setObject(nullptr);
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    if (!player || fn.nargs < 1)
        return;
    ASValue self;
    ASValue function;
    std::int32_t intervalArg = 1;
    if (fn.arg(0).isFunction()) {
        function = fn.arg(0);
    } else {
        intervalArg = 2;
        ASObject* object = fn.arg(0).toObject();
        if (object) {
            self = fn.arg(0);
            SmartPtr<ASObject> hold(object);
            object->getMember(-1, fn.arg(1).toString(), &function);
        }
    }
    if (!function.isFunction() || fn.nargs <= intervalArg)
        return;
    fn.result->setObject(new ASTimer(self, function, fn.arg(intervalArg).toNumber(), fn, intervalArg + 1));
}

void ASGlobal::clearInterval(const FunctionCall& fn)
{
    if (fn.nargs != 1)
        return;
    ASObject* object = fn.arg(0).toObject();
    if (object && object->is(CLASS_TIMER))
        static_cast<ASTimer*>(object)->removeFromRoot();
}

void ASGlobal::ASSetPropFlags(const FunctionCall& fn)
{
    // A movie whose root is gone gets no change.
    Root* root = callingRoot(fn);
    if (!root)
        return;
    const int version = root->getMovieVersion();
    ASObject* object = fn.arg(0).toObject();
    if (!object) {
        logError("error: assetpropflags for NULL object\n");
        return;
    }
    SmartPtr<ASObject> hold(object);
    ASObject* names = fn.arg(1).toObject();
    std::uint8_t setFlags = std::uint8_t(fn.arg(2).toInt() & kFlagBits);
    std::uint8_t clearFlags = 0;
    if (fn.nargs == 3)
        clearFlags = version == 5 ? kFlagBits : 0;
    else if (fn.nargs > 3)
        clearFlags = std::uint8_t(fn.arg(3).toInt() & kFlagBits);
    if (setFlags == 0 && clearFlags == 0) {
        setFlags = ASValue::HIDDEN;
        names = nullptr;
    }
    if (names)
        changeNamedMembers(object, names, setFlags, clearFlags);
    else
        object->changeMemberFlags(setFlags, clearFlags);
}

void ASGlobal::getVersion(const FunctionCall& fn)
{
    fn.result->setString("UNKNOWN");
}

void ASGlobal::getActiveController(const FunctionCall& fn)
{
    if (Root* root = callingRoot(fn))
        fn.result->setNumber(root->activeController);
}

void ASGlobal::toInt(const FunctionCall& fn)
{
    fn.result->setNumber(fn.nargs > 0 ? fn.arg(0).toInt() : 0);
}

} // namespace vantle
