#pragma once

namespace zanith {
namespace test {

// Keeps Mesa's driver module loaded to the end of the process once a context
// made it load, so that the leak report can name it: Mesa keeps a few blocks
// of draws from client-memory arrays until exit, which the test binary's leak
// suppressions (GLDriverModule.cpp) leave out. Our own leaks are still reported.
void keepGLDriverModuleLoaded();

} // namespace test
} // namespace zanith
