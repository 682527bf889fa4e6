/*
 * Lets the user browse folders and pick a file. The constructor builds the controls and lists the
 * file system's working directory; OnEvent then turns list and button events into a stored
 * FileName or the end of the dialog. The rows of FileBox are added in the order of FileList, so a
 * selected row number is also an index into FileList. Entering a folder changes the working
 * directory of the environment's own file system object, not a private copy.
 */
#include "zanith/gui/CGUIFileOpenDialog.h"

#include "zanith/core/toWideString.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUIStaticText.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

CGUIFileOpenDialog::CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                                       std::int32_t id)
    : IGUIFileOpenDialog(EGUIET_FILE_OPEN_DIALOG, environment, parent, id, CGUIDialogFrame::centredIn(parent, 350, 250))
{
    setText(title);
    // Without an environment there are no child controls, and OnEvent passes every event to the
    // base class.
    if (!Environment)
        return;
    Frame.addButtons(Environment, this);
    // Must match the 350 given to centredIn above; the list's right edge is then 350 - 90 = 260.
    const std::int32_t w = 350;
    FileBox = Environment->addListBox(core::recti(10, 55, w - 90, 230), this, -1, true);
    FileBox->setSubElement(true);
    FileBox->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    DirectoryLine = Environment->addStaticText(nullptr, core::recti(10, 30, w - 90, 50), true, false, this, -1, false);
    DirectoryLine->setSubElement(true);
    DirectoryLine->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);

    FileSystem = Environment->getFileSystem();
    IsTabGroup = true;
    // Comes last because it needs the list box, the directory line and the file system set above.
    fillListBox();
}

CGUIFileOpenDialog::~CGUIFileOpenDialog()
{
    FileList.reset();
    FileSystem.reset();
    DirectoryLine.reset();
    FileBox.reset();
    Frame.reset();
}

void CGUIFileOpenDialog::fillListBox()
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    if (!FileSystem || !FileBox || !skin)
        return;
    FileBox->clear();
    FileList = FileSystem->createFileList();
    // When no list could be made the box stays empty, but the directory line is still updated.
    const std::uint32_t count = FileList ? FileList->getFileCount() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const EGUI_DEFAULT_ICON icon = FileList->isDirectory(i) ? EGDI_DIRECTORY : EGDI_FILE;
        FileBox->addItem(core::toWideString(FileList->getFileName(i)).c_str(),
                         static_cast<std::int32_t>(skin->getIcon(icon)));
    }
    if (DirectoryLine)
        DirectoryLine->setText(core::toWideString(FileSystem->getWorkingDirectory()).c_str());
}

bool CGUIFileOpenDialog::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // Entering a directory refills the list while its event is handled.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        const bool listed = FileList && FileSystem && FileBox;
        // An index of -1 is out of the list's range: no directory, no name.
        const std::uint32_t index = FileBox ? static_cast<std::uint32_t>(FileBox->getSelected()) : 0xFFFFFFFFu;
        switch (gui->EventType) {
        case EGET_ELEMENT_FOCUS_LOST:
            Frame.stopDrag();
            break;
        case EGET_BUTTON_CLICKED: {
            // OK without a chosen file is a plain click.
            const std::int32_t result = Frame.resultOf(gui->Caller);
            // Cancel ends the dialog with or without a name; OK needs one, otherwise the click
            // goes on to the base class.
            if (result == EGET_FILE_CHOOSE_DIALOG_CANCELLED || (result == EGET_FILE_SELECTED && !FileName.empty())) {
                CGUIDialogFrame::finish(*this, result);
                return true;
            }
            break;
        }
        case EGET_LISTBOX_CHANGED:
            // Selecting a folder empties FileName, so OK does nothing until a file is selected.
            if (listed)
                FileName = FileList->isDirectory(index) ? std::wstring()
                                                        : core::toWideString(FileList->getFullFileName(index));
            break;
        case EGET_LISTBOX_SELECTED_AGAIN:
            if (!listed)
                break;
            if (!FileList->isDirectory(index)) {
                FileName = core::toWideString(FileList->getFullFileName(index));
                return true;
            }
            // The entry's full name: the working directory is taken as it is
            // given, and a bare name would leave the listed folder.
            FileSystem->changeWorkingDirectoryTo(FileList->getFullFileName(index));
            // This replaces FileList, so index must not be used after it. The name is cleared
            // because it belonged to the previous listing.
            fillListBox();
            FileName.clear();
            break;
        default:
            break;
        }
        return IGUIElement::OnEvent(event);
    }
    // The wheel scrolls the list wherever in the dialog the event came from.
    if (event.type == brum::IET_MOUSE_WHEEL)
        return FileBox ? FileBox->OnEvent(event) : IGUIElement::OnEvent(event);
    if (Frame.onMouse(*this, event, false))
        return true;
    return IGUIElement::OnEvent(event);
}

void CGUIFileOpenDialog::draw() { Frame.draw(*this); }

} // namespace gui
} // namespace zanith
