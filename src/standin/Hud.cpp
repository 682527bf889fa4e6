/*
 * HUD requests are logged and their lasting effects stored, partly outside the Hud: a prompt's
 * active mark and result live in the World, so showing and ending one must be given the same
 * World. The two progress bars share a pair of helpers that keep each bar and its text id in step.
 */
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
    // The result is reset with each new prompt, so an earlier answer cannot decide this one; -1
    // differs from 0, which EndPrompt records as a failure.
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
    // Without a World or an active prompt there is no result to show, so the bare call is recorded
    // and no sound is played.
    if (!world || !world->m_promptActive) {
        CallLog::Record("Hud::EndPrompt");
        return;
    }
    // The World plays the result's sound first (an unanswered prompt has
    // failed by then).
    world->PlayResultSound();
    // The result must be read after the sound call: a -1 still pending is not 0 and would be
    // recorded as "Success".
    CallLog::Record(std::string("Hud::EndPrompt ") + (world->m_promptResult != 0 ? "Success" : "Fail"));
}

// ---- Game modes.

void Hud::ShowPlayerMessage(std::int32_t queue, std::int32_t textId, std::int32_t soundId)
{
    CallLog::Record("Hud::ShowPlayerMessage " + std::to_string(queue) + " " + std::to_string(textId) + " " +
                    std::to_string(soundId));
    playerMessages.push_back({queue, textId, soundId});
}

namespace {

// The bar and text are references to the caller's members, while name only shapes the log line, as
// in "Hud::StartActionBar 3000 12" for 3000 ms and text 12.
void StartBar(const char* name, ProgressBar& bar, std::int32_t& text, std::int32_t ms, std::int32_t textId)
{
    CallLog::Record(std::string("Hud::Start") + name + " " + std::to_string(ms) + " " + std::to_string(textId));
    bar.Start(ms, 0, false);
    text = textId;
}

void ResetBar(const char* name, ProgressBar& bar, std::int32_t& text)
{
    CallLog::Record(std::string("Hud::Reset") + name);
    bar.Reset();
    text = -1;
}

} // namespace

void Hud::StartActionBar(std::int32_t ms, std::int32_t textId)
{
    StartBar("ActionBar", actionBar, actionBarText, ms, textId);
}

void Hud::ResetActionBar() { ResetBar("ActionBar", actionBar, actionBarText); }

void Hud::StartCountdownBar(std::int32_t ms, std::int32_t textId)
{
    StartBar("CountdownBar", countdownBar, countdownBarText, ms, textId);
}

void Hud::ResetCountdownBar() { ResetBar("CountdownBar", countdownBar, countdownBarText); }

void Hud::UpdateModeTimers(World* world, std::int32_t mode, std::int32_t dt)
{
    if (!world)
        return;
    // Modes other than 2 and 3 change nothing. In mode 3 the elapsed time is subtracted with no
    // lower bound applied here.
    if (mode == 2)
        world->DecreaseFlagTimers(dt);
    else if (mode == 3)
        world->m_modeRepeatTimer -= dt;
}
