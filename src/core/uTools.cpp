#include "uTools.h"

#include "platform/remote/client/RemoteClientModule.h"

std::unique_ptr<RemoteClientModule> uTools::CreateClientModule(int kind, QNetworkAccessManager *httpClient,
                                                               const QUrl &serverUrl)
{
    const auto module = kind == 0 ? RemoteModuleKind::System : RemoteModuleKind::Business;
    return std::make_unique<RemoteClientModule>(httpClient, serverUrl, module);
}

bool uTools::ListHasNil(const QList<RemoteValue> &list)
{
    for (const RemoteValue &item : list) {
        if (item.isNull())
            return true;
    }
    return false;
}
