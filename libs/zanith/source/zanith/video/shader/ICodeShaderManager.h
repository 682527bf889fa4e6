#pragma once

#include "zanith/core/SIDedCollection.h"
#include "zanith/video/shader/IShaderCode.h"
#include "zanith/video/shader/IShaderManager.h"

#include <cstdint>
#include <cstring>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace zanith {
namespace video {

// The shader manager of shaders built from source code: besides the shaders it
// keeps the compiled stages (code objects) by name, the global source header
// that goes into every source and every code name, and the shader-pak index
// ("file.map"), which lists the variants of a shader pak with two flags each.
class ICodeShaderManager : public IShaderManager
{
public:
    struct SKeyLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    // Key and entry name, both pointing into the loaded index text.
    using ShaderPakIndex = std::map<const char*, const char*, SKeyLess>;
    using SShaderPakEntry = ShaderPakIndex::value_type;

    ICodeShaderManager();
    ~ICodeShaderManager() override;

    // The shaders only the manager holds, then the code objects no shader holds
    // any more; answers the number of shaders removed.
    std::uint16_t removeUnusedShaders() override;

    boost::intrusive_ptr<IShaderCode> getShaderCode(const char* name) const;
    // Registers the code object under its own name; the id, 0xFFFF when refused.
    std::uint16_t addShaderCode(const boost::intrusive_ptr<IShaderCode>& code);

    // Loads the global header once ('^' becomes a line feed). A missing file is
    // tried again later; its note (below the information level) appears once
    // per process.
    void loadGlobalHeader(const char* fileName);
    // Loads and parses "<folder>/file.map" once. Malformed lines are skipped. A
    // missing file is tried again later; its note (below the information
    // level) appears once per process.
    void loadShaderPakIndex(const char* folder);

    // New process-buffer texts (released by the caller with
    // core::releaseProcessBuffer); their length goes to outLength when given.
    // The code name: name, middle text, option text and the global header.
    char* makeShaderCodeName(const char* name, std::size_t nameLength, const char* middle, std::size_t middleLength,
                             const char* options, std::size_t optionsLength, std::size_t* outLength) const;
    char* makeShaderCodeName(const char* name, const char* middle, const char* options, std::size_t* outLength) const;
    // The shader-pak key "<name>.<vert|frag>;<middle>;<options><header>" with
    // every line feed of the options and the header written as '^'.
    char* makeShaderPakKey(const char* name, std::size_t nameLength, std::uint32_t shaderType, const char* middle,
                           std::size_t middleLength, const char* options, std::size_t optionsLength,
                           std::size_t* outLength) const;

    // Exact, case-sensitive; null when the index is not loaded or lacks the key.
    const SShaderPakEntry* findShaderPakEntry(const char* key) const;
    const SShaderPakEntry* findInShaderPak(const char* name, std::size_t nameLength, std::uint32_t shaderType,
                                           const char* middle, std::size_t middleLength, const char* options,
                                           std::size_t optionsLength) const;
    const SShaderPakEntry* findInShaderPak(const char* name, std::uint32_t shaderType, const char* middle,
                                           const char* options) const;
    // The two flags of an entry: the source is already preprocessed; the
    // fragment stage discards.
    static bool isPreprocessed(const SShaderPakEntry& entry) { return entry.first[-4] != 0; }
    static bool hasDiscard(const SShaderPakEntry& entry) { return entry.first[-2] != 0; }

    // The header text, null while it is not loaded; its length, -1 then. Once
    // loaded the header never changes, so any thread may read it.
    const char* getGlobalHeader() const { return getGlobalHeaderLength() < 0 ? nullptr : m_header.data(); }
    std::int32_t getGlobalHeaderLength() const { return m_headerLength.load(std::memory_order_acquire); }
    bool isShaderPakIndexLoaded() const { return m_indexLoaded; }
    std::size_t getShaderPakIndexSize() const { return m_index.size(); }

    using SShaderCodeCollection = core::detail::SIDedCollection<boost::intrusive_ptr<IShaderCode>, std::uint16_t,
                                                                core::detail::sidedcollection::SEmptyProperties,
                                                                core::detail::sidedcollection::SValueTraits>;
    SShaderCodeCollection& getShaderCodes() { return m_codes; }

    // Parses index text of length bytes (followed by a NUL) in place: the
    // index points into the text. Lines without a ';' and the four flag
    // characters after it are skipped.
    static void parseShaderPakIndex(char* text, std::size_t length, ShaderPakIndex& index);

private:

    SShaderCodeCollection m_codes{32};
    std::vector<char> m_header;
    std::vector<char> m_indexText;
    // Any thread may load the header: loads are serialised and the length is
    // published after the text.
    std::mutex m_headerLoadLock;
    std::atomic<std::int32_t> m_headerLength{-1};
    ShaderPakIndex m_index;
    bool m_indexLoaded = false;
};

} // namespace video
} // namespace zanith
