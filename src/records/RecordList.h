#pragma once

#include <cstdint>
#include <new>

#include "records/RecordReader.h"

namespace Structs {

// A list of records as records hold it: a 32-bit count, then each element
// read in place by its own Read. The count is checked against the bytes left
// (each element takes at least minBytes) before anything is allocated. On a
// bad count or element nothing is kept: list is null and count 0.
template <class T>
void ReadRecordList(RecordReader& in, std::int32_t minBytes, T*& list, std::int32_t& count)
{
    delete[] list;
    list = nullptr;
    count = in.ReadInt();
    if (count <= 0 || !in.CheckCount(count, minBytes)) {
        count = 0;
        return;
    }
    list = new (std::nothrow) T[static_cast<std::size_t>(count)];
    if (!list)
        in.MarkBad("out of memory");
    for (std::int32_t i = 0; list && i < count && !in.IsBad(); ++i)
        list[i].Read(in);
    if (in.IsBad()) {
        delete[] list;
        list = nullptr;
        count = 0;
    }
}

template <class T> void DeleteRecordList(T*& list)
{
    delete[] list;
    list = nullptr;
}

} // namespace Structs
