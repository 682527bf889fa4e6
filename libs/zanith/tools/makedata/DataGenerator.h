#pragma once

// Turns database descriptions and the shader sources they name into the files
// of a data folder: one scene database per description (its name with
// ".bsdb"), the shader sources under the same names, the pictures the
// descriptions ask for beside their database, and an empty shader header and
// shader-pak index (the shaders are loose files). Everything is made in memory
// first: a refused source leaves the data folder as it was.

#include <map>
#include <string>
#include <vector>

namespace zanith {
namespace makedata {

class DataGenerator
{
public:
    // Descriptions are names under sourceRoot ending in ".json". False, with
    // error(), when a source is missing or refused or a file cannot be written.
    bool run(const std::string& sourceRoot, const std::string& outputRoot, const std::vector<std::string>& descriptions);
    // The same files made in memory only (files()), for a tool that lays
    // them out in a data folder of its own; false, with error(), as run.
    bool make(const std::string& sourceRoot, const std::vector<std::string>& descriptions);
    const std::string& error() const { return m_error; }

    // The files of the last successful build: data-folder name to contents.
    const std::map<std::string, std::string>& files() const { return m_files; }

private:
    bool build(const std::string& sourceRoot, const std::vector<std::string>& descriptions);
    bool write(const std::string& outputRoot);

    std::map<std::string, std::string> m_files;
    std::string m_error;
};

} // namespace makedata
} // namespace zanith
