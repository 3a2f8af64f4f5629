/*
 * Registers a company account. The dialog collects the names, licence and tax numbers, contact,
 * district, telephones, a source and three JPEG pictures. The district lists come from three
 * tables read from files shortly after construction; choosing a province or city refills the lists
 * below it and keeps the chosen keys in FDistrict2 to FDistrict4. Submit checks the entries with
 * RegisterRules and shows a red refusal beside each failing row, then uploads the pictures one by
 * one and posts the application with their file ids. On success a window, or the hook set by
 * SetSuccessWindow, is shown and the dialog is accepted.
 */
#include "TFrmCompanyRegister.h"

#include "core/ProgramError.h"
#include "core/TFrmInformation.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uDistrictFiles.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indexed by picture slot: 0 is the business licence, 1 the tax registration certificate and 2 the
// shop front. The names are used in the upload and in its messages.
const QString Roles[] = {u"营业执照图片"_s, u"国税税务登记证图片"_s, u"企业店面图片"_s};
const QString Site = u"https://www.tollan.com.cn/"_s;

// One hook serves the whole program, kept in a function-local static. An empty hook means
// ShowSuccess is used.
TFrmCompanyRegister::SuccessWindow &SuccessHook()
{
    static TFrmCompanyRegister::SuccessWindow hook;
    return hook;
}

// Makes a line edit with a placeholder and a length limit. When a pattern is given, a validator
// refuses other characters and refused keys beep; for example, with [0-9]* the area code box takes
// digits only.
QLineEdit *Box(QWidget *parent, const QString &name, const QString &hint, int maxLength, const QString &allowed = {})
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setMaxLength(maxLength);
    if (!allowed.isEmpty()) {
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), box));
        uTools::BeepOnRefusedKeys(box);
    }
    return box;
}

void ShowSuccess(QWidget *parent)
{
    QDialog window(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setObjectName(u"successWindow"_s);
    window.setWindowTitle(QString::fromUtf16(uConst::AppTitle));
    window.setFixedSize(650, 260);
    auto *text =
        new QLabel(u"恭喜您，提交成功！\n\n您的注册信息正在审核中，请保持注册电话畅通。\n\n欢迎致电Tollan客服人员："_s
                       + QString::fromUtf16(uConst::ServiceTelephone) + u"，或"_s,
                   &window);
    text->move(40, 50);
    auto *site = new QPushButton(u"到网站了解更多"_s, &window);
    site->setGeometry(410, 108, 150, 30);
    // Opening the site also accepts the window, so one click opens the site and closes the window.
    QObject::connect(site, &QPushButton::clicked, &window, [&window] {
        QDesktopServices::openUrl(QUrl(Site));
        window.accept();
    });
    // The window has no border icons: this is the way to close it without opening the site.
    auto *close = new QPushButton(u"关闭"_s, &window);
    close->setObjectName(u"btnClose"_s);
    close->setGeometry(570, 108, 60, 30);
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::reject);
    ModalDialogs::exec(window);
}

// One district level; `read` is cleared when the file is missing, cannot be read or lacks a field
// the lists use (a key, a name, and for cities and counties the parent's key).
MemTable *LoadLevel(QObject *owner, const QString &folder, int level, bool &read)
{
    // This table belongs to owner. The caller deletes the table it replaces.
    auto *table = new MemTable(owner);
    QFile file(QDir(folder).filePath(uDistrictFiles::FileName(level)));
    bool loaded = false;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            // A file that fails to load is left with no fields, so the field check below fails as
            // well.
            table->loadFromDevice(&file);
            loaded = true;
        } catch (const std::exception &) {
            table->defineFields({});
        }
    }
    QStringList fields{u"DocEntry"_s, u"Name"_s};
    if (level > 1)
        fields.append(u"ParentID"_s);
    // read is only ever cleared here, never set. The caller sets it to true before the three
    // calls, and any failing level leaves it false.
    for (const QString &field : std::as_const(fields))
        loaded = loaded && table->findField(field) >= 0;
    if (!loaded) {
        table->defineFields({});
        read = false;
    }
    return table;
}

QString Field(const MemTable &table, const MemRow &row, QStringView name)
{
    // A missing field gives an empty string, so a lookup on an absent field matches no non-empty
    // value.
    const int index = table.findField(name);
    return index >= 0 ? row.asString(index) : QString();
}

} // namespace

