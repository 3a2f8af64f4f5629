/*
 * Tells the user that a part search found nothing and offers two ways on. The search-again button
 * closes the dialog with 2, and the manual-entry button closes it with 1. TFrmSelPart::Search
 * treats 1 as manual entry and any other result as a return to the search box, with its text
 * selected.
 */
#include "TFrmSearchInfo.h"

#include "core/uConst.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFrmSearchInfo::TFrmSearchInfo(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmSearchInfo"_s);
    setWindowTitle(u"信息提示"_s);
    // The title is kept, but the flags leave out the system buttons of the title bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"系统内测期间,配件库信息正不断完善中..."_s, this), 0, 0, 1, 2);
    layout->addWidget(new QLabel(u"很抱歉，系统没有查找到符合条件的配件信息。"_s, this), 1, 0, 1, 2);
    layout->addWidget(new QLabel(u"如果输入的信息不正确，请选择 ："_s, this), 2, 0);
    btnSearchAgain = new QPushButton(u"重新查询"_s, this);
    btnSearchAgain->setObjectName(u"btnSearchAgain"_s);
    layout->addWidget(btnSearchAgain, 2, 1);
    layout->addWidget(new QLabel(u"如您确认输入无误，建议您选择："_s, this), 3, 0);
    btnManual = new QPushButton(u"手工录入配件信息"_s, this);
    btnManual->setObjectName(u"btnManual"_s);
    layout->addWidget(btnManual, 3, 1);
    lblPhone =
        new QLabel(u"如有疑问，请致电Tollan系统客服人员："_s + QString::fromUtf16(uConst::ServiceTelephone), this);
    lblPhone->setObjectName(u"lblPhone"_s);
    layout->addWidget(lblPhone, 4, 0, 1, 2);
    connect(btnSearchAgain, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnManual, &QPushButton::clicked, this, [this] { done(1); });
    FormCreate();
}
