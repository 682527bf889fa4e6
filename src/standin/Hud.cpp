#include "standin/Hud.h"

#include "standin/MenuManager.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

bool Hud::s_playerInCutscene = false;

void Hud::CloseLoadingMovie() { MenuManager::GetInstance()->CloseLoadingMovie(); }

namespace {

void StartPrompt(World* world)
{
    if (!world)
        return;
    world->m_promptActive = true;
    world->m_promptResult = -1;
}

} // namespace

void Hud::ShowPromptAtNode(World* world, zanith::scene::ISceneNode* node, std::int32_t icon)
{
    CallLog::Record("Hud::ShowPromptAtNode " + std::string(node ? node->getName() : "(null)") + " icon " +
                    std::to_string(icon));
    StartPrompt(world);
}

void Hud::ShowPromptAt(World* world, std::int32_t x, std::int32_t y, std::int32_t icon)
{
    CallLog::Record("Hud::ShowPromptAt " + std::to_string(x) + " " + std::to_string(y) + " icon " +
                    std::to_string(icon));
    StartPrompt(world);
}

void Hud::EndPrompt(World* world)
{
    if (!world || !world->m_promptActive) {
        CallLog::Record("Hud::EndPrompt");
        return;
    }
    // The World plays the result's sound first (an unanswered prompt has
    // failed by then).
    world->PlayResultSound();
    CallLog::Record(std::string("Hud::EndPrompt ") + (world->m_promptResult != 0 ? "Success" : "Fail"));
}
