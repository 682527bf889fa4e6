#pragma once

// What the scene-database fuzz targets share: a temporary data folder behind
// the framework's file system and the resource-file manager, a null driver
// that reads through it, the engine's factory and a one-constant renderer
// for the materials the targets need.

#include "FileSystemDriver.h"
#include "MaterialBuilders.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/shader/CNullShaderManager.h"

namespace zanith {
namespace test {

struct DatabaseFuzzEnvironment
{
    DatabaseFuzzEnvironment() { frameworkFs.SetDataPath(folder.path("").c_str()); }
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{
        new collada::CResFileManager(fileSystem.get())};
    boost::intrusive_ptr<videotest::FileSystemDriver> driver{
        new videotest::FileSystemDriver(fileSystem.get(), new video::CNullShaderManager())};
    collada::CColladaFactory factory;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer{materialtest::buildRenderer(
        driver.get(), "r", {materialtest::param("f", video::ESPT_CONSTANT, video::ESPVT_FLOAT)},
        {{"main", {{nullptr, {}, false}}}})};
};

} // namespace test
} // namespace zanith
