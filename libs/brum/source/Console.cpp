#include "brum/Console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brum/FileLogger.h"
#include "brum/Formatter.h"
#include "brum/Fs.h"
#include "brum/Mutex.h"
#include "brum/ScopedLock.h"

namespace brum {

std::atomic<bool> gIsOutputDebugString{false};

namespace {

struct NamedEntry
{
    const char* name;
    std::uint32_t length;
};

constexpr NamedEntry kColors[kColorCount] = {
    {"lblack", 6}, {"lblue", 5},    {"lgreen", 6}, {"lcyan", 5},    {"lred", 4},  {"lmagenta", 8},
    {"lyellow", 7}, {"lwhite", 6},  {"black", 5},  {"blue", 4},     {"green", 5}, {"cyan", 4},
    {"red", 3},    {"magenta", 7}, {"yellow", 6}, {"white", 5},
};

enum Command
{
    CMD_PUSH,
    CMD_SET,
    CMD_POP,
    CMD_CLEAR,
    CMD_BGPUSH,
    CMD_BGSET,
    CMD_BGPOP,
    CMD_BGCLEAR,
    CMD_NONE,
};

constexpr NamedEntry kCommands[kConsoleCommandCount] = {
    {"push:", 5}, {"set:", 4}, {"pop", 3}, {"clear", 5}, {"bgpush:", 7}, {"bgset:", 6}, {"bgpop", 5}, {"bgclear", 7},
};

constexpr std::uint32_t kFormatBufferSize = 1024;
constexpr std::uint32_t kChunkCapacity = 255;
constexpr std::uint32_t kTagCapacity = 32;

// The console file: the home folder's "consoleOutput.txt", or $HOME's when no
// home folder is known. Opened (emptied) by the first console write and kept;
// when the next text would take it past kConsoleFileLimit it is moved to
// "consoleOutput.txt.old" and started again, so a flood of output costs at most
// twice the limit on the disk. Without a folder, or when the file cannot be
// created, the console writes to standard output only.
class ConsoleFile
{
public:
    void Write(const char* text, std::size_t length)
    {
        ScopedLock<Mutex> lock(mMutex);
        if (!mOpened) {
            mOpened = true;
            mPath = Folder();
            if (!mPath.empty()) {
                mPath += "/consoleOutput.txt";
                mFile = std::fopen(mPath.c_str(), "wb");
            }
        }
        if (mFile == nullptr)
            return;
        if (mSize > 0 && length > kConsoleFileLimit - std::min(mSize, kConsoleFileLimit))
            Rotate();
        if (mFile == nullptr)
            return;
        mSize += std::fwrite(text, 1, length, mFile);
        std::fflush(mFile);
    }

    // Closes the file; the next write opens it again in the home folder of
    // that moment.
    void Reset()
    {
        ScopedLock<Mutex> lock(mMutex);
        if (mFile != nullptr)
            std::fclose(mFile);
        mFile = nullptr;
        mOpened = false;
        mPath.clear();
        mSize = 0;
    }

private:
    static std::string Folder()
    {
        const char* folder = Fs::sFs != nullptr ? Fs::sFs->GetHomePath() : nullptr;
        if (folder != nullptr && folder[0] != 0)
            return folder;
        const char* home = std::getenv("HOME");
        return home != nullptr ? home : "";
    }

    void Rotate()
    {
        std::fclose(mFile);
        std::rename(mPath.c_str(), (mPath + ".old").c_str());
        mFile = std::fopen(mPath.c_str(), "wb");
        mSize = 0;
    }

