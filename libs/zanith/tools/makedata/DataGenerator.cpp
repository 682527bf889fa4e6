/*
 * Builds the complete set of output files as a map from name to contents, and touches the disk
 * only once that map is finished. make calls build and puts the earlier map back if it fails; run
 * then goes on to write, which creates the folders and replaces the files one at a time. The names
 * in the map are relative, so write puts the output root in front of them. A failure on the way
 * leaves its message in m_error.
 */
#include "DataGenerator.h"

#include "DescriptionReader.h"
#include "checkerPng.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zanith {
namespace makedata {

namespace {

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    out = text.str();
    // An empty file counts as read: inserting nothing sets the fail bit of text, not of file, so
    // the result is true with an empty out.
    return !file.bad();
}

std::string folderOf(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

bool makeFolders(const std::string& path)
{
    if (path.empty())
        return true;
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Parents come first, since mkdir makes one level only. For "out/a/b" with nothing there yet
    // the calls go down to "out" and then the empty path, which counts as present, and the folders
    // are made on the way back.
    if (!makeFolders(folderOf(path)))
        return false;
    // Another process may make the folder between stat and mkdir, so EEXIST is no failure.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Writes beside the target and renames over it, so that a reader never sees
// half a file.
bool replaceFile(const std::string& path, const std::string& contents, std::string& error)
{
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Buffered bytes may leave the program only here, so a failed close counts like a short write
    // and keeps the rename from running.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    // The length test comes first, or the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

bool DataGenerator::run(const std::string& sourceRoot, const std::string& outputRoot,
                        const std::vector<std::string>& descriptions)
{
    return make(sourceRoot, descriptions) && write(outputRoot);
}

bool DataGenerator::make(const std::string& sourceRoot, const std::vector<std::string>& descriptions)
{
    m_error.clear();
    std::map<std::string, std::string> previous;
    // m_files is empty from here on, so no file of an earlier build is mixed into this one.
    previous.swap(m_files);
    if (!build(sourceRoot, descriptions)) {
        m_files.swap(previous);
        return false;
    }
    return true;
}

bool DataGenerator::build(const std::string& sourceRoot, const std::vector<std::string>& descriptions)
{
    // The engine reads these two before any shader; empty ones say that there
    // is no common header and no shader pak.
    m_files["glsl.config"] = "";
    m_files["GLSL/file.map"] = "";
    for (const std::string& name : descriptions) {
        if (!endsWith(name, ".json")) {
            m_error = name + ": a description's name ends in .json";
            return false;
        }
        std::string text;
        if (!readFile(sourceRoot + "/" + name, text)) {
            m_error = sourceRoot + "/" + name + ": cannot be read";
            return false;
        }
        SDatabaseDescription description;
        DescriptionReader reader;
        if (!reader.read(sourceRoot + "/" + name, text, description)) {
            m_error = reader.error();
            return false;
        }
        bsdb::SceneDatabaseBuilder database;
        description.effects.write(database);
        // The five characters cut off are the ".json" checked above: "fx/a.json" gives
        // "fx/a.bsdb".
        m_files[name.substr(0, name.size() - 5) + ".bsdb"] = database.buildText();
        for (std::size_t i = 0; i < description.shaders.size(); ++i) {
            const std::string& shader = description.shaders[i];
            std::string source;
            if (!readFile(sourceRoot + "/" + shader, source)) {
                // "file:line: what", the line that names the shader.
                m_error = sourceRoot + "/" + name + ":" + std::to_string(description.shaderLines[i]) + ": shader " +
                          shader + " cannot be read from " + sourceRoot;
                return false;
            }
            m_files[shader] = source;
        }
        const std::string folder = folderOf(name);
        for (const SCheckerImage& image : description.images) {
            const bsdb::Bytes png = makeCheckerPng(image.size, image.cells, image.first, image.second);
            m_files[(folder.empty() ? "" : folder + "/") + image.file] = std::string(png.begin(), png.end());
        }
    }
    return true;
}

bool DataGenerator::write(const std::string& outputRoot)
{
    for (const auto& file : m_files) {
        const std::string path = outputRoot + "/" + file.first;
        if (!makeFolders(folderOf(path))) {
            m_error = "cannot make the folder of " + path;
            return false;
        }
        if (!replaceFile(path, file.second, m_error))
            return false;
    }
    return true;
}

} // namespace makedata
} // namespace zanith