void TFrmCompanyRegister::SetSuccessWindow(SuccessWindow show)
{
    // Replaces the hook for every later submission; an empty function brings back ShowSuccess.
    SuccessHook() = std::move(show);
}

TFrmCompanyRegister::TFrmCompanyRegister(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmCompanyRegister"_s);
    setWindowTitle(u"企业帐号注册"_s);
    BuildEntries();
    BuildPictureBoxes();
    // The notice actions need the name, licence and tax boxes, so BuildEntries must run first.
    const QList<QAction *> notices = AddNoticeButtons();
    btnSubmit = new QPushButton(u"提交注册"_s, this);
    btnSubmit->setObjectName(u"btnSubmit"_s);
    // This is not a default button: Enter moves focus (see keyPressEvent) and never submits.
    btnSubmit->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(BuildForm());
    layout->addWidget(new QLabel(u"Tollan系统客服中心将会尽快为您完成注册审核，敬请保持您的联系电话畅通。"_s, this));
    auto *call = new QHBoxLayout;
    call->addWidget(new QLabel(u" 如需了解详情，请致电Tollan系统客服人员："_s, this));
    call->addWidget(new QLabel(QString::fromUtf16(uConst::ServiceTelephone), this));
    call->addStretch(1);
    call->addWidget(btnSubmit);
    layout->addLayout(call);
    resize(820, 520);
    // Wiring comes after every widget exists. SourceChange then sets the explanation box for the
    // first source.
    Wire(notices);
    SourceChange();

    // These are empty tables until LoadDistricts replaces them, so the district handlers always
    // have a table to read.
    kbmtbl1 = new MemTable(this);
    kbmtbl2 = new MemTable(this);
    kbmtbl3 = new MemTable(this);
    // The default folder is uConst::DataPath, loaded half a second after construction. A call to
    // LoadDistricts before then, with any folder, stops this default load.
    QTimer::singleShot(500, this, [this] {
        if (!FDistrictsLoaded)
            LoadDistricts(uConst::DataPath);
    });
}

void TFrmCompanyRegister::BuildEntries()
{
    // Codes take letters, digits and hyphens; telephone parts and the mobile take digits only.
    // Lengths: name 50, licence 15, both tax numbers 20, contact 5.
    const QString code = u"[0-9A-Za-z-]*"_s;
    const QString digits = u"[0-9]*"_s;
    edtName = Box(this, u"edtName"_s, u"请输入营业执照上的公司法定名称"_s, 50);
    edtLicense = Box(this, u"edtLicense"_s, u"请输入营业执照号码"_s, 15, code);
    edtNatinTax = Box(this, u"edtNatinTax"_s, u"请输入国税税务登记证号"_s, 20, code);
    // The land-tax box is hidden, but CurrentEntries still reads it.
    edtLandTax = Box(this, u"edtLandTax"_s, QString(), 20, code);
    edtLandTax->hide();
    edtLinkMan = Box(this, u"edtLinkMan"_s, u"请输入联系人姓名"_s, 5);
    edtAreaCode = Box(this, u"edtAreaCode"_s, u"区号"_s, 4, digits);
    edtTelephone = Box(this, u"edtTelephone"_s, u"电话号码"_s, 8, digits);
    edtExtsNum = Box(this, u"edtExtsNum"_s, u"分机号"_s, 8, digits);
    edtMobile = Box(this, u"edtMobile"_s, u"请输入联系人手机号码"_s, 11, digits);
    cbbSource = new QComboBox(this);
    cbbSource->setObjectName(u"cbbSource"_s);
    cbbSource->addItems({u"朋友介绍"_s, u"网络来源"_s, u"其他"_s});
    edtOthSourc = Box(this, u"edtOthSourc"_s, u"其他来源说明"_s, 50);
    cbbDistrict2 = new QComboBox(this);
    cbbDistrict2->setObjectName(u"cbbDistrict2"_s);
    cbbDistrict3 = new QComboBox(this);
    cbbDistrict3->setObjectName(u"cbbDistrict3"_s);
    cbbDistrict4 = new QComboBox(this);
    cbbDistrict4->setObjectName(u"cbbDistrict4"_s);
}

