// Every screen the main window opens, and the picture manager, read against the demo company
// while one read at a time answers in another shape: a table or field missing, a field of
// another type or null, an empty table, one row with a 1 MB text. A reply the screen cannot use
// is a failed read: nothing escapes the handler, the user is told once, the screen keeps what it
// showed and nothing is written. An empty table or a long text is a valid reply: no escape, no
// write, nothing shown without bound.

#include "DemoPlatform.h"
#include "FakeReplyShapes.h"
#include "support/GatewayFixture.h"
#include "support/TempProgramFolder.h"

#include "company/CompanyForms.h"
#include "company/PictureRules.h"
#include "company/TFrmImageManage.h"
#include "company/TFrmRightSet.h"
#include "core/FormRegistry.h"
#include "platform/memtable/MemTable.h"
#include "trading/PurchaseListForm.h"
#include "trading/TFrmCarTypeViewOrigin.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TradingForms.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using FakeReplyShapes::Variant;

namespace {

// A read is known by its business name and its "DataAction".
QString readKey(const FakeRequest &request)
{
    return request.businessName + u'/' + request.paramsValue(u"DataAction"_s);
}

bool isWrite(const FakeRequest &request)
{
    if (request.function != u"GetData"_s)
        return request.function != u"Login"_s;
    return request.paramsLines.contains(u"ResultDataset=0"_s);
}

// What the server's filter does: keeps the first reply of every read while capturing, and
// changes the replies of one read while armed.
struct Shapes
{
    QMutex lock;
    bool capturing = false;
    QStringList order;                // reads seen while capturing, in order
    QHash<QString, RemoteValue> seen; // their first replies
    QString target;
    std::optional<Variant> variant;
    int applied = 0;

    RemoteValue filter(const FakeRequest &request, const RemoteValue &reply)
    {
        if (request.function != u"GetData"_s || isWrite(request) || !reply.value(u"Result"_s).toBool()
            || FakeReplyShapes::tablesOf(reply).isEmpty())
            return reply;
        QMutexLocker locked(&lock);
        const QString key = readKey(request);
        if (capturing && !seen.contains(key)) {
            order << key;
            seen.insert(key, reply);
        }
        if (variant && key == target) {
            ++applied;
            return FakeReplyShapes::apply(reply, *variant);
        }
        return reply;
    }
};

// What a screen shows: the texts of its widgets and the rows of its tables. Tables are compared
// on the fields both copies have, so that a field no screen reads may be missing.
struct Shown
{
    QStringList texts;
    QList<std::pair<QString, RemoteDataSet>> tables;
    qsizetype longestText = 0;
};

// The rows of a view, in its visible columns (a table model may hold more than the view shows).
QString modelText(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    QString text;
    const int rows = qMin(model->rowCount(), 200);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)))
                continue;
            text += model->index(r, c).data().toString().left(200) + u'|';
        }
        text += u'\n';
    }
    return text;
}

Shown shownBy(QWidget *form)
{
    Shown shown;
    const auto keep = [&shown](const QString &what, const QString &text) {
        shown.longestText = qMax(shown.longestText, text.size());
        shown.texts << what + u": "_s + text.left(2000);
    };
    keep(u"title"_s, form->windowTitle());
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w))
            keep(u"label "_s + name, label->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            keep(u"edit "_s + name, edit->text());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            keep(u"memo "_s + name, memo->toPlainText());
        else if (auto *rich = qobject_cast<QTextEdit *>(w))
            keep(u"text "_s + name, rich->toPlainText());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            keep(u"combo "_s + name, combo->currentText() + u'#' + QString::number(combo->count()));
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            keep(u"view "_s + name, modelText(view));
    }
    const QList<MemTable *> tables = form->findChildren<MemTable *>();
    for (MemTable *table : tables)
        shown.tables.append({table->objectName(), table->isActive() ? table->toDataSet() : RemoteDataSet()});
    return shown;
}

