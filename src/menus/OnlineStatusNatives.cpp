/*
 * Answers the menus' questions about online play from three sources: the application instance, the
 * current match synchroniser and the game settings. Each native reads its source afresh on the
 * call and keeps nothing between calls. Answers go back through NativeCall as the call's result,
 * except the login details, which are written into an object the movie passes in.
 */
#include "menus/OnlineStatusNatives.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"

void NativeIsOnline(const vantle::FunctionCall& fn)
{
    // Before the application exists no result is set at all, which differs from answering false.
    const Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    NativeCall(fn).ReturnBool(app->IsOnlineMode());
}

void NativeIsHost(const vantle::FunctionCall& fn)
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer == nullptr) {
        NativeCall(fn).ReturnBool(false);
        return;
    }
    // The slot is tested first, so the match is asked for its host only when this device has a
    // slot of its own.
    NativeCall(fn).ReturnBool(synchronizer->m_localSlot == -1 || WorldSynchronizer::IsMatchHost());
}

void NativeIsMatchmaking(const vantle::FunctionCall& fn)
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    NativeCall(fn).ReturnBool(!settings->matchSettings.customGame);
}

void NativeGetNumPlayersOnline(const vantle::FunctionCall& fn)
{
    const Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    NativeCall(fn).ReturnText(formatTAmount<int>(app->m_onlineServices.GetNumPlayersOnline(), false, false));
}

void NativeGetNumOnlinePlayers(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnNumber(0);
}

void NativeGetNumFriendsOnlinePlayers(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnNumber(0);
}

void NativeGetUserLoginInfos(const vantle::FunctionCall& fn)
{
    vantle::ASObject* target = NativeCall(fn).Object(0);
    if (target == nullptr)
        return;
    // The name is a static member, so this needs no application instance.
    target->setMember(vantle::String("name"), menuanswer::Text(Application::s_loginPrefillName));
    target->setMember(vantle::String("pass"), menuanswer::Text(""));
}
