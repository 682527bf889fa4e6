/*
 * Holds the one shared resolution switch, which starts out false.
 */
#include "standin/MenuStateRecords.h"

bool MenuStateRecords::s_isIpadRes = false;
