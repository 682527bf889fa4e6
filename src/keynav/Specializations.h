#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The specialisation menus: "root.menu_specialization", four buttons
// "spec0".."spec3" in a grid of two by two below the back button, and
// "root.menu_specDetails", four rows "item0".."item3" (a rank text and two
// touch zones each) between the back button and the save button. The
// direction keys change only the focus; the frame tick brings every frame
// and colour in line with it.
class Specializations
{
public:
    // Focus values of the details menu besides its rows 0 to 3.
    static constexpr std::int32_t kSaveButtonFocus = 4;

    Specializations(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuSpecialization(std::int32_t key);
    void NavigateMenuSpecDetails(std::int32_t key);

private:
    void ReleaseBackButton(bool rest);
    // "24" to a clip unless the frame tested is already the resting one.
    void Rest(const char* clip, const char* frameOf);
    void RefreshSpecialization(std::int32_t focus);
    void RefreshSpecDetails(std::int32_t focus);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
