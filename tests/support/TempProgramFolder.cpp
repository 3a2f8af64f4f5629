#include "TempProgramFolder.h"

#include "core/uConst.h"
#include "platform/settings/SettingsStore.h"

TempProgramFolder::TempProgramFolder(bool initFolders)
{
    if (initFolders)
        uConst::InitFolders(m_dir.path());
    // The per-user settings of a test stay in its folder, never in the real user's.
    SettingsStore::setDefaultFilePath(m_dir.filePath(QStringLiteral("user-settings.json")));
}

TempProgramFolder::~TempProgramFolder()
{
    for (QString *folder : {&uConst::AppPath, &uConst::BinPath, &uConst::DataPath, &uConst::TempPath,
                            &uConst::CachePath, &uConst::UpdatePath, &uConst::UserPath})
        folder->clear();
    SettingsStore::setDefaultFilePath(QString());
}
