/*
 * Logs each call and, for the two play operations, keeps the arguments in plays for later
 * inspection. Both follow the same path: record the call, stop with -1 when silent, otherwise fill
 * a Play, append it and answer playResult. Only PlaySoundEx can go on to fill an emitter handle.
 */
#include "standin/SoundManager.h"

#include "objects/GameObject.h"

namespace standin {

void SoundManager::AddAmbientSound(GameObject* object)
{
    CallLog::Record(std::string("SoundManager::AddAmbientSound ") + (object ? object->GetName() : "(null)"));
}

void SoundManager::StopTrackedSound(GameObject* object)
{
    CallLog::Record(std::string("SoundManager::StopTrackedSound ") + (object ? object->GetName() : "(null)"));
}

std::int32_t SoundManager::PlaySoundEx(std::int32_t soundId, const zanith::core::vector3df* position,
                                      std::int32_t loop, float volume, float pitch, std::int32_t time,
                                      std::int32_t option, tymp::EmitterHandle* handleOut, std::int32_t fixed1,
                                      float minDistance, float maxDistance, zanith::scene::ISceneNode* followNode,
                                      std::int32_t fixed2, GameObject* owner)
{
    CallLog::Record("SoundManager::PlaySoundEx " + std::to_string(soundId) + (position ? " positional" : " 2D"));
    // The log line is already written here, so a silenced play still shows in the log but adds
    // nothing to plays.
    if (silent)
        return -1;
    Play play;
    play.soundId = soundId;
    play.hasPosition = position != nullptr;
    // The point is copied, so the entry stays valid after the caller's vector is gone; without
    // one, hasPosition is false and position means nothing.
    if (position)
        play.position = *position;
    play.loop = loop;
    play.volume = volume;
    play.pitch = pitch;
    play.time = time;
    play.option = option;
    // Only the pointer is kept, so the entry does not keep the caller's handle alive.
    play.handle = handleOut;
    play.fixed1 = fixed1;
    play.minDistance = minDistance;
    play.maxDistance = maxDistance;
    play.followNode = followNode;
    play.fixed2 = fixed2;
    play.owner = owner;
    plays.push_back(play);
    // The maker runs after the entry is stored, so it can already find this play at the back of
    // plays.
    if (handleOut && emitterMaker)
        emitterMaker(soundId, handleOut, emitterMakerData);
    return playResult;
}

std::int32_t SoundManager::PlaySoundAt(std::int32_t soundId, const zanith::core::vector3df& position, float volume,
                                      std::int32_t loop, float pitch, std::int32_t followObject, float minDistance,
                                      float maxDistance)
{
    CallLog::Record("SoundManager::PlaySoundAt " + std::to_string(soundId));
    if (silent)
        return -1;
    // Fields this operation has no argument for, such as time, handle and owner, keep their Play
    // defaults.
    Play play;
    play.kind = Play::Positional;
    play.soundId = soundId;
    play.hasPosition = true;
    play.position = position;
    play.volume = volume;
    play.loop = loop;
    play.pitch = pitch;
    play.fixed1 = followObject;
    play.minDistance = minDistance;
    play.maxDistance = maxDistance;
    plays.push_back(play);
    return playResult;
}

} // namespace standin
