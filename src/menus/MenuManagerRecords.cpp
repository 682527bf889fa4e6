#include "menus/MenuManager.h"

#include "standin/CallLog.h"

// The operations whose callers' tests still read them from the stand-ins'
// call log; each goes once its callers' tests observe what it does.

void MenuManager::Record(const std::string& line) { CallLog::Record(line); }
