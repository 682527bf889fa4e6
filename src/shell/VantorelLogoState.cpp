#include "shell/VantorelLogoState.h"

#include "shell/Application.h"
#include "menus/MenuManager.h"
#include "shell/VideoNatives.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/FunctionCall.h"

namespace {

constexpr const char* kLogoVideo = "logo_vantorel.ogg";

} // namespace

VantorelLogoState::VantorelLogoState(StateAutomat::Interface* owner, Structs::SA_State* record)
    : GameState(owner, record)
{
}

VantorelLogoState::~VantorelLogoState() = default;

void VantorelLogoState::OnEnter()
{
    GameState::OnEnter();
    MenuManager* menus = MenuManager::GetInstance();
    menus->LoadMovie(kLogoMovie, true, true, true, false);
    vantle::registerNativeFunction("NativeGetVideoPath", NativeGetVantorelLogoPath);
    vantle::registerNativeFunction("NativeGetVideoSubtitle", NativeGetVideoSubtitle);
    vantle::registerNativeFunction("NativeStartVideoAudio", NativeStartVantorelLogoAudio);
    m_videoClip =
        menus->GetMovie(-1) != nullptr ? MovieClipHandle(menus->m_currentMovie, "mc_video") : MovieClipHandle();
    m_finished = false;
}

void VantorelLogoState::Update(std::int32_t dt)
{
    MenuManager::GetInstance()->Update(dt);
    if (!m_videoClip.isVisible())
        m_finished = true;
}

void VantorelLogoState::OnExit()
{
    m_videoClip = MovieClipHandle();
    MenuManager::GetInstance()->UnloadAllMovies();
    Application::ClearTrackedTouches();
    GameState::OnExit();
}

bool VantorelLogoState::GetClearColor(std::uint32_t& colour)
{
    colour = 0;
    return true;
}

void VantorelLogoState::NativeGetVantorelLogoPath(const vantle::FunctionCall& fn)
{
    // The movie names the video it wants; the logo's own file replaces it.
    if (fn.env != nullptr && fn.nargs > 0) {
        fn.env->bottom(fn.firstArgBottomIndex).setString(kLogoVideo);
        NativeGetVideoPath(fn);
        return;
    }
    if (fn.env == nullptr)
        return;
    fn.env->push(vantle::ASValue(kLogoVideo));
    vantle::FunctionCall call = fn;
    call.nargs = 1;
    call.firstArgBottomIndex = fn.env->getTopIndex();
    NativeGetVideoPath(call);
    fn.env->drop(1);
}

void VantorelLogoState::NativeStartVantorelLogoAudio(const vantle::FunctionCall&) {}
