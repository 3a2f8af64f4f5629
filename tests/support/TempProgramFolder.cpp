#include "TempProgramFolder.h"

#include "core/uConst.h"

TempProgramFolder::TempProgramFolder(bool initFolders)
{
    if (initFolders)
        uConst::InitFolders(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    for (QString *folder : {&uConst::AppPath, &uConst::BinPath, &uConst::DataPath, &uConst::TempPath,
                            &uConst::CachePath, &uConst::UpdatePath, &uConst::UserPath})
        folder->clear();
}
