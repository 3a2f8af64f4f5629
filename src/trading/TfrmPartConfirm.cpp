/*
 * Shows, without allowing changes, how one enquiry part line was configured and how far it is
 * confirmed. MyCreateData stores the enquiry and line keys, reads configuration items and base
 * marks into kbmConfig and kbmBase, and then calls MyCreateData6 before MySetCheck, because
 * MySetCheck needs the F_FirstCheck value that MyCreateData6 derives from the design state.
 * GreatePnl loads the line's custom-field layout and then its values into the designer panel.
 * Every read goes through Read, which reports a failure through Tell, and Tell shows at most one
 * message for each dialog.
 */
#include "TfrmPartConfirm.h"

#include "PartConfirmRules.h"
#include "controls/QvColor.h"
#include "controls/TDesginPanel.h"
#include "controls/TqvDesignCheckBox.h"
#include "core/DesignDB.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A mark that is shown and not changed here: it takes no clicks, yet reads in the normal text
// colour, as read-only values do elsewhere, not in the grey of a disabled command.
void ShowReadOnly(TqvDesignCheckBox *mark, bool readOnly)
{
    // A disabled mark takes no clicks. The Disabled ButtonText colour is set to the mark's own
    // font colour, so a disabled mark does not turn grey.
    mark->setEnabled(!readOnly);
    QPalette look = mark->palette();
    look.setColor(QPalette::Disabled, QPalette::ButtonText, qvColor(mark->FontColor()));
    mark->setPalette(look);
}

} // namespace

using namespace Qt::StringLiterals;

