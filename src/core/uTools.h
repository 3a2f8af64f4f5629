#pragma once
// Shared tools of the program.

#include "platform/remote/RemoteValue.h"

#include <QList>
#include <QUrl>
#include <memory>

class MemTable;
class QNetworkAccessManager;
class RemoteClientModule;

namespace uTools {

// A fresh client module for one call: kind 0 is the system module "/$System" (log-in, files, version),
// kind 1 the business module "/$Business" (reads and writes).
std::unique_ptr<RemoteClientModule> CreateClientModule(int kind, QNetworkAccessManager *httpClient,
                                                       const QUrl &serverUrl);

// Copies a reply table into an in-memory table: controls off, emptied, fields of the reply, rows;
// the controls come back on and the table stands on its first row even when the copy fails.
void DataSetToMemTable(const RemoteDataSet &source, MemTable &target);

// True when a list handed to a call holds a missing (null) item.
bool ListHasNil(const QList<RemoteValue> &list);

} // namespace uTools
