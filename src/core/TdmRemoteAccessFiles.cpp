// The gateway's file transfers, VIN search, short messages and the calls made without a session.

#include "TdmRemoteAccess.h"

#include "ProgramError.h"
#include "platform/remote/client/RemoteClientModule.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Checks inputs, reads upload files and fills the parameters of the file, VIN, short-message and
// session-less calls. The session calls hand a filler to RunSessionCall, which fills the
// parameters once and repeats the same call on up to 3 attempts, so the file is read before the
// loop starts. The direct calls build one module, add the application key and client code in place
// of a session, and run it once through ExecuteDirect. Every call clears its reply first and
// throws EProgramError on blank input, so a refused call leaves the caller an empty value.
const QString EmptyInput = u"输入参数不能为空！"_s;
const QString EmptyParams = u"传入参数不能为空。"_s;
const QString ConnectFailed = u"连接服务器失败，请检查网络环境是否正常。"_s;

// Whitespace-only text counts as blank, so "  " is refused just like an empty string.
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Reads the whole file once, so that a repeated attempt sends exactly the same bytes.
QByteArray readUpload(const QString &fullName, const QString &missingMessage, const QString &tooLargeMessage)
{
    QFile file(fullName);
    // A missing path and a directory both fail isFile and get the missing-file message, as does a
    // file that cannot be opened.
    if (!QFileInfo(fullName).isFile())
        throw EProgramError(missingMessage);
    if (!file.open(QIODevice::ReadOnly))
        throw EProgramError(missingMessage);
    // The size is checked before reading so a large file is never loaded; with MaxUploadBytes at
    // 5242880, a 5242881-byte file is refused here.
    if (file.size() > TdmRemoteAccess::MaxUploadBytes)
        throw EProgramError(tooLargeMessage);
    // Read at most one byte past the limit: a file that grew meanwhile is still refused.
    QByteArray bytes = file.read(TdmRemoteAccess::MaxUploadBytes + 1);
    if (bytes.size() > TdmRemoteAccess::MaxUploadBytes)
        throw EProgramError(tooLargeMessage);
    return bytes;
}

void setUploadParams(RemoteClientModule &module, const QString &kind, const QString &title, const QString &fullName,
                     const QString &content, const QByteArray &bytes)
{
    module.setParam(u"KindID"_s, RemoteValue(kind));
    module.setParam(u"Title"_s, RemoteValue(title));
    // Only the file name goes to the server, not its folder: "C:/a/b.pdf" is sent as "b.pdf".
    module.setParam(u"FileName"_s, RemoteValue(QFileInfo(fullName).fileName()));
    module.setParam(u"PostContent"_s, RemoteValue(content));
    module.setParam(u"FileStream"_s, RemoteValue(bytes));
}

} // namespace

bool TdmRemoteAccess::UpdateFile(const QString &ParamKind, const QString &ParamTitle, const QString &ParamFullName,
                                 const QString &ParamContent, RemoteValue &QuickValue)
{
    // Cleared first, so a throw below leaves the caller no reply from an earlier call.
    QuickValue = RemoteValue();
    if (blank(ParamKind) || blank(ParamTitle) || blank(ParamFullName))
        throw EProgramError(EmptyInput);
    // Read before the attempt loop: a missing or oversized file throws, and no call is made.
    const QByteArray bytes = readUpload(ParamFullName, u"找不到准备上传的文件！"_s, u"上传文件不能大于5M"_s);
    return RunSessionCall(
        0, u"Upload"_s,
        [&](RemoteClientModule &module) {
            setUploadParams(module, ParamKind, ParamTitle, ParamFullName, ParamContent, bytes);
        },
        QuickValue);
}

bool TdmRemoteAccess::DownloadFile(const QString &ParamFileGUID, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (blank(ParamFileGUID))
        throw EProgramError(EmptyInput);
    return RunSessionCall(
        0, u"Download"_s, [&](RemoteClientModule &module) { module.setParam(u"FileID"_s, RemoteValue(ParamFileGUID)); },
        QuickValue);
}

bool TdmRemoteAccess::VINSearch(const QString &ParamVINCode, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (blank(ParamVINCode))
        throw EProgramError(EmptyParams);
    return RunSessionCall(
        0, u"VINSearch"_s,
        [&](RemoteClientModule &module) { module.setParam(u"VINCode"_s, RemoteValue(ParamVINCode)); }, QuickValue);
}

bool TdmRemoteAccess::SendSMS(const QString &ParamMobile, const QString &ParamContent, RemoteValue &ReturnValue)
{
    ReturnValue = RemoteValue();
    if (blank(ParamMobile) || blank(ParamContent))
        throw EProgramError(EmptyParams);
    // Only the platform's own company account may send; CorpAccount is the one stored at log-in.
    if (CorpAccount != QStringView(PlatformCorpAccount))
        throw EProgramError(u"当前企业未允许进行短信发送操作。"_s);
    return RunSessionCall(
        0, u"SendSMS"_s,
        [&](RemoteClientModule &module) {
            module.setParam(u"Mobile"_s, RemoteValue(ParamMobile));
            module.setParam(u"Content"_s, RemoteValue(ParamContent));
        },
        ReturnValue);
}

// Any status other than Reply throws the connection message. A reply that carries a server error
// is still returned for the caller to judge.
RemoteValue TdmRemoteAccess::ExecuteDirect(RemoteClientModule &module)
{
    const RemoteCallResult result = module.execute();
    if (result.status != RemoteCallStatus::Reply)
        throw EProgramError(ConnectFailed);
    return result.value;
}

bool TdmRemoteAccess::DirectUpdateFile(const QString &ParamKind, const QString &ParamTitle,
                                       const QString &ParamFullName, const QString &ParamContent,
                                       RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (blank(ParamKind) || blank(ParamTitle) || blank(ParamFullName))
        throw EProgramError(EmptyParams);
    const QByteArray bytes =
        readUpload(ParamFullName, u"找不到要上传的文件！"_s, u"文件大小不能大于5M，请压缩后再进行上传。"_s);
    // One module and one execution: there is no attempt loop and no session key, and the
    // application key and client code identify the program instead.
    std::unique_ptr<RemoteClientModule> module = newModule(0);
    module->prepare(u"Upload"_s);
    setUploadParams(*module, ParamKind, ParamTitle, ParamFullName, ParamContent, bytes);
    module->setParam(u"appkey"_s, RemoteValue(QString::fromUtf16(AppKey)));
    module->setParam(u"code"_s, RemoteValue(QString::fromUtf16(ClientCode)));
    QuickValue = ExecuteDirect(*module);
    // True whenever a reply came; a call that got none has already thrown.
    return true;
}

bool TdmRemoteAccess::DirectPostContent(const QString &ParamName, const QString &ParamTypeID,
                                        const QString &ParamContent, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (blank(ParamName) || blank(ParamTypeID) || blank(ParamContent))
        throw EProgramError(EmptyParams);
    std::unique_ptr<RemoteClientModule> module = newModule(0);
    // Same shape as DirectUpdateFile, but sends text only, with no file read.
    module->prepare(u"SubmitText"_s);
    module->setParam(u"appkey"_s, RemoteValue(QString::fromUtf16(AppKey)));
    module->setParam(u"code"_s, RemoteValue(QString::fromUtf16(ClientCode)));
    module->setParam(u"Name"_s, RemoteValue(ParamName));
    module->setParam(u"TypeID"_s, RemoteValue(ParamTypeID));
    module->setParam(u"PostData"_s, RemoteValue(ParamContent));
    QuickValue = ExecuteDirect(*module);
    return true;
}
