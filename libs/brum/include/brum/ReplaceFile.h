#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brum {

// The one way the program replaces a whole file (settings, saves, lists,
// downloaded content). The new content goes to a temporary file in the target's
// folder; every write is checked, the file is flushed to the disk, renamed over
// the target, and the folder is flushed too. A crash at any moment leaves either
// the complete old file or the complete new one. On failure the old file stays
// as it was, the temporary file is removed, one line is logged and the answer is
// false. Appending files (logs) do not go through here.
//
// Temporary files are named "<target>.tmp.<pid>.<n>". Before it writes, a
// replacement removes those of its target that a crash left behind: their
// process no longer runs, or the file is older than the process that now has
// that number.
bool ReplaceFileAtomically(const char* path, const void* data, std::size_t size);
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

// The same for a program name, resolved like a file stream's name (location
// bits of flags, named folders, the file index). Alternate data folders are not
// used: they serve reads only.
bool ReplaceFileAtomically(const char* name, std::uint32_t flags, const void* data, std::size_t size);

// The steps of a replacement, in order. Content is written in chunks of at most
// kReplaceChunkSize bytes, one WRITE step each.
enum class ReplaceStep
{
    CREATE_TEMPORARY,
    WRITE,
    SYNC_FILE,
    RENAME,
    SYNC_FOLDER,
};
constexpr std::size_t kReplaceChunkSize = 64 * 1024;

// Fault injection for tests: called before every step; answering false makes the
// step fail as an input/output error would. Null removes the hook.
using ReplaceHook = bool (*)(ReplaceStep step, void* userData);
void SetReplaceHook(ReplaceHook hook, void* userData);

// For writers that take the same steps on a file of their own (a save written
// block by block into its temporary file): asks the hook before the step;
// false, with errno set to EIO, when the step is to fail.
bool ReplaceStepAllowed(ReplaceStep step);

} // namespace brum