// The three picture boxes, each with its button.
void TFrmCompanyRegister::BuildPictureBoxes()
{
    QLineEdit *pictureBoxes[3];
    const char16_t *pictureNames[] = {u"edtLicenseImg", u"edtNatinTaxImg", u"edtCompanyImg"};
    for (int slot = 0; slot < 3; ++slot) {
        // The box is read-only: a path gets in only through ChoosePicture, which keeps the full
        // path in FFullNames and shows only the file name.
        pictureBoxes[slot] = Box(this, QString::fromUtf16(pictureNames[slot]), u"图片大小不超过2MB"_s, 260);
        pictureBoxes[slot]->setReadOnly(true);
        auto *button = new QPushButton(u"选择图片"_s, this);
        // The slot, 0 to 2, is the same index as in FFullNames and Roles.
        button->setObjectName(u"btnPicture%1"_s.arg(slot));
        button->setAutoDefault(false);
        btnPictures.append(button);
    }
    edtLicenseImg = pictureBoxes[0];
    edtNatinTaxImg = pictureBoxes[1];
    edtCompanyImg = pictureBoxes[2];
}

// The "注册须知" buttons inside the boxes whose rules it explains.
QList<QAction *> TFrmCompanyRegister::AddNoticeButtons()
{
    QList<QAction *> notices;
    for (QLineEdit *box : {edtName, edtLicense, edtNatinTax}) {
        // Each box gets an information action at its right end; Wire connects every one of them to
        // ShowNotice.
        QAction *notice = box->addAction(QIcon::fromTheme(u"dialog-information"_s), QLineEdit::TrailingPosition);
        notice->setToolTip(u"注册须知"_s);
        notices.append(notice);
    }
    return notices;
}

// The rows of entries, each with the refusals of its checks; the labels in the order of the checks.
// The refusals have a column of their own, as wide as the longest of them whether shown or not, so
// that a refusal never narrows the boxes beside it: every row's boxes end at one edge.
QGridLayout *TFrmCompanyRegister::BuildForm()
{
    auto *form = new QGridLayout;
    // Only the entries column stretches; captions and refusals keep their widths.
    form->setColumnStretch(1, 1);
    int rowCount = 0;
    const auto strip = [&](const QString &caption, const QList<QWidget *> &widgets, QWidget *wide, QLabel *refusal) {
        auto *line = new QHBoxLayout;
        for (QWidget *widget : widgets)
            line->addWidget(widget, widget == wide ? 1 : 0);
        form->addWidget(new QLabel(caption, this), rowCount, 0);
        form->addLayout(line, rowCount, 1);
        if (refusal)
            form->addWidget(refusal, rowCount, 2);
        ++rowCount;
    };
    const auto row = [&](const QString &caption, QWidget *field, QLabel *refusal) {
        strip(caption, {field}, field, refusal);
    };
    QLabel *nameRefusal = Refusal(u"*企业法定名称不能少于5个字符"_s);
    QLabel *linkRefusal = Refusal(u"*联系人不能少于2个字符"_s);
    QLabel *licenseRefusal = Refusal(u"*营业执照号码不能少于13个字符"_s);
    QLabel *licenseImgRefusal = Refusal(u"*请选择营业执照图片"_s);
    QLabel *taxRefusal = Refusal(u"*国税税务登记证号不能少于13个字符"_s);
    QLabel *phoneRefusal = Refusal(u"*请填写区号或电话号码，号码不能少于7位"_s);
    QLabel *taxImgRefusal = Refusal(u"*请选择国税税务登记证图片"_s);
    QLabel *mobileRefusal = Refusal(u"*请填写11位手机号码"_s);
    QLabel *shopImgRefusal = Refusal(u"*请选择企业店面图片"_s);
    QLabel *sourceRefusal = Refusal(u"*请填写其他来源说明"_s);
    row(u"企业法定名称："_s, edtName, nameRefusal);
    row(u"营业执照号码："_s, edtLicense, licenseRefusal);
    strip(u"营业执照图片："_s, {edtLicenseImg, btnPictures[0]}, edtLicenseImg, licenseImgRefusal);
    row(u"国税税务登记证号："_s, edtNatinTax, taxRefusal);
    strip(u"国税税务登记证图片："_s, {edtNatinTaxImg, btnPictures[1]}, edtNatinTaxImg, taxImgRefusal);
    row(u"联系人："_s, edtLinkMan, linkRefusal);
    // The district row has no refusal label: districts are checked at submit by DistrictProblem,
    // with a message box.
    strip(u"所在地区："_s, {cbbDistrict2, cbbDistrict3, cbbDistrict4}, nullptr, nullptr);
    strip(u"联系电话："_s, {edtAreaCode, edtTelephone, edtExtsNum}, edtTelephone, phoneRefusal);
    row(u"手机号码："_s, edtMobile, mobileRefusal);
    strip(u"企业店面图片："_s, {edtCompanyImg, btnPictures[2]}, edtCompanyImg, shopImgRefusal);
    strip(u"从何处得知："_s, {cbbSource, edtOthSourc}, edtOthSourc, sourceRefusal);
    return form;
}

