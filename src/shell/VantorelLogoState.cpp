/*
 * Runs the opening logo through the menu movie system: entry loads the movie and registers the
 * natives for its script, and each update advances the movies and then polls the video clip. The
 * path native puts the logo's file name in place of the script's argument and leaves the rest to
 * the menus' NativeGetVideoPath. Once raised, the finish flag stays up until the next entry, and
 * iFPS::CurrentStateDone reads it to let the automaton move on.
 */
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
    // Followed by its path: the movie's timeline may make the clip anew.
    m_videoClip = menus->FindClip(-1, "mc_video");
    m_videoClip.setResolveByPath(true);
    m_finished = false;
}

void VantorelLogoState::Update(std::int32_t dt)
{
    // Movies first, so that the visibility read next is this frame's.
    MenuManager::GetInstance()->Update(dt);
    if (!m_videoClip.isVisible())
        m_finished = true;
}

void VantorelLogoState::OnExit()
{
    m_videoClip = vantle::CharacterHandle();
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
        // NativeGetVideoPath reads argument 0 again, so the subtitles and the answer both go by
        // this name.
        fn.env->bottom(fn.firstArgBottomIndex).setString(kLogoVideo);
        NativeGetVideoPath(fn);
        return;
    }
    if (fn.env == nullptr)
        return;
    fn.env->push(vantle::ASValue(kLogoVideo));
    // The copy names the value just pushed as its one argument; the drop afterwards restores the
    // stack.
    vantle::FunctionCall call = fn;
    call.nargs = 1;
    call.firstArgBottomIndex = fn.env->getTopIndex();
    NativeGetVideoPath(call);
    fn.env->drop(1);
}

void VantorelLogoState::NativeStartVantorelLogoAudio(const vantle::FunctionCall&) {}
