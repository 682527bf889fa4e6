#pragma once

#include "zanith/gui/CGUIDialogFrame.h"
#include "zanith/gui/IGUIFileOpenDialog.h"
#include "zanith/gui/IGUIListBox.h"
#include "zanith/io/IFileList.h"
#include "zanith/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace zanith {
namespace gui {

class CGUIFileOpenDialog : public IGUIFileOpenDialog
{
public:
    // 350 x 250 pixels centred in parent, listing the working directory of
    // the environment's file system; a null title is an empty caption.
    CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id);
    ~CGUIFileOpenDialog() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;
    const wchar_t* getFileName() const override { return FileName.c_str(); }

    const CGUIDialogFrame& getFrame() const { return Frame; }
    const IGUIListBoxPtr& getFileBox() const { return FileBox; }
    const IGUIElementPtr& getDirectoryLine() const { return DirectoryLine; }

private:
    // Lists the working directory in the file box and shows it in the
    // directory line; nothing without a file system or a skin.
    void fillListBox();

    CGUIDialogFrame Frame;
    std::wstring FileName;
    IGUIListBoxPtr FileBox;
    IGUIElementPtr DirectoryLine;
    boost::intrusive_ptr<io::IFileSystem> FileSystem;
    boost::intrusive_ptr<io::IFileList> FileList;
};

} // namespace gui
} // namespace zanith