// The first difference of the common fields of two tables, or empty.
QString tableDifference(const RemoteDataSet &before, const RemoteDataSet &after)
{
    if (before.rowCount() != after.rowCount())
        return u"rows "_s + QString::number(before.rowCount()) + u" -> "_s + QString::number(after.rowCount());
    for (int c = 0; c < before.fieldCount(); ++c) {
        const int other = after.fieldIndex(before.field(c).name);
        if (other < 0)
            continue;
        for (qsizetype r = 0; r < before.rowCount(); ++r) {
            if (before.value(r, c).asText() != after.value(r, other).asText())
                return before.field(c).name + u" of row "_s + QString::number(r);
        }
    }
    return {};
}

QString difference(const Shown &before, const Shown &after)
{
    if (before.texts != after.texts) {
        for (qsizetype i = 0; i < qMin(before.texts.size(), after.texts.size()); ++i) {
            if (before.texts[i] != after.texts[i])
                return u"shows \""_s + after.texts[i].left(80) + u"\" instead of \""_s + before.texts[i].left(80)
                       + u'"';
        }
        return u"widgets changed"_s;
    }
    if (before.tables.size() != after.tables.size())
        return u"tables changed"_s;
    for (qsizetype i = 0; i < before.tables.size(); ++i) {
        const QString change = tableDifference(before.tables[i].second, after.tables[i].second);
        if (!change.isEmpty())
            return u"table "_s + before.tables[i].first + u": "_s + change;
    }
    return {};
}

// One screen of the sweep: how it is opened and how the reads it shows are made again.
struct Screen
{
    QString name;
    std::function<QWidget *()> open;
    std::function<void(QWidget *)> refresh;
    // Why the screen is not swept (empty: it is).
    QString skip;
};

// The screen with the refresh its user has (the reads it made on opening, made again).
template <typename Form>
Screen refreshedBy(Screen screen, void (*refresh)(Form &))
{
    screen.refresh = [refresh](QWidget *form) { refresh(*static_cast<Form *>(form)); };
    return screen;
}

Screen skipped(Screen screen, const QString &why)
{
    screen.skip = why;
    return screen;
}

class ReplyShapeSweepTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        FormRegistry::clear();
        TradingForms::Register();
        CompanyForms::Register();
        DemoPlatform::install(server);
        server.setReplyFilter([shapes = shapes](const FakeRequest &request, const RemoteValue &reply) {
            return shapes->filter(request, reply);
        });
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
    }
    void TearDown() override
    {
        server.setReplyFilter(nullptr);
        FormRegistry::clear();
        GatewayTest::TearDown();
    }

    // A registered screen opened as the main window opens it: made, its first reads, prepared, its
    // command run; refreshed by the preparation and the command again.
    static Screen registered(const QString &name, const QString &command = {}, const FormRequest &request = {})
    {
        const auto show = [name, command, request](QWidget *form) {
            FormRegistry::prepare(form, request);
            if (!command.isEmpty())
                FormRegistry::runCommand(form, command);
        };
        return {name,
                [name, show] {
                    QWidget *form = FormRegistry::create(name);
                    if (form) {
                        FormRegistry::open(form);
                        show(form);
                    }
                    return form;
                },
                show,
                {}};
    }

    // Runs `work`; an exception that leaves it is the failure it names.
    static QString run(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const std::exception &e) {
            return u"exception: "_s + QString::fromUtf8(e.what());
        } catch (...) {
            return u"exception"_s;
        }
        return {};
    }

    // Sweeps one screen; answers the failures, one line each, and adds to `skipped`.
    QStringList sweep(const Screen &screen, QStringList &skipped, int &cases)
    {
        QStringList failures;
        if (!screen.skip.isEmpty()) {
            skipped << screen.name + u": "_s + screen.skip;
            return failures;
        }
        {
            QMutexLocker locked(&shapes->lock);
            shapes->capturing = false;
            shapes->variant.reset();
        }
        boxes.clear();
        std::unique_ptr<QWidget> form;
        QString failure = run([&] { form.reset(screen.open()); });
        if (!failure.isEmpty() || !form || !boxes.shown().isEmpty()) {
            skipped << screen.name + u": does not open on the demo ("_s + failure + boxes.texts().join(u' ') + u')';
            return failures;
        }
        {
            QMutexLocker locked(&shapes->lock);
            shapes->capturing = true;
            shapes->order.clear();
            shapes->seen.clear();
        }
        run([&] { screen.refresh(form.get()); });
        QStringList reads;
        QHash<QString, RemoteValue> replies;
        {
            QMutexLocker locked(&shapes->lock);
            shapes->capturing = false;
            reads = shapes->order;
            replies = shapes->seen;
        }
        const Shown before = shownBy(form.get());
        run([&] { screen.refresh(form.get()); });
        if (!difference(before, shownBy(form.get())).isEmpty() || !boxes.shown().isEmpty()) {
            skipped << screen.name + u": shows something else on every refresh, nothing to compare"_s;
            return failures;
        }
        if (reads.isEmpty())
            skipped << screen.name + u": reads no table when refreshed"_s;
        else
            std::printf("  %s: %s\n", qPrintable(screen.name), qPrintable(reads.join(u", "_s)));

        for (const QString &read : std::as_const(reads)) {
            const QList<Variant> variants = FakeReplyShapes::variantsOf(replies.value(read));
            for (const Variant &variant : variants) {
                ++cases;
                const QString row = screen.name + u" | "_s + read + u" | "_s + variant.describe() + u": "_s;
                {
                    QMutexLocker locked(&shapes->lock);
                    shapes->target = read;
                    shapes->variant = variant;
                    shapes->applied = 0;
                }
                boxes.clear();
                server.clearRequests();
                const QPointer<QWidget> alive(form.get());
                QString fault = run([&] { screen.refresh(form.get()); });
                {
                    QMutexLocker locked(&shapes->lock);
                    shapes->variant.reset();
                }
                if (!alive) {
                    (void)form.release();
                    failures << row + u"the screen closed"_s;
                    return failures;
                }
                const Shown after = shownBy(form.get());
                const QList<FakeRequest> sent = server.requests();
                for (const FakeRequest &request : sent) {
                    if (isWrite(request) && fault.isEmpty())
                        fault = u"wrote "_s + request.function + u' ' + request.businessName;
                }
                if (fault.isEmpty() && exits.ended())
                    fault = u"the program ended"_s;
                if (fault.isEmpty() && boxes.shown().size() > 1)
                    fault = u"told "_s + QString::number(boxes.shown().size()) + u" times: "_s
                            + boxes.texts().join(u" / "_s);
                if (fault.isEmpty() && variant.validShape() && after.longestText > FakeReplyShapes::HugeTextSize / 2)
                    fault = u"shows a text of "_s + QString::number(after.longestText) + u" characters"_s;
                if (fault.isEmpty()
                    && (variant.kind == FakeReplyShapes::Kind::MissingTable
                        || variant.kind == FakeReplyShapes::Kind::MissingField)) {
                    const QString change = difference(before, after);
                    if (!change.isEmpty())
                        fault = change + (boxes.shown().isEmpty() ? u", not told"_s : u", though told"_s);
                }
                if (!fault.isEmpty())
                    failures << row + fault;
                // Back to what the demo shows before the next case.
                boxes.clear();
                run([&] { screen.refresh(form.get()); });
                if (!difference(before, shownBy(form.get())).isEmpty() || !boxes.shown().isEmpty()) {
                    failures << row + u"does not show the demo again after it"_s;
                    return failures;
                }
            }
        }
        return failures;
    }

    std::shared_ptr<Shapes> shapes = std::make_shared<Shapes>();
    TempProgramFolder folder;
};

