// The demo company's bank accounts, worked through the list screen as a user would.

#include "DemoPlatform.h"
#include "core/GatewayFixture.h"

#include "company/TFrmCompanyBankDetail.h"
#include "company/TFrmCompanyBankManage.h"
#include "platform/memtable/MemTable.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class DemoBankTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        DemoPlatform::install(server);
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
    }

    // Opens the list as the main window does; `work` runs while it is shown (the detail dialogs
    // it opens are answered by `details`, in order), then the list is closed. Answers the
    // accounts shown last as "bank/branch".
    QStringList openList(const std::function<void(TFrmCompanyBankManage &)> &work = {},
                         const QList<ModalDialogs::Handler> &details = {})
    {
        QStringList banks;
        modals.queue([&](QDialog &dialog) {
            auto &list = static_cast<TFrmCompanyBankManage &>(dialog);
            if (work)
                work(list);
            for (int row = 0; row < list.grid->model()->rowCount(); ++row)
                banks.append(list.grid->shownText(row, 0) + u'/' + list.grid->shownText(row, 1));
            list.actClose->trigger();
        });
        for (const ModalDialogs::Handler &detail : details)
            modals.queue(detail);
        CompanyForms::OpenCompanyBankManage();
        return banks;
    }

    // Answers the detail dialog: the boxes given are typed over, then "保存".
    static ModalDialogs::Handler answerDetail(const QString &bank, const QString &branch)
    {
        return [bank, branch](QDialog &dialog) {
            auto &detail = static_cast<TFrmCompanyBankDetail &>(dialog);
            if (!bank.isEmpty())
                detail.edtAcctBank->setText(bank);
            detail.edtAcctSub->setText(branch);
            if (detail.TableAction == TTableAction::TaAppend) {
                detail.edtAcctNum->setText(u"44050110123400000123"_s);
                detail.edtAcctName->setText(DemoPlatform::demoCompany().corpName);
            }
            detail.btnSave->click();
        };
    }
};

} // namespace

TEST_F(DemoBankTest, AccountsCanBeAddedEditedAndDeletedAndStaySo)
{
    const QStringList start = openList();
    ASSERT_EQ(start.size(), 2);

    openList([](TFrmCompanyBankManage &list) { list.actAdd->trigger(); },
             {answerDetail(u"中国建设银行"_s, u"广州番禺支行"_s)});
    EXPECT_EQ(openList(), start + QStringList{u"中国建设银行/广州番禺支行"_s});

    openList(
        [](TFrmCompanyBankManage &list) {
            list.grid->selectRow(2);
            list.actEdit->trigger();
        },
        {answerDetail(QString(), u"广州市桥支行"_s)});
    EXPECT_EQ(openList(), start + QStringList{u"中国建设银行/广州市桥支行"_s});

    openList([](TFrmCompanyBankManage &list) {
        list.grid->selectRow(2);
        list.actPopupDelete->trigger();
    });
    EXPECT_EQ(openList(), start);
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存成功！"_s, u"保存成功！"_s, u"是否确定删除该银行信息？"_s}));
}
