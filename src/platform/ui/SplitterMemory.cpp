#include "SplitterMemory.h"

#include <QSplitter>

SplitterMemory::SplitterMemory(QSplitter *splitter, const QByteArray &stored, Save save)
    : QObject(splitter)
    , m_save(std::move(save))
{
    if (!stored.isEmpty())
        splitter->restoreState(stored);
    // Taken at every move: when this goes, its splitter is already half gone.
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] {
        m_state = splitter->saveState();
        m_moved = true;
    });
}

SplitterMemory::~SplitterMemory()
{
    if (m_moved && m_save)
        m_save(m_state);
}