    Mutex mMutex;
    bool mOpened = false;
    std::string mPath;
    std::FILE* mFile = nullptr;
    std::size_t mSize = 0;
};

void EmitChunk(char* chunk, std::uint32_t& length)
{
    chunk[length] = 0;
    if (gIsOutputDebugString.load())
        LogLine(chunk);
    length = 0;
}

Command FindCommand(const char* tag)
{
    for (int i = 0; i < kConsoleCommandCount; ++i) {
        if (std::strncmp(tag, kCommands[i].name, kCommands[i].length) == 0)
            return static_cast<Command>(i);
    }
    return CMD_NONE;
}

} // namespace

bool SetOutputDebugString(bool on)
{
    return gIsOutputDebugString.exchange(on);
}

void VPrintln(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    int length = VsnprintfTruncate(buffer, kFormatBufferSize, kFormatBufferSize - 2, format, arguments);
    if (length < 0)
        length = 0;
    buffer[length] = '\n';
    buffer[length + 1] = 0;
    PrintMarkup(buffer);
}

void Println(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VPrintln(format, arguments);
    va_end(arguments);
}

void VPrint(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    int length = VsnprintfTruncate(buffer, kFormatBufferSize, kFormatBufferSize - 1, format, arguments);
    if (length < 0)
        buffer[0] = 0;
    PrintMarkup(buffer);
}

void Print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VPrint(format, arguments);
    va_end(arguments);
}

const char* GetColorName(int index)
{
    return index >= 0 && index < kColorCount ? kColors[index].name : "";
}

int GetColorIndex(const char* text, std::uint32_t length)
{
    for (int i = 0; i < kColorCount; ++i) {
        std::uint32_t n = length < kColors[i].length ? length : kColors[i].length;
        if (std::strncmp(text, kColors[i].name, n) == 0)
            return i;
    }
    return kColorCount;
}

const char* GetConsoleCommandName(int index)
{
    return index >= 0 && index < kConsoleCommandCount ? kCommands[index].name : "";
}

void PushConsoleColor(int) {}
void PopConsoleColor() {}
void SetConsoleColor(int) {}
int GetDefaultConsoleColor()
{
    return 0;
}

namespace {

ConsoleFile& TheConsoleFile()
{
    // Never destroyed: output may come from other statics' destructors.
    static ConsoleFile* file = new ConsoleFile();
    return *file;
}

} // namespace

void WriteConsole(const char* text)
{
    std::size_t length = std::strlen(text);
    TheConsoleFile().Write(text, length);
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

void ResetConsoleFile()
{
    TheConsoleFile().Reset();
}

void LogLine(const char* text)
{
    FileLogger::Get().Write(text);
    WriteConsole(text);
}

std::string EscapeMarkup(const std::string& text, std::size_t maxLength)
{
    std::string escaped;
    const std::size_t length = text.size() < maxLength ? text.size() : maxLength;
    escaped.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '{')
            escaped += "{{";
        else if (c < 0x20 || c == 0x7F)
            escaped += '?';
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

void PrintMarkup(const char* text)
{
    char chunk[kChunkCapacity + 1];
    char tag[kTagCapacity + 1];
    std::uint32_t chunkLength = 0;
    std::uint32_t tagLength = 0;
    bool inTag = false;

    for (const char* p = text; *p != 0; ++p) {
        char c = *p;
        if (!inTag) {
            if (c == '{' && p[1] == '{') {
                ++p; // an escaped brace: written as one
            } else if (c == '{') {
                inTag = true;
                continue;
            }
            if (chunkLength == kChunkCapacity)
                EmitChunk(chunk, chunkLength);
            chunk[chunkLength++] = c;
            continue;
        }
        if (c != '}') {
            if (tagLength < kTagCapacity)
                tag[tagLength++] = c;
            continue;
        }
        tag[tagLength] = 0;
        Command command = FindCommand(tag);
        EmitChunk(chunk, chunkLength);
        if (command == CMD_PUSH || command == CMD_SET) {
            const char* name = tag + kCommands[command].length;
            int color = GetColorIndex(name, static_cast<std::uint32_t>(std::strlen(name)));
            if (command == CMD_PUSH)
                PushConsoleColor(color < kColorCount ? color : GetDefaultConsoleColor());
            else
                SetConsoleColor(color);
        } else if (command == CMD_POP) {
            PopConsoleColor();
        }
        tagLength = 0;
        inTag = false;
    }
    EmitChunk(chunk, chunkLength);
}

} // namespace brum
