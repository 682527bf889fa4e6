/*
 * Connects script sound objects to the sound handler through a single integer handle, where -1
 * means no sound. The handle comes either from a symbol of the movie, which is only borrowed, or
 * from a loaded file, which this object must delete; a flag beside the handle tells the two apart.
 * Both ways of getting a sound release the previous one first, and the destructor releases the
 * last. Playing, stopping, volume and position pass the handle on to the handler as it is.
 */
#include "vantle/script/ASSound.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/sound/SoundHandler.h"
#include "vantle/sound/SoundSample.h"

namespace vantle {

namespace {

ASSound* soundOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_SOUND) ? static_cast<ASSound*>(fn.thisPtr) : nullptr;
}

} // namespace

ASSound::ASSound(Player* player)
    : ASObject(player)
{
}

ASSound::~ASSound()
{
    releaseSound();
}

bool ASSound::is(int classId) const
{
    return classId == CLASS_SOUND || ASObject::is(classId);
}

void ASSound::releaseSound()
{
    if (m_ownsSound && m_soundHandle >= 0) {
        if (SoundHandler* handler = getSoundHandler())
            handler->deleteSound(m_soundHandle);
    }
    // Cleared even for a borrowed sound or without a handler, so a second release deletes nothing.
    m_ownsSound = false;
    m_soundHandle = -1;
}

void ASSound::ctor(const FunctionCall& fn)
{
    // Held here while the members are added, until the result takes the object.
    SmartPtr<ASSound> sound(new ASSound(fn.env ? fn.env->getPlayer() : nullptr));
    if (fn.nargs >= 1 && fn.env) {
        ASObject* target = fn.env->findTarget(fn.arg(0));
        if (target && target->is(CLASS_CHARACTER))
            sound->m_target = static_cast<Character*>(target);
    }
    static const BuiltinFunction kMethods[] = {
        {"attachSound", attach}, {"start", start}, {"stop", stop}, {"setVolume", volume}, {"loadSound", load}};
    sound->builtinFunctions(kMethods);
    ASValue getter;
    getter.setCppFunction(getPosition);
    ASValue position;
    // With an empty setter half, the property drops writes to "position".
    position.setProperty(new ASProperty(getter, ASValue()), nullptr);
    sound->builtinMember(String("position"), position);
    fn.result->setObject(sound.get());
}

void ASSound::attach(const FunctionCall& fn)
{
    ASSound* sound = soundOf(fn);
    if (!sound)
        return;
    if (fn.nargs < 1) {
        logError("attach sound needs one argument\n");
        return;
    }
    // The target is a weak reference: once the clip is gone it reads as null, and the search
    // starts from the calling clip instead.
    Character* from = sound->m_target.get();
    if (!from && fn.env)
        from = fn.env->getTarget();
    if (!from)
        return;
    const ASValue& name = fn.arg(0);
    CharacterDef* resource = from->findExportedResource(name.isString() ? name.toString() : String());
    if (!resource)
        return;
    if (!resource->is(CLASS_SOUND_SAMPLE)) {
        logError("sound sample is NULL\n");
        return;
    }
    // The symbol's sound stays the movie's: the object never deletes it.
    sound->releaseSound();
    sound->m_soundHandle = static_cast<SoundSample*>(resource)->getHandle();
}

void ASSound::start(const FunctionCall& fn)
{
    ASSound* sound = soundOf(fn);
    SoundHandler* handler = getSoundHandler();
    if (!sound || !handler)
        return;
    // The first argument, the offset, is not used: start(3) plays from the handler's default with
    // 0 loops, start(3, 2) passes 2.
    const std::int32_t loops = fn.nargs >= 2 ? fn.arg(1).toInt() : 0;
    handler->playSound(sound->m_soundHandle, loops);
}

void ASSound::stop(const FunctionCall& fn)
{
    ASSound* sound = soundOf(fn);
    SoundHandler* handler = getSoundHandler();
    if (sound && handler)
        handler->stopSound(sound->m_soundHandle);
}

void ASSound::volume(const FunctionCall& fn)
{
    ASSound* sound = soundOf(fn);
    if (!sound)
        return;
    if (fn.nargs < 1) {
        logError("set volume of sound needs one argument\n");
        return;
    }
    const std::int32_t level = fn.arg(0).toInt();
    // The unsigned comparison covers both ends: -1 becomes 4294967295 and is refused, while 0 and
    // 100 pass.
    if (std::uint32_t(level) > 100)
        return;
    if (SoundHandler* handler = getSoundHandler())
        handler->setVolume(sound->m_soundHandle, level);
}

void ASSound::load(const FunctionCall& fn)
{
    ASSound* sound = soundOf(fn);
    SoundHandler* handler = getSoundHandler();
    if (!sound || !handler || fn.nargs < 2)
        return;
    Player* player = sound->getPlayer();
    const ASValue& url = fn.arg(0);
    const String name = url.isString() ? url.toString() : String();
    // A name that leaves the player's folder loads nothing, as a missing
    // file does.
    String path;
    if (!getFullUrl(player ? player->getWorkdir() : "", name.c_str(), &path))
        return;
    // Loaded before the old sound is released, so that a failure leaves the object as it was.
    const int handle = handler->loadSound(path.c_str());
    if (handle < 0)
        return;
    // Must come before the two assignments: it deletes by the old handle and resets both fields.
    sound->releaseSound();
    sound->m_soundHandle = handle;
    sound->m_ownsSound = true;
}

void ASSound::getPosition(const FunctionCall& fn)
{
    ASSound* sound = soundOf(fn);
    SoundHandler* handler = getSoundHandler();
    if (sound && handler)
        fn.result->setNumber(handler->getPosition(sound->m_soundHandle));
}

} // namespace vantle
