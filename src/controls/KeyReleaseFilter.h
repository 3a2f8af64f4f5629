#pragma once
// Lets the owner see every key release of a box (search boxes that search as one types).

#include <QObject>

#include <functional>

class KeyReleaseFilter : public QObject
{
public:
    // Install it on the box it is made for: parent is that box, so it goes with it.
    KeyReleaseFilter(QObject *parent, std::function<void()> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_handler;
};
