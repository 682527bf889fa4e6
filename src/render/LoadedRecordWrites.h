#pragma once

#include <cstdint>

#include "zanith/res/SRecord.h"

// Edits the game makes to scene-database records after they are loaded (a
// texture's file name lower-cased, an emitter's value capped). A write lands
// only when every byte of it lies inside the image of the record's own file;
// a field that resolves elsewhere (into a shared file that other databases
// read, or into the interned strings of an extracted string table) or lies
// outside the image is left as it is and the write answers false.

// Stores value at offset of the record.
bool WriteRecordU32(const zanith::res::SRecord& record, std::uint32_t offset, std::uint32_t value);

// Lower-cases, in place, the text the string field at offset designates.
bool LowerCaseRecordString(const zanith::res::SRecord& record, std::uint32_t offset);
