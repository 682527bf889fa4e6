#include "hud/Thumbstick.h"
