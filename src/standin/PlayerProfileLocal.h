#pragma once

#include "standin/PlayerProfileBase.h"

// Stand-in for the profile kept on the device.
class PlayerProfileLocal : public PlayerProfileBase
{
};
