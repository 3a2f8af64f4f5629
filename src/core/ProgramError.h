#pragma once
// An error inside the program, raised with a Chinese message that ends the operation.

#include <QString>
#include <stdexcept>

class EProgramError : public std::runtime_error
{
public:
    explicit EProgramError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
