#pragma once
// Keeps where the user left a splitter: puts it back at once from the stored positions and hands
// the last positions the user chose to save when it goes (with its splitter). Nothing is saved
// when the user never moved it.

#include <QByteArray>
#include <QObject>

#include <functional>

class QSplitter;

class SplitterMemory : public QObject
{
    Q_OBJECT

public:
    using Save = std::function<void(const QByteArray &state)>;

    // Becomes a child of the splitter. An empty or unreadable stored state leaves the splitter as
    // it is.
    SplitterMemory(QSplitter *splitter, const QByteArray &stored, Save save);
    ~SplitterMemory() override;

    bool moved() const { return m_moved; }

private:
    QByteArray m_state;
    Save m_save;
    bool m_moved = false;
};
