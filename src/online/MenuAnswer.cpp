#include "online/MenuAnswer.h"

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
    vantle::ASValue success;
    success.setBool(true);
    vantle::EventArgument arguments[] = {{vantle::String("data"), data}, {vantle::String("success"), success}};
    vantle::CharacterHandle stage = movie.getStageHandle();
    if (stage.isValid())
        stage.dispatchEvent(vantle::String(event), arguments, 2);
}
