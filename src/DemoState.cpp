/*
 * Steps the demo scene on update and draws it on request, fetching the scene manager anew each
 * time; without an application, device or manager, Update does nothing and DrawScene answers
 * false.
 */
#include "DemoState.h"

#include "shell/Application.h"
#include "zanith/IDevice.h"
#include "zanith/scene/CSceneManager.h"

namespace {

zanith::scene::CSceneManager* SceneManager()
{
    zanith::IDevice* device = Application::s_instance ? Application::s_instance->GetDevice() : nullptr;
    return device ? device->getSceneManager() : nullptr;
}

} // namespace

DemoState::DemoState(StateAutomat::Interface* owner) : GameState(owner, nullptr) {}

GameState* DemoState::Create(StateAutomat::Interface* owner) { return new DemoState(owner); }

// The argument goes unused: DemoScene turns its cube by a steady clock of its own.
void DemoState::Update(std::int32_t)
{
    if (zanith::scene::CSceneManager* scene = SceneManager())
        m_scene.Step(*scene);
}

bool DemoState::DrawScene(std::int32_t)
{
    zanith::scene::CSceneManager* scene = SceneManager();
    if (!scene)
        return false;
    m_scene.Draw(*scene);
    return true;
}

bool DemoState::GetClearColor(std::uint32_t& colour)
{
    colour = 0xFF000000u;
    return true;
}
