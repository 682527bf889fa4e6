/*
 * Keeps four independent process-wide flags behind plain getters and setters. The debug flag has a
 * getter but no setter, so code changes it by assigning the extern variable.
 */
#include "vantle/script/verbose.h"

namespace vantle {

bool s_verbose_action = false;
bool s_verbose_parse = false;
bool s_verbose_debug = false;
bool s_verbose_dlist = false;

bool getVerboseAction()
{
    return s_verbose_action;
}

bool getVerboseParse()
{
    return s_verbose_parse;
}

bool getVerboseDebug()
{
    return s_verbose_debug;
}

bool getVerboseDlist()
{
    return s_verbose_dlist;
}

void setVerboseAction(bool on)
{
    s_verbose_action = on;
}

void setVerboseParse(bool on)
{
    s_verbose_parse = on;
}

void setVerboseDlist(bool on)
{
    s_verbose_dlist = on;
}

} // namespace vantle
