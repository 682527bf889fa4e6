#include "objects/GameObjectManager.h"

#include <cstring>

#include "records/FramedRecordIndex.h"
#include "records/GameObjectHeader.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

ResStream* GameObjectManager::s_metatypesFile = nullptr;
FramedRecordIndex* GameObjectManager::s_metatypesFilePos = nullptr;
std::int32_t GameObjectManager::s_numMetatypes = 0;

void GameObjectManager::OpenMetatypesFile(std::int32_t resource)
{
    if (s_metatypesFile)
        return;
    s_metatypesFile = new ResStream(resource);
    if (!s_metatypesFile->IsOpen()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the metatypes file (resource %d) could not be opened\n", resource);
        delete s_metatypesFile;
        s_metatypesFile = nullptr;
        return;
    }
    if (s_metatypesFilePos)
        return;
    RecordReader in(s_metatypesFile);
    auto* table = new FramedRecordIndex;
    if (!table->Read(in)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the metatypes file (resource %d) is refused: %s\n", resource,
                      in.GetError());
        delete table;
        return;
    }
    s_metatypesFilePos = table;
    s_numMetatypes = table->GetCount();
}

RecordReader* GameObjectManager::OpenMetatypeStream(std::int32_t metatype)
{
    const FramedRecordIndex::Entry* entry = s_metatypesFilePos ? s_metatypesFilePos->Get(metatype) : nullptr;
    if (!s_metatypesFile || !entry) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: no metatype %d: the metatypes file is %s\n", metatype,
                      !s_metatypesFile ? "closed" : "open");
        return nullptr;
    }
    s_metatypesFile->Seek(entry->position, 0);
    return new RecordReader(s_metatypesFile, entry->position + entry->length);
}

void GameObjectManager::CloseMetatypesFile(bool freeTable)
{
    delete s_metatypesFile;
    s_metatypesFile = nullptr;
    if (freeTable) {
        delete s_metatypesFilePos;
        s_metatypesFilePos = nullptr;
        s_numMetatypes = 0;
    }
}

std::int32_t GameObjectManager::FindMetatypeByPrefix(const char* name)
{
    if (!name || !s_metatypesFile || !s_metatypesFilePos)
        return -1;
    const char* underscore = std::strchr(name, '_');
    const std::size_t prefixLength = underscore ? static_cast<std::size_t>(underscore - name) : std::strlen(name);
    for (std::int32_t m = 0; m < s_metatypesFilePos->GetCount(); ++m) {
        const FramedRecordIndex::Entry* entry = s_metatypesFilePos->Get(m);
        s_metatypesFile->Seek(entry->position, 0);
        RecordReader in(s_metatypesFile, entry->position + entry->length);
        Structs::GameObjectHeaderType type;
        if (!type.Read(in) || type.typeId == -1)
            continue;
        s_metatypesFile->Seek(entry->position, 0);
        Structs::GameObjectHeader header;
        if (!header.Read(in))
            continue;
        if (header.name && std::strncmp(header.name, name, prefixLength) == 0)
            return header.metatype;
    }
    return -1;
}
