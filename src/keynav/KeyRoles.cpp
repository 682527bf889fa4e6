/*
 * Turns raw key codes into roles, so that handlers can switch on meaning instead of numbers. One
 * constant table backs both the search for a single code and the listing handed to callers. The
 * test for leaving the splash and loading screens does not consult that table, because its set of
 * codes cuts across roles.
 */
#include "keynav/KeyRoles.h"

#include <iterator>

namespace {

constexpr KeyRoles::Entry kTable[] = {
    {19, KeyRoles::Role::Up},         {36, KeyRoles::Role::Up},
    {20, KeyRoles::Role::Down},       {38, KeyRoles::Role::Down},
    {21, KeyRoles::Role::Left},       {39, KeyRoles::Role::Left},
    {22, KeyRoles::Role::Right},      {37, KeyRoles::Role::Right},
    {23, KeyRoles::Role::Select},     {55, KeyRoles::Role::Select},
    {87, KeyRoles::Role::Back},       {123, KeyRoles::Role::Back},
    {31, KeyRoles::Role::Previous},   {102, KeyRoles::Role::Previous},
    {11, KeyRoles::Role::Next},       {103, KeyRoles::Role::Next},
    {109, KeyRoles::Role::Exit},      {108, KeyRoles::Role::Start},
    {82, KeyRoles::Role::SplashOnly}, {99, KeyRoles::Role::SplashOnly},
    {100, KeyRoles::Role::SplashOnly}, {54, KeyRoles::Role::SystemBack},
    {56, KeyRoles::Role::OverlayBack}, {KeyRoles::kFrameTick, KeyRoles::Role::FrameTick},
    {KeyRoles::kMenuTick, KeyRoles::Role::MenuTick},
};

} // namespace

KeyRoles::Role KeyRoles::Of(std::int32_t code)
{
    // The first match wins, so a code must stand in the table once; a second entry for it would
    // never be reached.
    for (const Entry& entry : kTable)
        if (entry.code == code)
            return entry.role;
    return Role::None;
}

const KeyRoles::Entry* KeyRoles::Table(std::int32_t* count)
{
    if (count != nullptr)
        *count = static_cast<std::int32_t>(std::size(kTable));
    // The pointer refers to static storage, so callers may keep it and must not free it.
    return kTable;
}

bool KeyRoles::GoesOn(std::int32_t code)
{
    // Codes are listed, not roles, because a role can be split: 102 goes on but 31, also Previous,
    // does not, and likewise 103 but not 11.
    switch (code) {
    case 23:
    case 55:
    case 82:
    case 99:
    case 100:
    case 102:
    case 103:
    case 108:
    case 109:
    case 123:
        return true;
    default:
        return false;
    }
}
