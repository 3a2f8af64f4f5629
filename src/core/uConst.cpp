#include "uConst.h"

#include "controls/qvPublic.h"

#include <QDir>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace uConst {

QString InstallID;
QString AppPath;
QString BinPath;
QString DataPath;
QString TempPath;
QString CachePath;
QString UpdatePath;
QString UserPath;

QString QueryErrorText()
{
    return u"查询错误，请再次尝试操作或联系Tollan客服（"_s + QString::fromUtf16(ServiceTelephone) + u"）。"_s;
}

void InitNumberFormatting()
{
    // The program's own locale rather than the user's: Chinese (decimal "."), grouping off. Currency
    // texts are made by our own formatting and never carry a sign.
    QLocale locale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

void InitFolders(const QString &appFolder)
{
    QString base = QDir::fromNativeSeparators(appFolder);
    if (!base.endsWith(u'/'))
        base += u'/';
    AppPath = base;
    BinPath = base + u"Bin/"_s;
    DataPath = base + u"Data/"_s;
    TempPath = base + u"Temp/"_s;
    CachePath = base + u"Cache/"_s;
    UpdatePath = base + u"Update/"_s;
    UserPath = base + u"User/"_s;
    qvPublic::SetCacheFolder(CachePath);
    for (const QString *folder : {&BinPath, &DataPath, &TempPath, &CachePath, &UpdatePath, &UserPath}) {
        if (!QDir(*folder).exists())
            QDir().mkpath(*folder); // failure deliberately not reported
    }
}

} // namespace uConst
