#include "standin/SoundManager.h"

#include "objects/GameObject.h"

void SoundManager::AddAmbientSound(GameObject* object)
{
    CallLog::Record(std::string("SoundManager::AddAmbientSound ") + (object ? object->GetName() : "(null)"));
}

void SoundManager::StopTrackedSound(GameObject* object)
{
    CallLog::Record(std::string("SoundManager::StopTrackedSound ") + (object ? object->GetName() : "(null)"));
}
