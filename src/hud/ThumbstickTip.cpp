#include "hud/ThumbstickTip.h"
