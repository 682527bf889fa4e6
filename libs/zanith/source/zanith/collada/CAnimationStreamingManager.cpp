/*
 * Publishes the most recently built manager through Instance; a manager being destroyed clears
 * that pointer only if it is still its own.
 */
#include "zanith/collada/CAnimationStreamingManager.h"

namespace zanith {
namespace collada {

CAnimationStreamingManager* CAnimationStreamingManager::Instance = nullptr;

CAnimationStreamingManager::CAnimationStreamingManager() { Instance = this; }

CAnimationStreamingManager::~CAnimationStreamingManager()
{
    if (Instance == this)
        Instance = nullptr;
}

} // namespace collada
} // namespace zanith
