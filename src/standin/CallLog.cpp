#include "standin/CallLog.h"

namespace {

std::vector<std::string>& Entries()
{
    static std::vector<std::string> entries;
    return entries;
}

} // namespace

void CallLog::Record(const std::string& call) { Entries().push_back(call); }

const std::vector<std::string>& CallLog::Calls() { return Entries(); }

void CallLog::Clear() { Entries().clear(); }
