#include "online/MenuAnswer.h"

#include "menus/EventAnswer.h"
#include "menus/MenuManager.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

vantle::RenderFX* TopMenuMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus ? menus->GetMovie(-1) : nullptr;
    vantle::RenderFX* player = movie ? movie->Player() : nullptr;
    if (player == nullptr || player->getRoot() == nullptr || player->getPlayer() == nullptr)
        return nullptr;
    return player;
}

void DispatchMenuAnswer(vantle::RenderFX& movie, const char* event, const vantle::ASValue& data)
{
    EventAnswer answer(&movie);
    answer.SetData(data);
    answer.Succeed(event);
}