void TFrmCompanyRegister::Wire(const QList<QAction *> &notices)
{
    for (int slot = 0; slot < btnPictures.size(); ++slot)
        connect(btnPictures[slot], &QPushButton::clicked, this, [this, slot] { ChoosePicture(slot); });
    for (QAction *notice : notices)
        connect(notice, &QAction::triggered, this, &TFrmCompanyRegister::ShowNotice);
    connect(btnSubmit, &QPushButton::clicked, this, &TFrmCompanyRegister::Submit);
    // currentIndexChanged also fires when a list is cleared or filled; the handlers ignore it
    // while FFilling is set.
    connect(cbbDistrict2, &QComboBox::currentIndexChanged, this, [this] { District2Change(); });
    connect(cbbDistrict3, &QComboBox::currentIndexChanged, this, [this] { District3Change(); });
    connect(cbbDistrict4, &QComboBox::currentIndexChanged, this, [this] { District4Change(); });
    connect(cbbSource, &QComboBox::currentIndexChanged, this, [this] { SourceChange(); });
}

QLabel *TFrmCompanyRegister::Refusal(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setStyleSheet(u"color: red;"_s);
    // Its room stays when it is hidden: the boxes keep their width whichever checks fail.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
    // The labels are kept in creation order, which ShownRefusals and SubmitLocked follow.
    lblRefusals.append(label);
    return label;
}

QStringList TFrmCompanyRegister::ShownRefusals() const
{
    QStringList shown;
    for (const QLabel *label : lblRefusals) {
        // isHidden reflects only the label's own state. It therefore answers correctly even while
        // the dialog itself is not shown, which isVisible would not.
        if (!label->isHidden())
            shown.append(label->text());
    }
    return shown;
}

void TFrmCompanyRegister::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first time: a message box of the form's own must not reset the user's choice.
    if (!FShownOnce) {
        FShownOnce = true;
        // setCurrentIndex emits nothing when the index is already 0, so SourceChange is called
        // directly.
        cbbSource->setCurrentIndex(0);
        SourceChange();
    }
}

