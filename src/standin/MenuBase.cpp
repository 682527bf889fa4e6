/*
 * Holds the single definition of the tablet-resolution switch, initially off.
 */
#include "standin/MenuBase.h"

bool MenuBase::s_isIpadRes = false;