// The picture manager of the demo's first purchase line with pictures, opened as the purchase
// list opens it: the line's own pictures and those of its enquiry line on a second page.
Screen pictureManager()
{
    const auto open = []() -> QWidget * {
        std::unique_ptr<QWidget> list(FormRegistry::create(QString::fromUtf16(FormNames::PurchaseSP)));
        auto *purchases = qobject_cast<PurchaseListForm *>(list.get());
        if (!purchases)
            return nullptr;
        FormRegistry::runCommand(purchases, u"待处理"_s);
        MemTable *lines = purchases->List();
        auto manager = std::make_unique<TFrmImageManage>();
        for (int i = 0; i < lines->recordCount(); ++i) {
            const MemRow line = lines->row(i);
            if (line.asString(u"partimg") == u"0"_s || line.asString(u"partimg").isEmpty())
                continue;
            manager->DocID = line.asString(u"DocEntry");
            manager->DocID2 = line.asString(u"InqPartID");
            manager->ImageGroup = QString::fromUtf16(PictureGroups::PurchasePart);
            manager->ImgGrp2 = QString::fromUtf16(PictureGroups::EnquiryPart);
            manager->Refresh();
            return manager.release();
        }
        return nullptr;
    };
    return {u"TFrmImageManage"_s, open, [](QWidget *form) { static_cast<TFrmImageManage *>(form)->Refresh(); }, {}};
}

TEST_F(ReplyShapeSweepTest, EveryScreenTakesAReplyOfAnotherShapeAsAFailedRead)
{
    const QList<Screen> screens = {
        registered(QString::fromUtf16(FormNames::OfferPrice), u"待报价配件"_s),
        registered(QString::fromUtf16(FormNames::EnquirySolution), u"未完成解决方案"_s),
        registered(QString::fromUtf16(FormNames::EnquiryDistribution),
                   TFrmEnquiryDistribution::PendingCommands().first()),
        registered(QString::fromUtf16(FormNames::PurchaseSP), u"待处理"_s),
        registered(QString::fromUtf16(FormNames::SpStock), u"待备货"_s),
        skipped(registered(QString::fromUtf16(FormNames::VINFastSearch)),
                u"reads nothing on opening; its reads follow what the user types"_s),
        refreshedBy<TFrmCarTypeViewOrigin>(registered(QString::fromUtf16(FormNames::CarTypeViewOrigin)),
                                           [](TFrmCarTypeViewOrigin &browser) { browser.LoadOrigins(); }),
        refreshedBy<TFrmRightSet>(registered(QString::fromUtf16(FormNames::RightSet)),
                                  [](TFrmRightSet &rights) { rights.FormOpen(); }),
        registered(QString::fromUtf16(FormNames::CorpAccount)),
        registered(QString::fromUtf16(FormNames::CompanyBusiness)),
        registered(QString::fromUtf16(FormNames::SetHintUser)),
        registered(QString::fromUtf16(FormNames::CompanyDepartDetail), {}, FormRequest{TTableAction::TaAppend, {}}),
        registered(QString::fromUtf16(FormNames::CompanyStaff), {}, FormRequest{TTableAction::TaAppend, {}}),
        registered(QString::fromUtf16(FormNames::CompanyDepartment), u"刷新列表"_s),
        registered(QString::fromUtf16(FormNames::UserInfoManage), u"刷新列表"_s),
        registered(QString::fromUtf16(FormNames::CompanyWellRegister)),
        registered(QString::fromUtf16(FormNames::CompanyBankManage), u"刷新列表"_s),
        registered(QString::fromUtf16(FormNames::CompanyDlvAdressManage), u"刷新列表"_s),
        skipped(registered(QString::fromUtf16(FormNames::UserManagement)),
                u"reads nothing on opening; it shows the logged-in user's own details"_s),
        pictureManager(),
    };
    QStringList failures;
    QStringList skipped;
    int cases = 0;
    for (const Screen &screen : screens)
        failures << sweep(screen, skipped, cases);
    std::printf("reply-shape sweep: %d cases on %lld screens\n", cases, static_cast<long long>(screens.size()));
    for (const QString &skip : std::as_const(skipped))
        std::printf("  skipped %s\n", qPrintable(skip));
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << qPrintable(failures.join(u'\n'));
}

} // namespace
