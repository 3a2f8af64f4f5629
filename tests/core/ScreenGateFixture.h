#pragma once
// The busy-screen gate's test screen and fixture: two probe screens in tabs of a work area, logged
// in against the fake server, a read and a write each can send.

#include "support/GatewayFixture.h"
#include "support/HeldReply.h"

#include "controls/KeyReleaseFilter.h"
#include "core/FormRegistry.h"
#include "core/TFrmBase.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace GateTesting {

using namespace Qt::StringLiterals;

inline const QString ReadBusiness = u"GetGateProbeSP"_s;
inline const QString WriteBusiness = u"SaveGateProbeSP"_s;

inline FakeRoute readRoute()
{
    return FakeRoute::business(ReadBusiness);
}

inline FakeRoute writeRoute()
{
    return FakeRoute::business(WriteBusiness);
}

// A work screen with the usual ways in: buttons, an edit box, a shortcut, a command action and a
// timer that reads on its own.
class GateProbe : public TFrmBase
{
public:
    explicit GateProbe(Style style = Style::MdiChild)
        : TFrmBase(nullptr, style)
    {
        setWindowTitle(u"门禁测试"_s);
        auto *layout = new QVBoxLayout(this);
        btnRead = new QPushButton(u"读取"_s, this);
        btnWrite = new QPushButton(u"保存"_s, this);
        edtText = new QLineEdit(this);
        edtNext = new QLineEdit(this);
        grid = new QTableWidget(6, 1, this);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        grid->setCurrentCell(0, 0);
        // A type-ahead box: it reads as the user types, and takes input during its own reads.
        edtTypeAhead = new QLineEdit(this);
        ScreenGate::setOptedOut(edtTypeAhead);
        connect(edtTypeAhead, &QLineEdit::textEdited, this, [this] { Read(); });
        layout->addWidget(btnRead);
        layout->addWidget(btnWrite);
        layout->addWidget(edtText);
        layout->addWidget(edtNext);
        setTabOrder(edtText, edtNext);
        connect(edtText, &QLineEdit::returnPressed, this, [this] { Write(); });
        layout->addWidget(grid);
        layout->addWidget(edtTypeAhead);
        // A box of many lines, a box that searches as each key is let go (as the user picker's),
        // a list-only combo box whose choice reads, a box of many lines whose Enter moves on, and
        // a spin box whose value reads.
        mmoText = new QPlainTextEdit(this);
        edtSearch = new QLineEdit(this);
        edtSearch->installEventFilter(new KeyReleaseFilter(edtSearch, [this] { searched = edtSearch->text(); }));
        cbbChoice = new QComboBox(this);
        cbbChoice->addItems({u"apple"_s, u"banana"_s, u"cherry"_s});
        connect(cbbChoice, &QComboBox::currentIndexChanged, this, [this] { Read(); });
        mmoMovesOn = new QPlainTextEdit(this);
        mmoMovesOn->installEventFilter(this);
        spnCount = new QSpinBox(this);
        connect(spnCount, &QSpinBox::valueChanged, this, [this] { Read(); });
        for (QWidget *box : std::initializer_list<QWidget *>{mmoText, edtSearch, cbbChoice, mmoMovesOn, spnCount})
            layout->addWidget(box);
        connect(btnRead, &QPushButton::clicked, this, [this] { Read(); });
        connect(btnWrite, &QPushButton::clicked, this, [this] { Write(); });
        auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(refresh, &QShortcut::activated, this, [this] { Read(); });
        auto *command = new QAction(u"刷新"_s, this);
        connect(command, &QAction::triggered, this, [this] { Read(); });
        addAction(command);
        poll = new QTimer(this);
        poll->setSingleShot(true);
        connect(poll, &QTimer::timeout, this, [this] { Read(); });
        resize(400, 600);
    }

    void Read()
    {
        ++readsStarted;
        RemoteValue reply;
        dmRemoteAccess->ReadTable(ReadBusiness, {u"DataAction=2"_s, u"ResultDataset=1"_s}, reply);
        if (loopAfterRead) {
            // A handler may wait again after its call (a message box, a second call).
            QEventLoop loop;
            QTimer spin;
            int rounds = 0;
            connect(&spin, &QTimer::timeout, &loop, [&] {
                if (++rounds == 1 && duringLoop)
                    duringLoop();
                if (rounds == 5)
                    loop.quit();
            });
            spin.start(0);
            loop.exec();
        }
        // Touches the screen after the wait: a screen freed meanwhile is a sanitizer report.
        lastReadTitle = windowTitle();
        ++readsDone;
        if (afterRead)
            afterRead();
    }
    void Write()
    {
        ++writesStarted;
        dmRemoteAccess->UpdateTable({u"DataAction=1"_s, u"Text="_s + edtText->text()}, WriteBusiness);
    }

    QPushButton *btnRead = nullptr;
    QPushButton *btnWrite = nullptr;
    QLineEdit *edtText = nullptr; // Enter there saves
    QLineEdit *edtNext = nullptr; // after edtText in the tab order
    QTableWidget *grid = nullptr;
    QLineEdit *edtTypeAhead = nullptr;
    QTimer *poll = nullptr;
    QPlainTextEdit *mmoText = nullptr;
    QLineEdit *edtSearch = nullptr;
    QString searched; // edtSearch's text at the last key let go
    QComboBox *cbbChoice = nullptr;
    QPlainTextEdit *mmoMovesOn = nullptr; // Enter there moves to edtNext
    QSpinBox *spnCount = nullptr;         // a changed value reads
    bool ignoresEscape = false;           // as a dialog that only closes by its own button

    bool loopAfterRead = false;
    std::function<void()> duringLoop;
    std::function<void()> afterRead; // what the read's handler does once its read returned
    int readsStarted = 0;
    int readsDone = 0;
    int writesStarted = 0;
    QString lastReadTitle;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mmoMovesOn && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
            edtNext->setFocus();
            return true;
        }
        return TFrmBase::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (ignoresEscape && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        TFrmBase::keyPressEvent(event);
    }
};

// Runs everything queued so far (what the gate hands over after a call is queued).
inline void runQueued()
{
    bool reached = false;
    QMetaObject::invokeMethod(
        qApp, [&] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
}

inline QWidget *busyCover(QWidget *screen)
{
    return screen->findChild<QWidget *>(QString::fromUtf16(ScreenGate::BusyCoverName));
}

class ScreenGateTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        logIn();
        server.setHandler(readRoute(), [](const FakeRequest &) { return FakeReplies::dataSets({}); });
        server.setHandler(writeRoute(), [](const FakeRequest &) { return FakeReplies::result(true, {}); });
        area = std::make_unique<TabbedWorkArea>();
        area->resize(800, 600);
        area->show();
        first = new GateProbe;
        second = new GateProbe;
        second->setWindowTitle(u"第二屏"_s);
        area->addForm(second);
        area->addForm(first);
        area->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }
    void TearDown() override
    {
        ScreenGate::setEnabled(true);
        area.reset();
        GatewayTest::TearDown();
    }

    qsizetype reads() const { return server.requests(readRoute()).size(); }
    qsizetype writes() const { return server.requests(writeRoute()).size(); }

    std::unique_ptr<TabbedWorkArea> area;
    QPointer<GateProbe> first;
    QPointer<GateProbe> second;
};

} // namespace GateTesting
