/*
 * Chains reading, laying out and writing with &&, so each step runs only after the one before
 * succeeded and shares its errors list.
 */
#include "makecontent/MakeContent.h"

#include "makecontent/ContentSources.h"
#include "makecontent/DataFolderWriter.h"

bool MakeContent(const std::string& sourceFolder, const std::string& dataFolder, const std::string& shareFolder,
                 std::vector<std::string>& errors)
{
    ContentSources sources;
    DataFolderWriter writer;
    return sources.Read(sourceFolder, errors) && writer.Build(sources, errors) &&
           writer.Write(dataFolder, shareFolder, errors);
}