void TFrmCompanyRegister::keyPressEvent(QKeyEvent *event)
{
    // Enter moves to the next box instead of triggering a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmCompanyRegister::SourceChange()
{
    // The last item is the 'other' source, and only it enables and focuses the explanation box.
    // Any other choice clears the box, so a stale explanation is never sent.
    const bool other = cbbSource->currentIndex() == cbbSource->count() - 1;
    edtOthSourc->setEnabled(other);
    if (other) {
        edtOthSourc->setFocus();
    } else {
        edtOthSourc->clear();
    }
}

void TFrmCompanyRegister::LoadDistricts(const QString &folder)
{
    // The previous tables are deleted first, so a second call, even with another folder, replaces
    // all three levels.
    delete kbmtbl1;
    delete kbmtbl2;
    delete kbmtbl3;
    FDistrictsLoaded = true;
    // Set to true before the three loads, which can only clear it.
    FDistrictsRead = true;
    kbmtbl1 = LoadLevel(this, folder, 1, FDistrictsRead);
    kbmtbl2 = LoadLevel(this, folder, 2, FDistrictsRead);
    kbmtbl3 = LoadLevel(this, folder, 3, FDistrictsRead);
    FDistrict2.clear();
    FDistrict3.clear();
    FDistrict4.clear();
    // While the lists are cleared, FFilling keeps the change handlers from refilling them.
    FFilling = true;
    for (QComboBox *list : {cbbDistrict2, cbbDistrict3, cbbDistrict4}) {
        list->clear();
        // Only the province list is enabled, and only when every level was read; city and county
        // wait for a choice above them.
        list->setEnabled(FDistrictsRead && list == cbbDistrict2);
    }
    FFilling = false;
    if (!FDistrictsRead) {
        // Without every level, no district could be chosen whole: nothing is offered.
        MessageBoxes::showMessage(RegisterRules::DistrictsUnreadableText());
        return;
    }
    FFilling = true;
    // Adding the first item makes it current and emits a change, which FFilling makes the handler
    // ignore. Hence the explicit District2Change below.
    for (int row = 0; row < kbmtbl1->recordCount(); ++row)
        cbbDistrict2->addItem(Field(*kbmtbl1, kbmtbl1->row(row), u"Name"));
    FFilling = false;
    if (cbbDistrict2->count() > 0) {
        // The index is already 0 after filling, so no signal follows; District2Change is called
        // directly to fill cities and counties.
        cbbDistrict2->setCurrentIndex(0);
        District2Change();
    }
    const struct
    {
        QComboBox *list;
        const char16_t *name;
    } preselect[] = {{cbbDistrict2, u"广东"}, {cbbDistrict3, u"广州市"}, {cbbDistrict4, u"天河区"}};
    // The order is province, city, county. Choosing a province here emits a change that refills
    // the city list before the city is looked for, and likewise for the county. A name that is not
    // found leaves its list at the current item.
    for (const auto &p : preselect) {
        // The shipped tables name provinces in full ("广东省"): the short name finds them too.
        int index = p.list->findText(QString::fromUtf16(p.name));
        if (index < 0)
            index = p.list->findText(QString::fromUtf16(p.name), Qt::MatchStartsWith);
        if (index >= 0)
            p.list->setCurrentIndex(index);
    }
}

namespace {

// Fills the list with the rows of the child table under the parent key; the parent's key is
// answered through `key`. The parent is looked up among the rows under `grandParent` (empty: every
// row): several provinces have a city of one name ("市辖区"), whose keys and counties differ.
void FillLevel(const MemTable &parents, const QString &grandParent, const QString &chosen, QString &key,
               const MemTable &children, QComboBox *list)
{
    // The key is cleared first. When no parent matches, the key stays empty and the list below
    // ends up empty too.
    key.clear();
    for (int row = 0; row < parents.recordCount(); ++row) {
        const MemRow parent = parents.row(row);
        if (!grandParent.isEmpty() && Field(parents, parent, u"ParentID") != grandParent)
            continue;
        // The first parent with a matching name wins.
        if (Field(parents, parent, u"Name") == chosen) {
            key = Field(parents, parent, u"DocEntry");
            break;
        }
    }
    list->clear();
    // Children are matched by ParentID against the found key; no key means no children.
    for (int row = 0; row < children.recordCount() && !key.isEmpty(); ++row) {
        const MemRow child = children.row(row);
        if (Field(children, child, u"ParentID") == key)
            list->addItem(Field(children, child, u"Name"));
    }
}

} // namespace

void TFrmCompanyRegister::District2Change()
{
    if (FFilling || cbbDistrict2->currentIndex() < 0)
        return;
    FFilling = true;
    // The lower lists stay disabled until they are refilled. A province without cities leaves both
    // disabled, with the city list emptied by FillLevel.
    cbbDistrict3->setEnabled(false);
    cbbDistrict4->setEnabled(false);
    cbbDistrict4->clear();
    // The city and county of another province are never sent with this one (also when it has none).
    FDistrict3.clear();
    FDistrict4.clear();
    // Provinces have no parent, so no grandparent key is given. The province key is found by name,
    // and that province's cities are listed.
    FillLevel(*kbmtbl1, QString(), cbbDistrict2->currentText(), FDistrict2, *kbmtbl2, cbbDistrict3);
    FFilling = false;
    if (cbbDistrict3->count() > 0) {
        cbbDistrict3->setEnabled(true);
        // Index 0 is already current after filling, so District3Change is called directly.
        cbbDistrict3->setCurrentIndex(0);
        District3Change();
    }
}

void TFrmCompanyRegister::District3Change()
{
    if (FFilling || cbbDistrict3->currentIndex() < 0)
        return;
    FFilling = true;
    cbbDistrict4->setEnabled(false);
    FDistrict4.clear();
    // The city is looked up only under the chosen province's key, so a city name shared by several
    // provinces resolves to this province's city.
    FillLevel(*kbmtbl2, FDistrict2, cbbDistrict3->currentText(), FDistrict3, *kbmtbl3, cbbDistrict4);
    FFilling = false;
    if (cbbDistrict4->count() > 0) {
        cbbDistrict4->setEnabled(true);
        cbbDistrict4->setCurrentIndex(0);
        District4Change();
    }
}

void TFrmCompanyRegister::District4Change()
{
    if (FFilling || cbbDistrict4->currentIndex() < 0)
        return;
    FDistrict4.clear();
    // The county key is found by name under the chosen city's key; when nothing matches, it stays
    // empty.
    for (int row = 0; row < kbmtbl3->recordCount(); ++row) {
        const MemRow r = kbmtbl3->row(row);
        if (Field(*kbmtbl3, r, u"Name") == cbbDistrict4->currentText()
            && Field(*kbmtbl3, r, u"ParentID") == FDistrict3) {
            FDistrict4 = Field(*kbmtbl3, r, u"DocEntry");
            break;
        }
    }
}

bool TFrmCompanyRegister::ChoosePicture(int slot)
{
    // Only slots 0 to 2 exist; any other value does nothing and returns false.
    if (slot < 0 || slot > 2)
        return false;
    const QString path = FileDialogs::openFile(this, QString(), QString(), u"文件类型 (*.jpg)"_s);
    // An empty path means the chooser was cancelled, and the earlier choice stays.
    if (path.isEmpty())
        return false;
    // A refused file leaves the slot's earlier path and box text untouched.
    const QString problem = RegisterRules::PictureProblem(path);
    if (!problem.isEmpty()) {
        MessageBoxes::showMessage(problem);
        return false;
    }
    QLineEdit *boxes[] = {edtLicenseImg, edtNatinTaxImg, edtCompanyImg};
    boxes[slot]->setText(QFileInfo(path).fileName());
    // The box shows only the name. The full path kept here is what SubmitLocked checks and
    // uploads.
    FFullNames[slot] = path;
    return true;
}

void TFrmCompanyRegister::ShowNotice()
{
    TFrmInformation notice(this);
    notice.DisplayCaption = u"信息"_s;
    notice.DisplayText =
        u"\n    欢迎您注册使用“Tollan系统”！\n    为确保您注册身份的合法性与唯一性，请如实提供所需的注册信息，我们郑重承诺以下内容：\n    1.“Tollan系统”是一个真实的交易平台，只对有实际交易需求的企事业单位开放，不向终端车主等个人提供查询服务。\n    2.营业执照号码和税务登记证号具有全国唯一性的特点，这保障了您注册身份的唯一性，是您参与系统交易的基本保障。\n    3.营业执照号码和税务登记证号仅作为保障您权益的身份识别作用，“Tollan系统”不向第三方提供您的任何注册信息。"_s;
    ModalDialogs::exec(notice);
}

RegisterRules::Entries TFrmCompanyRegister::CurrentEntries() const
{
    RegisterRules::Entries e;
    e.name = edtName->text();
    e.license = edtLicense->text();
    e.natinTax = edtNatinTax->text();
    e.landTax = edtLandTax->text();
    e.linkMan = edtLinkMan->text();
    e.areaCode = edtAreaCode->text();
    e.telephone = edtTelephone->text();
    e.extsNum = edtExtsNum->text();
    e.mobile = edtMobile->text();
    e.othSourc = edtOthSourc->text();
    // The source is sent as 1 to 3: the combo index plus one.
    e.source = cbbSource->currentIndex() + 1;
    e.district2 = FDistrict2;
    e.district3 = FDistrict3;
    e.district4 = FDistrict4;
    // A picture counts as chosen when a path is kept, whether or not the file still exists;
    // SubmitLocked checks the files themselves.
    e.licenseImg = !FFullNames[0].isEmpty();
    e.natinTaxImg = !FFullNames[1].isEmpty();
    e.companyImg = !FFullNames[2].isEmpty();
    return e;
}

bool TFrmCompanyRegister::Submit()
{
    // The whole submission is one step: a second click meanwhile starts nothing.
    if (FSubmitting)
        return false;
    FSubmitting = true;
    // With the button disabled, clicks cannot start another submission while the uploads run.
    btnSubmit->setEnabled(false);
    // The flag and the button are restored whatever the outcome. The dialog is accepted only after
    // a complete success.
    const bool accepted = SubmitLocked();
    FSubmitting = false;
    btnSubmit->setEnabled(true);
    if (accepted)
        accept();
    return accepted;
}

bool TFrmCompanyRegister::SubmitLocked()
{
    const RegisterRules::Entries entries = CurrentEntries();
    const QStringList refused = RegisterRules::Refusals(entries);
    // Each label is shown when its own text is among the refusals.
    for (QLabel *label : std::as_const(lblRefusals)) {
        // The mobile label serves two refusals. It takes the invalid-number text when that one is
        // refused, else the 11-digit text, and it is hidden when neither is refused.
        if (label->text() == u"*无效的手机号码"_s || label->text() == u"*请填写11位手机号码"_s) {
            const bool shown = refused.contains(u"*无效的手机号码"_s) || refused.contains(u"*请填写11位手机号码"_s);
            if (shown)
                label->setText(refused.contains(u"*无效的手机号码"_s) ? u"*无效的手机号码"_s
                                                                      : u"*请填写11位手机号码"_s);
            label->setVisible(shown);
            continue;
        }
        label->setVisible(refused.contains(label->text()));
    }
    // Any refusal stops the submission here, with the labels showing. Without the remote access
    // object nothing is sent either, and no message appears.
    if (!refused.isEmpty() || !dmRemoteAccess)
        return false;
    // Keys the user did not choose (none, or those of lists that could not be filled) are not sent.
    const QString districts = RegisterRules::DistrictProblem(
        entries, {FDistrictsRead, int(cbbDistrict3->count()), int(cbbDistrict4->count())});
    if (!districts.isEmpty()) {
        MessageBoxes::showMessage(districts);
        // Focus moves to the province list only when that list is enabled.
        if (cbbDistrict2->isEnabled())
            cbbDistrict2->setFocus();
        return false;
    }

    // Holds each slot's file id, filled in slot order as uploads succeed.
    QString fileIds[3];
    try {
        for (int slot = 0; slot < 3; ++slot) {
            const QString &path = FFullNames[slot];
            // A chosen file that no longer exists stops the submission; the message names the
            // picture and its path.
            if (!QFileInfo(path).isFile()) {
                MessageBoxes::showMessage(Roles[slot] + u"不存在，请重新选择"_s + Roles[slot] + u"！\n"_s + path
                                          + u"无效路径。"_s);
                return false;
            }
            // The file may have changed since it was chosen.
            const QString problem = RegisterRules::PictureProblem(path);
            if (!problem.isEmpty()) {
                MessageBoxes::showMessage(problem);
                return false;
            }
            RemoteValue reply;
            // Uploads run one by one in slot order, and a failure stops the rest. Nothing uploaded
            // so far is kept: the next submission uploads all three again.
            dmRemoteAccess->DirectUpdateFile(QString::fromUtf16(RegisterRules::PictureKind), Roles[slot], path,
                                             u"PIC"_s, reply);
            if (reply.isError()) {
                MessageBoxes::showMessage(Roles[slot] + u"上传失败！\n"_s + reply.errorText());
                return false;
            }
            // An upload counts only with Result true and a non-empty FileID; otherwise the reply's
            // Message is shown.
            fileIds[slot] = reply.value(u"FileID"_s).asText();
            if (!reply.value(u"Result"_s).toBool() || fileIds[slot].isEmpty()) {
                MessageBoxes::showMessage(Roles[slot] + u"上传失败！\n"_s + reply.value(u"Message"_s).asText());
                return false;
            }
        }
        RemoteValue reply;
        // The application text is built from the entries and the three file ids, in slot order.
        dmRemoteAccess->DirectPostContent(
            QString::fromUtf16(RegisterRules::SubmitName), QString::fromUtf16(RegisterRules::SubmitType),
            RegisterRules::ApplicationText(entries, fileIds[0], fileIds[1], fileIds[2]), reply);
        if (reply.isError() || !reply.value(u"Result"_s).toBool()) {
            // A failure shows two messages: first the server's reason, then a request to try again
            // later.
            MessageBoxes::showMessage(reply.isError() ? reply.errorText() : reply.value(u"Message"_s).asText());
            MessageBoxes::showMessage(u"提交失败！请稍后再尝试提交。"_s);
            return false;
        }
    } catch (const EProgramError &error) {
        // An EProgramError from any upload or from the post is shown and ends the attempt. No
        // other exception type is caught here.
        MessageBoxes::showMessage(error.message());
        return false;
    }
    // A set hook replaces the built-in success window; either way, Submit then accepts the dialog.
    if (SuccessHook())
        SuccessHook()(this);
    else
        ShowSuccess(this);
    return true;
}
