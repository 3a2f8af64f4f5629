/*
 * Opens the company registration screen through one factory held for the whole program: create
 * calls the registered factory when one is set, and otherwise builds a small dialog telling the
 * user that registration cannot be used yet.
 */
#include "CompanyRegisterScreen.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace CompanyRegisterScreen {

namespace {

// A function-local static, so the factory exists before any caller registers or asks, whatever the
// start-up order.
Factory &registered()
{
    static Factory factory;
    return factory;
}

std::unique_ptr<QDialog> makeStandIn()
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(u"companyRegisterStandIn"_s);
    dialog->setWindowTitle(u"新企业用户注册"_s);
    auto *text = new QLabel(u"此功能尚未完成，暂时不能使用。如需开通企业账号，请联系Tollan客服。"_s, dialog.get());
    text->setObjectName(u"notAvailableLabel"_s);
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog.get());
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog.get());
    layout->addWidget(text);
    layout->addWidget(buttons);
    return dialog;
}

} // namespace

void setFactory(Factory factory)
{
    registered() = std::move(factory);
}

std::unique_ptr<QDialog> create()
{
    // An empty std::function tests false, so setFactory with an empty factory brings the built-in
    // dialog back.
    if (registered())
        return registered()();
    return makeStandIn();
}

} // namespace CompanyRegisterScreen
