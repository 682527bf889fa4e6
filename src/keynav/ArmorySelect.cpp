/*
 * Turns each key into one press on whichever armory panel is visible, keeping no focus between
 * calls. NavigateMenuArmorySelect sends the left and right roles through PressArrow, which can
 * refuse them, and the previous and next roles straight to Press, which picks the panel and the
 * event. Select and back both release the back button, and the frame tick shows it focused. The
 * top menu is fetched again for each step because a press may run a script that replaces the
 * movie.
 */
#include "keynav/ArmorySelect.h"

#include "keynav/KeyNavHost.h"
#include "keynav/TopMenu.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

// One panel's clips, in the order of ArmorySelect::Control, and the event
// its stats and buy buttons take (the arrows always take "release").
struct Panel
{
    const char* clip;
    const char* controls[4];
    const char* buttonEvent;
};

constexpr Panel kGuns = {"root.menu_ArmorySelect.guns_mc",
                         {"root.menu_ArmorySelect.guns_mc.mc_armory_arrows.btn_prev",
                          "root.menu_ArmorySelect.guns_mc.mc_armory_arrows.btn_next",
                          "root.menu_ArmorySelect.guns_mc.stats_btn", "root.menu_ArmorySelect.guns_mc.buy_btn"},
                         "release"};
constexpr Panel kAttachments = {"root.menu_ArmorySelect.attachments_mc",
                                {"root.menu_ArmorySelect.attachments_mc.mc_armory_arrows.btn_prev",
                                 "root.menu_ArmorySelect.attachments_mc.mc_armory_arrows.btn_next",
                                 "root.menu_ArmorySelect.attachments_mc.stats_btn",
                                 "root.menu_ArmorySelect.attachments_mc.buy_btn"},
                                "tap"};


} // namespace

void ArmorySelect::Press(Control control)
{
    const Panel* panel = nullptr;
    if (MenuClipPort* top = m_host.GetTopMenu()) {
        // The order of the tests gives the guns panel precedence if both clips are visible.
        if (top->IsVisible(kGuns.clip))
            panel = &kGuns;
        else if (top->IsVisible(kAttachments.clip))
            panel = &kAttachments;
    }
    if (panel == nullptr)
        return;
    // The enumerator's value is the array index, so Control must keep the order of controls. Buy
    // is 3: on the attachments panel it reads buy_btn and sends "tap", while NextArrow, 1, sends
    // "release" there.
    const std::int32_t index = static_cast<std::int32_t>(control);
    const bool arrow = control == Control::PreviousArrow || control == Control::NextArrow;
    MenuClipPort* top = m_host.GetTopMenu();
    if (top != nullptr && top->IsVisible(panel->controls[index]))
        top->DispatchEvent(panel->controls[index], arrow ? "release" : panel->buttonEvent);
}

// While the guns panel shows attachments, the arrows of neither panel are
// pressed by key.
void ArmorySelect::PressArrow(Control arrow)
{
    // The flag is read from the guns clip whichever panel is visible. Stats and buy do not pass
    // through here, so the flag never holds them back.
    MenuClipPort* top = m_host.GetTopMenu();
    if (top == nullptr || top->GetMember(kGuns.clip, "_isShowingAttachments").toBool())
        return;
    Press(arrow);
}

void ArmorySelect::NavigateMenuArmorySelect(std::int32_t key)
{
    if (m_host.GetTopMenu() == nullptr)
        return;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Left:
        PressArrow(Control::PreviousArrow);
        break;
    case KeyRoles::Role::Right:
        PressArrow(Control::NextArrow);
        break;
    case KeyRoles::Role::Previous:
        Press(Control::Stats);
        break;
    case KeyRoles::Role::Next:
        Press(Control::Buy);
        break;
    case KeyRoles::Role::Select:
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->DispatchEvent(TopMenu::kBackButton, "release");
        // Select also rests the button, which stays so until the next frame tick; the back key
        // leaves the frame alone.
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        break;
    case KeyRoles::Role::Back:
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        break;
    default:
        break;
    }
}
