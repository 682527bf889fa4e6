#pragma once

// Stand-in for the menus' base class until the menu system is built: only
// the large-tablet resolution switch, which tests set.
class MenuBase
{
public:
    // Clips then play "Show_Ipad" and "Hide_Ipad" in place of "show" and
    // "hide".
    static bool s_isIpadRes;
};
