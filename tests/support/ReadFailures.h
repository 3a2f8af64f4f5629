#pragma once
// The ways a read fails, served by the fake server for one route while a ServedFailure lives:
// a refusal ("Result" false with a message), a lost connection on every attempt (each
// network-failure dialog answered with a log-in, so that the session is live again afterwards), or a
// reply of another shape (FakeReplyShapes).
//
//     for (const ReadFailure &failure : ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s})) {
//         SCOPED_TRACE(failure.name.toStdString());
//         const ServedFailure served(server, modals, route, failure);
//         ... real input that reads the route, then what the user sees and what a save sends
//     }

#include "FakePlatformServer.h"
#include "FakeReplyShapes.h"
#include "ModalAnswer.h"

#include "core/TFrmReconnect.h"

#include <QPushButton>

#include <gtest/gtest.h>

struct ReadFailure
{
    enum class How { Refusal, Drop, Shape };
    QString name;
    How how = How::Refusal;
    FakeReplyShapes::Variant shape; // for How::Shape

    static ReadFailure Refusal() { return {QStringLiteral("refusal"), How::Refusal, {}}; }
    static ReadFailure Drop() { return {QStringLiteral("lost connection"), How::Drop, {}}; }
    static ReadFailure Shape(FakeReplyShapes::Kind kind, const QString &table, const QString &field = {})
    {
        const FakeReplyShapes::Variant variant{kind, table, field};
        return {variant.describe(), How::Shape, variant};
    }
    // A refusal, a lost connection, the table missing and each of these fields missing from it.
    static QList<ReadFailure> Common(const QString &table, const QStringList &fields)
    {
        QList<ReadFailure> failures{Refusal(), Drop(), Shape(FakeReplyShapes::Kind::MissingTable, table)};
        for (const QString &field : fields)
            failures.append(Shape(FakeReplyShapes::Kind::MissingField, table, field));
        return failures;
    }
};

class ServedFailure
{
public:
    // The gateway's attempts of one call.
    static constexpr int Attempts = 3;
    static inline const QString RefusalText = QStringLiteral("服务暂不可用");

    ServedFailure(FakePlatformServer &server, ModalAnswer &modals, const FakeRoute &route, const ReadFailure &failure)
        : m_server(server)
    {
        switch (failure.how) {
        case ReadFailure::How::Refusal:
            server.queueReply(route, FakeReplies::refusal(RefusalText));
            break;
        case ReadFailure::How::Drop:
            server.queueDrop(route, Attempts);
            for (int attempt = 0; attempt < Attempts; ++attempt) {
                modals.queue([](QDialog &dialog) {
                    auto *reconnect = qobject_cast<TFrmReconnect *>(&dialog);
                    ASSERT_NE(reconnect, nullptr);
                    reconnect->btnLogin->click();
                });
            }
            break;
        case ReadFailure::How::Shape:
            server.setReplyFilter(
                [route, variant = failure.shape](const FakeRequest &request, const RemoteValue &reply) {
                    return route.matches(request) ? FakeReplyShapes::apply(reply, variant) : reply;
                });
            m_filtered = true;
            break;
        }
    }
    ~ServedFailure()
    {
        if (m_filtered)
            m_server.setReplyFilter(nullptr);
    }
    ServedFailure(const ServedFailure &) = delete;
    ServedFailure &operator=(const ServedFailure &) = delete;

private:
    FakePlatformServer &m_server;
    bool m_filtered = false;
};
