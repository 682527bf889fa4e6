/*
 * Appends calls to one list made on first use; Calls returns a live reference, which Clear
 * empties.
 */
#include "standin/StandinCallLog.h"

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> calls;
    return calls;
}

} // namespace

void StandinCallLog::Record(std::string call) { Log().push_back(std::move(call)); }

const std::vector<std::string>& StandinCallLog::Calls() { return Log(); }

void StandinCallLog::Clear() { Log().clear(); }
