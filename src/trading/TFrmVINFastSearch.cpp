/*
 * Runs a quick VIN lookup in a fixed-size dialog. The top bar takes the VIN and offers earlier
 * lookups through a VinSuggestionList, which reads them with ReadSuggestions. Below, a stacked
 * widget switches between a help page and a result page. Each edit passes through TextChanged to
 * VinBox::ShowTyped and to the suggestion list. Search hands the lookup to VinBox::Search with two
 * callbacks: the first clears the result labels, the second fills them from the row chosen in a
 * TFrmVINSearchResult dialog or falls back to the help page. FCarID keeps the chosen type's
 * DocEntry for the details button. Clicks elsewhere hide the suggestion popup, and a resize places
 * it again.
 */
#include "TFrmVINFastSearch.h"

#include "TFrmVINSearchResult.h"
#include "TradingScreens.h"
#include "VehiclePictures.h"
#include "VinBox.h"
#include "VinRules.h"
#include "VinSuggestionList.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Paired by index with ResultFields and with resultLabels: entry i is the caption of label i.
const QStringList ResultCaptions{u"车架号码："_s, u"QV车型简称："_s, u"车型："_s, u"年款："_s,
                                 u"排量："_s,     u"变速箱种类："_s, u"品牌："_s};
// Index 0 has no field because the first label shows the VIN searched, not a column. Filling
// therefore starts at index 1.
const QStringList ResultFields{QString(),     u"Name"_s,    u"CarType"_s, u"ModlYear"_s,
                               u"OutpVolu"_s, u"GboxTyp"_s, u"Brand"_s};
} // namespace

