/*
 * Serves file contents from memory to code that expects a disk. The constructor replaces the file
 * system singleton and installs static callbacks. These carry no object pointer, so the tables
 * they search are static and shared by all instances. Open creates a Handle, which Read, Seek and
 * Tell work on and Close deletes. One object may live at a time, because the destructor empties
 * the shared tables.
 */
#pragma once

#include "tymp_file_system_interface.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

// Files held in memory behind the audio file system's callbacks: while an
// object lives, names open the texts added to it and nothing else. A file's
// size, as its tell after a seek to the end reports it, can be faked.
class MemoryFiles {
public:
    MemoryFiles()
    {
        tymp::FileSystemInterface::DestroyInstance();
        tymp::FileSystemInterface::GetInstance();
        tymp::TympIOFunctions table;
        table.read = &Read;
        table.write = &Write;
        table.seek = &Seek;
        table.tell = &Tell;
        table.open = &Open;
        table.close = &Close;
        tymp::FileSystemInterface::SetIOFunctions(table);
    }
    ~MemoryFiles()
    {
        // The singleton goes first: a Handle still open points into Files(), and clearing the map
        // earlier would leave it dangling.
        tymp::FileSystemInterface::DestroyInstance();
        Files().clear();
        ClaimedSizes().clear();
    }
    // A copy's destructor would destroy the singleton and empty the maps while the first object
    // still relies on them.
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void Add(const std::string& name, const std::string& content) { Files()[name] = content; }
    // Tell answers this once the file's position is at its end.
    void ClaimSize(const std::string& name, long size) { ClaimedSizes()[name] = size; }

private:
    struct Handle {
        std::string name;
        // Points into the map, whose nodes stay in place when other names are added.
        const std::string* content;
        std::size_t position;
    };

    static std::map<std::string, std::string>& Files()
    {
        static std::map<std::string, std::string> files;
        return files;
    }
    static std::map<std::string, long>& ClaimedSizes()
    {
        static std::map<std::string, long> sizes;
        return sizes;
    }

    static void* Open(const char* name, std::int32_t mode)
    {
        auto found = Files().find(name);
        if (found == Files().end() || (mode != tymp::TYMP_FILE_R && mode != tymp::TYMP_FILE_RB))
            return nullptr;
        return new Handle{name, &found->second, 0};
    }
    static int Close(void* handle)
    {
        delete static_cast<Handle*>(handle);
        return 0;
    }
    static std::size_t Read(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle)
    {
        Handle* h = static_cast<Handle*>(handle);
        // Guards the division against a zero item size and the unsigned subtraction against a
        // position that Seek left past the end.
        if (!itemSize || h->position >= h->content->size())
            return 0;
        // Whole items only: with 10 bytes left and items of 4, it copies 2 items and leaves 2
        // bytes unread.
        std::size_t items = (h->content->size() - h->position) / itemSize;
        if (items > itemCount)
            items = itemCount;
        std::memcpy(buffer, h->content->data() + h->position, items * itemSize);
        h->position += items * itemSize;
        return items;
    }
    static std::size_t Write(const void*, std::size_t, std::size_t, void*) { return 0; }
    static int Seek(void* handle, long offset, int origin)
    {
        Handle* h = static_cast<Handle*>(handle);
        long base = origin == SEEK_SET ? 0 : (origin == SEEK_CUR ? long(h->position) : long(h->content->size()));
        // A position before the start is refused and leaves the old one standing; one past the end
        // is accepted.
        if (base + offset < 0)
            return -1;
        h->position = std::size_t(base + offset);
        return 0;
    }
    static long Tell(void* handle)
    {
        Handle* h = static_cast<Handle*>(handle);
        auto claimed = ClaimedSizes().find(h->name);
        if (claimed != ClaimedSizes().end() && h->position == h->content->size())
            return claimed->second;
        return long(h->position);
    }
};