TfrmPartConfirm::TfrmPartConfirm(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"frmPartConfirm"_s);
    setWindowTitle(u"配件配置确认"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(639, 562);

    // The four tables have the dialog as parent, so they are freed with it.
    kbmConfig = new MemTable(this);
    kbmBase = new MemTable(this);
    kbmMemTable1 = new MemTable(this);
    kbmtbl1 = new MemTable(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(u"baseMarks"_s);
    top->setFixedHeight(41);
    // Quality and quantity marks sit at fixed places, x 0 and x 151, in the 41-pixel strip.
    pzBtn = new TqvDesignCheckBox(top);
    pzBtn->setObjectName(u"pzBtn"_s);
    pzBtn->setGeometry(0, 0, 100, 40);
    slBtn = new TqvDesignCheckBox(top);
    slBtn->setObjectName(u"slBtn"_s);
    slBtn->setGeometry(151, 0, 100, 40);
    layout->addWidget(top);

    // More marks than three rows hold scroll instead of being cut off.
    scbConfig = new QScrollArea(this);
    scbConfig->setObjectName(u"configMarksArea"_s);
    scbConfig->setFixedHeight(120);
    scbConfig->setFrameShape(QFrame::NoFrame);
    // Marks are laid out for the width that MySetCheck passes to MarkPlacement, so only vertical
    // scrolling is needed.
    scbConfig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent here; setWidget hands ownership to the scroll area.
    pnlConfig = new QWidget;
    pnlConfig->setObjectName(u"configMarks"_s);
    scbConfig->setWidget(pnlConfig);
    layout->addWidget(scbConfig);

    pnl = new TDesginPanel(this);
    pnl->setObjectName(u"designPanel"_s);
    // Stretch factor 1 gives the designer panel all the height the fixed-height parts leave.
    layout->addWidget(pnl, 1);

    grpDescription = new QGroupBox(u"汽修企业配件描述"_s, this);
    grpDescription->setObjectName(u"descriptionBox"_s);
    grpDescription->setFixedHeight(136);
    grpDescription->setStyleSheet(u"QGroupBox { border: 1px solid rgb(0,125,179); margin-top: 8px; }"
                                  "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"_s);
    auto *descLayout = new QVBoxLayout(grpDescription);
    mmo1 = new QPlainTextEdit(grpDescription);
    mmo1->setObjectName(u"mmo1"_s);
    mmo1->setReadOnly(true);
    descLayout->addWidget(mmo1);
    lblNoDescription = new QLabel(u"汽修企业没有对此配件进行描述"_s, grpDescription);
    lblNoDescription->setObjectName(u"noDescriptionNotice"_s);
    lblNoDescription->setAlignment(Qt::AlignCenter);
    // Shown instead of mmo1 when MySetCheck finds no description text.
    lblNoDescription->hide();
    descLayout->addWidget(lblNoDescription);
    layout->addWidget(grpDescription);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    btnOK = new QPushButton(u"确定"_s, this);
    btnOK->setObjectName(u"okButton"_s);
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"closeButton"_s);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // MySetCheck hides btnOK, so once data is loaded Close is the only button left.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

TfrmPartConfirm::~TfrmPartConfirm() = default;

bool TfrmPartConfirm::Read(const QString &business, const QStringList &lines, RemoteValue &reply,
                           const QList<ReplyNeed> &needs)
{
    // With no remote access object this returns false without a message.
    if (!dmRemoteAccess)
        return false;
    if (!dmRemoteAccess->GetData(u"BusinessName;Params"_s,
                                 {RemoteValue(business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply)) {
        // The reply's own error text is used when it carries one; otherwise the generic query
        // error text is shown.
        Tell(reply.isError() ? reply.errorText() : uConst::QueryErrorText());
        return false;
    }
    // A call that succeeds but lacks any of the needed parts counts as a failure.
    if (!replyHas(reply, needs)) {
        Tell(uConst::QueryErrorText());
        return false;
    }
    return true;
}

void TfrmPartConfirm::Tell(const QString &text)
{
    // One dialog, one message: the reads after a failed one often fail for the same reason.
    if (m_told)
        return;
    // m_told is set before the message is shown and is never cleared here, so the flag lasts for
    // the dialog's lifetime.
    m_told = true;
    MessageBoxes::showCallFailure(text);
}

void TfrmPartConfirm::MyCreateData(int kind, const QString &inquiryId, const QString &lineKey)
{
    // Kept for MyCreateData6, which reads the design state with the same keys.
    P_InquiryID = inquiryId;
    P_DocEntry = lineKey;
    RemoteValue reply;
    // If the read fails, both tables keep what they held before, which is nothing on first use.
    if (Read(QString::fromUtf16(PartConfirmRules::ConfigBusiness),
             PartConfirmRules::ConfigReadLines(inquiryId, lineKey), reply, PartConfirmRules::ConfigReadNeeds())) {
        kbmConfig->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
        kbmBase->copyFromDataSet(replyTable(reply, u"Dataset4"_s));
    }
    // Each step has its own try, so an exception in the state read still lets the marks be built.
    // Each step also shows its own error code (004 or 003).
    try {
        MyCreateData6();
    } catch (...) {
        MessageBoxes::showMessage(u"错误代码004 请联系IT部"_s);
    }
    try {
        MySetCheck(kind, *kbmConfig);
    } catch (...) {
        MessageBoxes::showMessage(u"错误代码003 请联系IT部"_s);
    }
}

void TfrmPartConfirm::MyCreateData6()
{
    RemoteValue reply;
    if (Read(QString::fromUtf16(DesignDB::Business), PartConfirmRules::DesignStateLines(P_InquiryID, P_DocEntry), reply,
             PartConfirmRules::DesignStateNeeds()))
        kbmMemTable1->copyFromDataSet(replyTable(reply, u"Dataset0"_s));
    // An empty state table, or a failed read on first use, leaves F_FirstCheck false.
    F_FirstCheck = !kbmMemTable1->isEmpty() && kbmMemTable1->row(0).asBoolean(u"CfgCnfrm");
}

void TfrmPartConfirm::MySetCheck(int, MemTable &config)
{
    btnOK->hide();
    // Text made only of blanks counts as no description.
    const bool described = !mmo1->toPlainText().trimmed().isEmpty();
    mmo1->setVisible(described);
    lblNoDescription->setVisible(!described);
    // Quality and quantity marks take clicks only when canCheck is set; configuration marks below
    // are always read-only.
    ShowReadOnly(pzBtn, !canCheck);
    ShowReadOnly(slBtn, !canCheck);

    // Only the rows named 品质 and 数量 set a mark, and any other name is skipped. If a name repeats,
    // its last row wins.
    for (int i = 0; i < kbmBase->recordCount(); ++i) {
        const MemRow row = kbmBase->row(i);
        const QString name = row.asString(u"chname");
        const int mark = PartConfirmRules::BaseMark(F_FirstCheck, row.asString(u"status"));
        if (name == u"品质"_s)
            pzBtn->SetCheck(mark);
        else if (name == u"数量"_s)
            slBtn->SetCheck(mark);
    }

    // Marks from an earlier call are deleted, so calling again does not stack them.
    qDeleteAll(ckBtn);
    ckBtn.clear();
    // The area spans the dialog's client width.
    const int areaWidth = width();
    // An item without a value has nothing to confirm: it gets no mark, as it has no place in the
    // configuration text of the line either.
    QList<int> valued;
    for (int i = 0; i < config.recordCount(); ++i) {
        if (!config.row(i).asString(u"CfgValue").trimmed().isEmpty())
            valued << i;
    }
    const QList<QPoint> places = PartConfirmRules::MarkPlacement(int(valued.size()), areaWidth);
    int bottom = 0;
    for (int i = 0; i < valued.size(); ++i) {
        const MemRow row = config.row(valued[i]);
        auto *mark = new TqvDesignCheckBox(pnlConfig);
        // The number in the name counts valued items only. With rows 0 and 2 valued, row 2 becomes
        // configMark1.
        mark->setObjectName(u"configMark"_s + QString::number(i));
        mark->setGeometry(QRect(places[i], QSize(PartConfirmRules::MarkWidth, PartConfirmRules::MarkHeight)));
        mark->SetCaption(row.asString(u"Name") + u"("_s + row.asString(u"CfgValue") + u")"_s);
        // Keeps the item's DatarowID with the mark.
        mark->UserData1 = row.asString(u"DatarowID");
        ShowReadOnly(mark, true);
        mark->SetCheck(PartConfirmRules::ConfigMark(F_FirstCheck, row.asBoolean(u"sfqr")));
        mark->setToolTip(mark->Caption());
        mark->show();
        ckBtn << mark;
        bottom = qMax(bottom, places[i].y() + PartConfirmRules::MarkHeight);
    }
    // The panel is as tall as its lowest mark, so the area scrolls exactly to the last row; with
    // no valued items its height is 0.
    pnlConfig->resize(areaWidth, bottom);
}

void TfrmPartConfirm::GreatePnl(const QString &partKey, const QString &lineKey)
{
    // The keys are set on the panel before it is handed to the loads.
    pnl->PartGUID = partKey;
    pnl->RecordGUID = lineKey;
    try {
        if (DesignDB::LoadRecordDesign(*kbmtbl1, *pnl, false) == DesignDB::DesignReadFailed) {
            // No layout to put values in: the panel stays empty.
            Tell(uConst::QueryErrorText());
            // The value load is skipped only on a reported failure. After an exception, code 001
            // is shown and the value load still runs.
            return;
        }
    } catch (...) {
        MessageBoxes::showMessage(u"错误代码 001 请联系IT部"_s);
    }
    try {
        if (DesignDB::LoadRecordValues(*kbmtbl1, *pnl) == DesignDB::DesignReadFailed) {
            // Empty fields would read as fields the shop left empty: none are shown.
            pnl->FreeAll();
            Tell(uConst::QueryErrorText());
        }
    } catch (...) {
        MessageBoxes::showMessage(u"错误代码 002 请联系IT部"_s);
    }
}