TFrmVINFastSearch::TFrmVINFastSearch(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmVINFastSearch"_s);
    setWindowTitle(u"车架号码查询"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(708, 483);

    auto *top = new QWidget(this);
    top->setObjectName(u"pnlTop"_s);
    top->setAutoFillBackground(true);
    top->setStyleSheet(u"#pnlTop { background: #eef3fa; border-bottom: 1px solid #b8c8dc; }"_s);
    auto *topLayout = new QGridLayout(top);
    auto *caption = new QLabel(u"车架号码："_s, top);
    edtVIN = VinBox::NewEdit(top);
    btnSearch = new QPushButton(u"搜索"_s, top);
    btnSearch->setObjectName(u"btnSearch"_s);
    // Starts disabled; VinBox::ShowTyped, which is given this button, updates it as the text
    // changes.
    btnSearch->setEnabled(false);
    lblLength = new QLabel(u"（当前输入长度：0）"_s, top);
    lblLength->setObjectName(u"lblLength"_s);
    lblNotice = new QLabel(QString::fromUtf16(VinRules::FastNotice), top);
    lblNotice->setObjectName(u"lblNotice"_s);
    lblNotice->setStyleSheet(u"color: #c0392b;"_s);
    lblNotice->setWordWrap(true);
    // Shown by Search when the VIN searched differs from the text typed; ShowTyped is also given
    // it.
    lblNotice->hide();
    topLayout->addWidget(caption, 0, 0);
    topLayout->addWidget(edtVIN, 0, 1);
    topLayout->addWidget(btnSearch, 0, 2);
    topLayout->addWidget(lblLength, 0, 3);
    topLayout->setColumnStretch(3, 1);
    topLayout->addWidget(lblNotice, 1, 0, 1, 4);

    pages = new QStackedWidget(this);
    pages->setObjectName(u"pgcVIN"_s);
    // Created without a parent; the stacked widget takes ownership when it is added below.
    tsInfo = new QWidget;
    tsInfo->setObjectName(u"tsInfo"_s);
    auto *info = new QHBoxLayout(tsInfo);
    auto *help =
        new QLabel(u"什么是车架号码？\n\n车架号码（VIN，车辆识别代号）是一组由17位字母和数字组成的编码，"
                   "是车辆的唯一身份代号，包含了车辆的生产厂家、年代、车型、车身型式、发动机以及其他装备的信息。"
                   "车架号码中不会出现字母I、O和Q。\n\n在哪里可以找到车架号码？\n"
                   "1、前挡风玻璃左下角（从车外可以看到）；\n2、驾驶室一侧的车门立柱或车门边的铭牌上；\n"
                   "3、发动机舱内的防火墙或减震器座上；\n4、机动车行驶证和车辆登记证书上。"_s,
                   tsInfo);
    help->setObjectName(u"lblHelp"_s);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    info->addWidget(help, 1);
    info->addWidget(new VinPlacesPicture(tsInfo), 1);

    tsResult = new QWidget;
    tsResult->setObjectName(u"tsResult"_s);
    auto *result = new QVBoxLayout(tsResult);
    auto *form = new QFormLayout;
    for (int i = 0; i < ResultCaptions.size(); ++i) {
        auto *value = new QLabel(tsResult);
        value->setObjectName(u"lblResult"_s + QString::number(i));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setStyleSheet(u"font-weight: bold;"_s);
        form->addRow(ResultCaptions[i], value);
        resultLabels << value;
    }
    result->addLayout(form);
    result->addStretch(1);
    btnDetails = new QPushButton(u"车型详细信息"_s, tsResult);
    btnDetails->setObjectName(u"btnDetails"_s);
    // Watched so that a press on the button hides the suggestion popup before the click is
    // handled.
    btnDetails->installEventFilter(this);
    auto *detailsRow = new QHBoxLayout;
    detailsRow->addWidget(btnDetails);
    detailsRow->addStretch(1);
    result->addLayout(detailsRow);
    pages->addWidget(tsInfo);
    pages->addWidget(tsResult);
    pages->setCurrentWidget(tsInfo);

    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(top);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(12, 8, 12, 0);
    middle->addWidget(pages, 1);
    middle->addLayout(bottom);
    layout->addLayout(middle, 1);

    // The list attaches to edtVIN and gets its rows from ReadSuggestions each time it needs them.
    suggestions = new VinSuggestionList(
        edtVIN, this, [this](const QString &text, RemoteDataSet &rows) { return ReadSuggestions(text, rows); });
    // Key presses in the VIN box go to VinBox::KeyPressed first (see eventFilter).
    edtVIN->installEventFilter(this);
    connect(edtVIN, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(suggestions, &VinSuggestionList::searchRequested, this, [this] { Search(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(TFrmVINSearchResult::ResultClosed); });
    // The button is disabled while the details screen runs and enabled again afterwards, so it
    // cannot be started twice. The VIN passed is the text of the first result label.
    connect(btnDetails, &QPushButton::clicked, this, [this] {
        btnDetails->setEnabled(false);
        TradingScreens::showCarTypeDetails(this, {FCarID, 0, resultLabels[0]->text()});
        btnDetails->setEnabled(true);
    });
    FormCreate();
}

// These three values come straight from the suggestion list.
int TFrmVINFastSearch::FSearchCount() const
{
    return suggestions->SearchCount();
}

QString TFrmVINFastSearch::FSelName() const
{
    return suggestions->SelName();
}

QString TFrmVINFastSearch::FCLiYangID() const
{
    return suggestions->CLiYangID();
}

// Returns false when the remote module is missing (after showing the query error) or when the read
// fails. On success the rows come from the reply's "Dataset0" table.
bool TFrmVINFastSearch::ReadSuggestions(const QString &text, RemoteDataSet &rows)
{
    RemoteValue reply;
    if (!dmRemoteAccess) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    if (!dmRemoteAccess->ReadTable(u"GetCarType"_s, VinRules::SuggestionLines(text), reply))
        return false;
    rows = replyTable(reply, u"Dataset0");
    return true;
}

void TFrmVINFastSearch::TextChanged()
{
    // The length and "搜索" follow the typing at once, not after the earlier lookups are read: on a
    // slow link a click or Enter right after the last key would meet a disabled search.
    VinBox::ShowTyped(edtVIN, lblLength, lblNotice, btnSearch);
    suggestions->TextChanged();
}

void TFrmVINFastSearch::Search()
{
    // The popup is closed first, so it does not stay over the dialogs the search opens.
    suggestions->Dismiss();
    VinBox::Search(
        this, edtVIN, btnSearch, false,
        [this](const QString &vin, const QString &typed) {
            for (QLabel *label : std::as_const(resultLabels))
                label->clear();
            lblNotice->setVisible(vin != typed);
        },
        [this](int answer, TFrmVINSearchResult &dialog, const QString &vin) {
            // The page is filled only when a type was chosen and the result dialog still has a
            // current record. Any other answer goes back to the help page, with the labels already
            // cleared by the first callback.
            if (answer == TFrmVINSearchResult::ResultChosen && dialog.HasCurrent()) {
                FCarID = dialog.CurrentValue(u"DocEntry");
                resultLabels[0]->setText(vin);
                for (int i = 1; i < ResultFields.size(); ++i)
                    resultLabels[i]->setText(dialog.CurrentValue(ResultFields[i]));
                pages->setCurrentWidget(tsResult);
            } else {
                pages->setCurrentWidget(tsInfo);
            }
        });
}

bool TFrmVINFastSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtVIN) {
        // A value from KeyPressed decides whether the event is consumed. No value lets the event
        // continue to the base filter.
        if (const std::optional<bool> used = VinBox::KeyPressed(event, suggestions, btnSearch, [this] { Search(); }))
            return *used;
    }
    // The press is not consumed, so the button still gets its click.
    if (watched == btnDetails && event->type() == QEvent::MouseButtonPress)
        suggestions->Hide();
    return TFrmBase::eventFilter(watched, event);
}

// A click on the dialog itself hides the suggestion popup.
void TFrmVINFastSearch::mousePressEvent(QMouseEvent *event)
{
    suggestions->Hide();
    TFrmBase::mousePressEvent(event);
}

void TFrmVINFastSearch::resizeEvent(QResizeEvent *event)
{
    TFrmBase::resizeEvent(event);
    // The popup is placed after the base handler has applied the new size.
    suggestions->Place();
}
