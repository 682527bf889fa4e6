#pragma once

#include "vantle/render/FlashFX.h"

// The movie of a component menu: the movie player's component movie, whose
// host hooks answer with the player's defaults until the menus give their
// own.
class MenuFlashBase : public vantle::FlashFX
{
public:
    MenuFlashBase();
    ~MenuFlashBase() override;
    MenuFlashBase(const MenuFlashBase&) = delete;
    MenuFlashBase& operator=(const MenuFlashBase&) = delete;
};
