#pragma once

namespace vantle {

// Diagnostic switches of the whole program, off at start; nothing else in the
// player depends on them.
extern bool s_verbose_action;
extern bool s_verbose_parse;
extern bool s_verbose_debug;
extern bool s_verbose_dlist;

bool getVerboseAction();
bool getVerboseParse();
bool getVerboseDebug();
bool getVerboseDlist();
void setVerboseAction(bool on);
void setVerboseParse(bool on);
void setVerboseDlist(bool on);

} // namespace vantle
