#pragma once

#include "vantle/core/MemBuf.h"
#include "vantle/core/RefCounted.h"
#include "vantle/core/String.h"
#include "vantle/core/hash.h"
#include "vantle/text/BitmapGlyphRecord.h"

#include <cstdint>
#include <memory>

struct FT_FaceRec_;

namespace vantle {

// One outline font file opened by FreeType: the face, the file's bytes when
// it was read into memory (they outlive the face), and the glyph records
// made from it so far.
class face_entity : public RefCounted
{
public:
    // Takes the face and the memory copy (null when FreeType reads the file).
    face_entity(const String& fileName, FT_FaceRec_* face, MemBuf* memory);
    ~face_entity() override;

    const String& getFileName() const { return m_fileName; }
    // What the glyph cache's region keys name the entity by.
    std::uint64_t getSerial() const { return m_serial; }
    FT_FaceRec_* getFace() const { return m_face; }
    // Sets the face's pixel size (width as height); false when FreeType
    // refuses it. Setting the size runs a TrueType font's own programs, so
    // asking again for the size it has does nothing.
    bool setPixelSize(std::int32_t pixels);

    // The record under key, or null; adding hands the record over.
    BitmapGlyphRecord* findRecord(std::uint32_t key) const;
    void addRecord(std::uint32_t key, BitmapGlyphRecord* record);

private:
    String m_fileName;
    std::uint64_t m_serial;
    FT_FaceRec_* m_face;
    // 0 until a size is set.
    std::int32_t m_pixelSize = 0;
    std::unique_ptr<MemBuf> m_memory;
    hash<std::uint32_t, BitmapGlyphRecord*> m_records;
};

} // namespace vantle
