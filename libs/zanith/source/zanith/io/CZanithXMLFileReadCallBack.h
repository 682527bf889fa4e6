#pragma once

#include "zanith/io/IFileReadCallBack.h"
#include "zanith/io/IReadFile.h"

namespace zanith {
namespace io {

// Feeds the XML reader from an engine read file, holding the file meanwhile.
class CZanithXMLFileReadCallBack : public IFileReadCallBack
{
public:
    explicit CZanithXMLFileReadCallBack(const boost::intrusive_ptr<IReadFile>& file) : m_file(file) {}

    std::int32_t read(void* buffer, std::int32_t sizeToRead) override;
    std::int32_t getSize() override;

private:
    boost::intrusive_ptr<IReadFile> m_file;
};

} // namespace io
} // namespace zanith
