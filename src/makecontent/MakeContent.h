#pragma once

#include <string>
#include <vector>

// The content tool's whole run: reads and checks the sources under
// sourceFolder, lays them out and writes the data folder (and, when
// shareFolder is not empty, the desktop entry and the icon). When a source is
// refused nothing is written; false with every reason in errors.
bool MakeContent(const std::string& sourceFolder, const std::string& dataFolder, const std::string& shareFolder,
                 std::vector<std::string>& errors);
