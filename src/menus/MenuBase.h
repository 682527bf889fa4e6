#pragma once

#include "vantle/render/MenuFX.h"

#include <string>

// One named menu (a "state") of a menu movie, driven by the movie's menu
// stack: its name is the name of its clip ("menu_ConfirmBox"), and the menu
// manager marks it attached when a loaded movie holds that clip. A state
// that no movie took has no clip to show.
class MenuBase : public vantle::MenuFX::State
{
public:
    explicit MenuBase(const char* name);
    ~MenuBase() override;
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

    const char* GetName() const { return m_name.c_str(); }
    bool IsAttached() const { return m_attached; }
    // The movie's stack knows an attached state by its name.
    void SetAttached(bool attached);

    // While attached, shows or hides the state's clip.
    void SetVisible(bool visible);
    // Whether the clip shows; false when there is no clip.
    bool IsVisible() const;

    // The state comes on (the stack pushed it): while attached, its clip
    // shows and plays from "show". It goes (popped or covered for good):
    // while attached, its clip plays from "hide", and the stack hides it
    // once that stops.
    virtual void OnShow();
    virtual void OnHide();
    // The movie's menu stack brings the state in and takes it out.
    void onShow() override { OnShow(); }
    void onHide() override { OnHide(); }

    // The state's texts written again in the current language. The base
    // state has no texts of its own to write.
    virtual void LocalizeTexts() {}

private:
    // The name is the game's own until a movie takes the state: the movie
    // player's strings live on its heap, which goes with the player, while
    // a state no movie took may outlive it.
    std::string m_name;
    bool m_attached = false;
};
