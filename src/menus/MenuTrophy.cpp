/*
 * Shows trophies one at a time in the HUD movie. ShowTrophy sends the movie an event, or queues
 * the trophy's id when the popup is busy or there is no movie. Update times the open popup and,
 * once it is gone, takes one id off the queue and sends it through ShowTrophy again.
 */
#include "menus/MenuTrophy.h"

#include <string>

#include "menus/EventAnswer.h"
#include "menus/InGameMessage.h"
#include "menus/MenuFlashBase.h"
#include "menus/MenuManager.h"
#include "progression/AchievementsManager.h"
#include "resources/AKLogger.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

MenuTrophy::MenuTrophy(std::int32_t hudMovieIndex) : MenuBase(kStateName), m_hudMovieIndex(hudMovieIndex)
{
    SetVisible(false);
}

MenuTrophy::~MenuTrophy() = default;

std::string MenuTrophy::TrophyText(std::int32_t nameStringId, std::int32_t descriptionStringId)
{
    return std::string(InGameMessage::LocalisedText(nameStringId)) + "\n" +
           InGameMessage::LocalisedText(descriptionStringId);
}

void MenuTrophy::ShowTrophy(std::int32_t trophyId, std::int32_t nameStringId, std::int32_t descriptionStringId)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus ? menus->GetMovie(m_hudMovieIndex) : nullptr;
    vantle::RenderFX* fx = movie && movie->componentMovie ? movie->Player() : nullptr;
    // The null test must come first, as the popup is looked up through fx.
    if (!fx || fx->find(kPopupClip).isVisible()) {
        // Only the id is kept; Update reads the texts from the achievements table again.
        m_pendingTrophies.push_back(trophyId);
        return;
    }
    m_nameStringId = nameStringId;
    m_descriptionStringId = descriptionStringId;
    m_elapsed = 0;
    EventAnswer request(fx);
    request.SetNumber("trophyId", trophyId);
    request.SetText("strId", TrophyText(nameStringId, descriptionStringId));
    request.Succeed(kShowEvent);
}

void MenuTrophy::SetAchievement(std::int32_t trophyId, std::int32_t nameStringId, std::int32_t descriptionStringId)
{
    m_nameStringId = nameStringId;
    m_descriptionStringId = descriptionStringId;
    // The display time starts over here, even when the clip is not valid.
    m_elapsed = 0;
    vantle::ASValue arguments[2];
    arguments[0].setNumber(trophyId);
    arguments[1].setString(vantle::String(TrophyText(nameStringId, descriptionStringId).c_str()));
    if (clip.isValid())
        clip.invokeMethod(vantle::String("setAchievement"), arguments, 2);
}

void MenuTrophy::Update(std::int32_t milliseconds)
{
    if (!IsAttached())
        return;
    if (IsVisible() && status == STATUS_OPENED) {
        m_elapsed += milliseconds;
        if (m_elapsed >= m_duration)
            OnHide();
        return;
    }
    // The second test holds the queue back while the state is visible but not in STATUS_OPENED, a
    // case the block above lets through.
    if (m_pendingTrophies.empty() || IsVisible())
        return;
    const std::int32_t index = m_pendingTrophies.front();
    const Structs::Trophy* trophy = AchievementsManager::singleton()->GetTrophy(index);
    // Taken off before asking: a trophy queued again goes to the back.
    m_pendingTrophies.pop_front();
    // The id is already off the queue, so an unknown one cannot block those behind it.
    if (!trophy) {
        AKLogger::Log(AKLP_MENU, 2, "MenuTrophy: no trophy %d in the achievements table, dropped", index);
        return;
    }
    ShowTrophy(trophy->id, trophy->name, trophy->description);
}
