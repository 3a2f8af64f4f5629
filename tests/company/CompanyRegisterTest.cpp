// Company registration: the checks and their labels, the picture checks at the 2 MB edge and on
// the content, the three uploads and the application text without a session, refusals, the
// source choice kept across message boxes, a click during the uploads, and the district lists.

#include "DemoPlatform.h"
#include "support/GatewayFixture.h"
#include "support/ScriptedFileDialogs.h"
#include "trading/DrawnText.h"

#include "company/RegisterRules.h"
#include "company/TFrmCompanyRegister.h"
#include "core/uDistrictFiles.h"
#include "platform/memtable/MemTable.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A JPEG (or another format) of exactly `size` bytes: a small picture padded after its end.
QString WritePicture(const QDir &dir, const QString &name, qint64 size, const char *format = "JPG")
{
    // A small picture in one flat colour, so the requested file sizes can be reached by padding
    // after the encoded data.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    // Zero bytes are appended until the file is `size` long. If the encoding is already longer,
    // nothing is cut, so `size` works only as a minimum. For example, 2097153 gives the encoded
    // bytes plus (2097153 − encoded length) zeros.
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Returns the full path. The file is closed when `file` goes out of scope.
    return file.fileName();
}

// Entries that pass every check in Refusals. Each rule case below changes exactly one field of
// them.
RegisterRules::Entries Valid()
{
    RegisterRules::Entries e;
    e.name = u"广州市穗安汽车配件有限公司"_s;
    e.license = u"440106000123456"_s;
    e.natinTax = u"440106123456789"_s;
    e.linkMan = u"陈丽"_s;
    e.areaCode = u"020"_s;
    e.telephone = u"38801234"_s;
    e.mobile = u"17712345678"_s; // "17" is accepted here
    // All three picture flags are set, as though each picture had been chosen.
    e.licenseImg = e.natinTaxImg = e.companyImg = true;
    return e;
}

class CompanyRegisterTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The fake upload gives back a FileID of "F-" plus the request's Title. The application
        // text can then show which upload's ID went into which line, for example
        // LicenseImg=F-营业执照图片.
        server.setHandler(FakeRoute::call(u"Upload"_s), [](const FakeRequest &request) {
            return FakeReplies::result(true, {{u"FileID"_s, RemoteValue(u"F-"_s + request.text(u"Title"))}});
        });
        server.setHandler(FakeRoute::call(u"SubmitText"_s),
                          [](const FakeRequest &) { return FakeReplies::result(true); });
        // The success window is swapped for a counter, so no window opens and `successes` counts
        // the submissions that went through.
        TFrmCompanyRegister::SetSuccessWindow([this](QWidget *) { ++successes; });
        // One 5000-byte JPEG serves all three picture slots. Rewriting licence.jpg later therefore
        // changes the file behind every slot.
        picture = WritePicture(QDir(folder.path()), u"licence.jpg"_s, 5000);
    }
    void TearDown() override
    {
        // The default success window is put back so the hook does not reach the next test.
        TFrmCompanyRegister::SetSuccessWindow({});
        GatewayTest::TearDown();
    }

    // Fills every entry validly and chooses the three pictures; the districts open on 广东省 广州市
    // 天河区 unless told otherwise.
    void fill(TFrmCompanyRegister &form, bool withDistricts = true)
    {
        if (withDistricts) {
            // 东莞市 has no counties in these files. Later tests use it as a city without counties.
            writeDistricts(1, {{u"P44"_s, u"广东省"_s}});
            writeDistricts(2, {{u"C4401"_s, u"P44"_s, u"广州市"_s}, {u"C4419"_s, u"P44"_s, u"东莞市"_s}});
            writeDistricts(3, {{u"D440106"_s, u"C4401"_s, u"天河区"_s}});
            form.LoadDistricts(folder.path());
        }
        form.edtName->setText(u"广州市穗安汽车配件有限公司"_s);
        // The numbers are typed with key clicks rather than set, so that the boxes' keystroke
        // filtering applies to them.
        QTest::keyClicks(form.edtLicense, u"440106000123456"_s);
        QTest::keyClicks(form.edtNatinTax, u"440106123456789"_s);
        form.edtLinkMan->setText(u"陈丽"_s);
        QTest::keyClicks(form.edtAreaCode, u"020"_s);
        QTest::keyClicks(form.edtTelephone, u"38801234"_s);
        QTest::keyClicks(form.edtMobile, u"13800138000"_s);
        // Every file dialog answers with the same picture, and choosing a picture must succeed for
        // each of the three slots.
        fileDialogs.answerEvery([this](const FileDialogRequest &) { return picture; });
        for (int slot = 0; slot < 3; ++slot)
            ASSERT_TRUE(form.ChoosePicture(slot));
    }

    // Writes one district level in the format of the shipped files (key, parent key, name).
    void writeDistricts(int level, const QList<QStringList> &rows)
    {
        // Values go in by position. Level 1 rows are (key, name); deeper levels are (key,
        // parentid, name). A row with the wrong number of values fills the wrong fields.
        MemTable table;
        QList<MemField> fields{{u"DocEntry"_s, FieldType::Text, 36}};
        if (level > 1)
            fields.append({u"parentid"_s, FieldType::Text, 36});
        fields.append({u"Name"_s, FieldType::Text, 100});
        table.defineFields(fields);
        for (const QStringList &row : rows) {
            table.append();
            for (int f = 0; f < row.size(); ++f)
                table.setValue(f, row[f]);
            table.post();
        }
        // The file name for each level comes from uDistrictFiles, so LoadDistricts finds it in the
        // temporary folder.
        QFile file(QDir(folder.path()).filePath(uDistrictFiles::FileName(level)));
        // A failed ASSERT in this void helper returns from the helper only. The test itself goes
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        table.saveToDevice(&file);
    }

    // Both helpers pick from every recorded request those on one route.
    QList<FakeRequest> uploads() const { return server.requests(FakeRoute::call(u"Upload"_s)); }
    QList<FakeRequest> submissions() const { return server.requests(FakeRoute::call(u"SubmitText"_s)); }

    QTemporaryDir folder;
    QString picture;
    int successes = 0;
    ScriptedFileDialogs fileDialogs;
};

} // namespace

TEST(CompanyRegisterRules, EachCheckShowsItsLabel)
{
    // The unchanged baseline has to produce no refusal at all.
    EXPECT_TRUE(RegisterRules::Refusals(Valid()).isEmpty());
    const struct
    {
        std::function<void(RegisterRules::Entries &)> change;
        const char16_t *label;
    } cases[] = {
        {[](auto &e) { e.name = u" 穗安汽配 "_s; }, u"*企业法定名称不能少于5个字符"},
        {[](auto &e) { e.linkMan = u"陈"_s; }, u"*联系人不能少于2个字符"},
        {[](auto &e) { e.license = u"440106000123"_s; }, u"*营业执照号码不能少于13个字符"},
        {[](auto &e) { e.licenseImg = false; }, u"*请选择营业执照图片"},
        {[](auto &e) { e.natinTax = u"4401061234"_s; }, u"*国税税务登记证号不能少于13个字符"},
        {[](auto &e) { e.areaCode.clear(); }, u"*请填写区号或电话号码，号码不能少于7位"},
        {[](auto &e) { e.telephone = u"388012"_s; }, u"*请填写区号或电话号码，号码不能少于7位"},
        {[](auto &e) { e.natinTaxImg = false; }, u"*请选择国税税务登记证图片"},
        {[](auto &e) { e.mobile = u"1380013800"_s; }, u"*请填写11位手机号码"},
        {[](auto &e) { e.mobile = u"16800138000"_s; }, u"*无效的手机号码"},
        {[](auto &e) { e.companyImg = false; }, u"*请选择企业店面图片"},
        {[](auto &e) {
             // Source 3 is the "other" source, which needs an explanation. Text made only of
             // spaces counts as no explanation.
             e.source = 3;
             e.othSourc = u"  "_s;
         },
         u"*请填写其他来源说明"},
    };
    // Each case starts again from Valid(), and the list must equal a single label. This proves
    // that one bad field gives exactly one refusal. Clearing the area code and shortening the
    // telephone to 6 digits share the same label.
    for (const auto &c : cases) {
        RegisterRules::Entries e = Valid();
        c.change(e);
        EXPECT_EQ(RegisterRules::Refusals(e), QStringList{QString::fromUtf16(c.label)});
    }
}

// The districts sent need every level whose list offers entries: a province always, a city when the
// province has cities, a county when the city has counties (a city without counties goes out without).
TEST(CompanyRegisterRules, EveryDistrictLevelThatOffersEntriesMustBeChosen)
{
    const QString choose = u"请选择所在地！"_s;
    const struct
    {
        const char *name;
        QString province, city, county;
        // In the cases, a false first value stands for files that could not be read, and a zero
        // count stands for a list that offers no entries at that level.
        RegisterRules::DistrictChoice choice;
        QString problem;
    } cases[] = {
        {"all three", u"p"_s, u"c"_s, u"x"_s, {true, 2, 3}, {}},
        {"no province", {}, u"c"_s, u"x"_s, {true, 2, 3}, choose},
        {"no city", u"p"_s, {}, u"x"_s, {true, 2, 3}, choose},
        {"no county", u"p"_s, u"c"_s, {}, {true, 2, 3}, choose},
        {"a city without counties", u"p"_s, u"c"_s, {}, {true, 2, 0}, {}},
        {"a province without cities", u"p"_s, {}, {}, {true, 0, 0}, {}},
        {"unreadable districts", u"p"_s, u"c"_s, u"x"_s, {false, 2, 3}, RegisterRules::DistrictsUnreadableText()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRules::Entries e = Valid();
        e.district2 = c.province;
        e.district3 = c.city;
        e.district4 = c.county;
        // An empty string means the districts are acceptable.
        EXPECT_EQ(RegisterRules::DistrictProblem(e, c.choice), c.problem);
    }
}

TEST_F(CompanyRegisterTest, AnEmptyFormShowsEveryLabelAndSendsNothing)
{
    TFrmCompanyRegister form;
    // Submit fails before any request leaves, because every check refuses.
    EXPECT_FALSE(form.Submit());
    EXPECT_EQ(form.ShownRefusals().size(), 9); // all but the other source
    EXPECT_TRUE(form.ShownRefusals().contains(u"*请填写11位手机号码"_s));
    EXPECT_TRUE(server.requests().isEmpty());
    // A contact name of six characters cannot be typed.
    form.edtLinkMan->insert(u"欧阳明月清风"_s);
    EXPECT_EQ(form.edtLinkMan->text().size(), 5);
    // Digits only in the telephone; Enter moves on like Tab and submits nothing.
    form.show();
    // The form is shown and focused so that the key clicks and Enter reach the telephone box as
    // they would for a user.
    form.edtTelephone->setFocus();
    // The dash and the letter are dropped, which turns "3880-12a34" into "38801234".
    QTest::keyClicks(form.edtTelephone, u"3880-12a34"_s);
    EXPECT_EQ(form.edtTelephone->text(), u"38801234"_s);
    QTest::keyClick(form.edtTelephone, Qt::Key_Return);
    // Focus has to leave the telephone box, while the request list stays empty.
    EXPECT_NE(QApplication::focusWidget(), form.edtTelephone);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The refusals show beside the boxes without moving them: every row's boxes end at one edge before
// and after a submission that fails every check, and each refusal is drawn whole.
TEST_F(CompanyRegisterTest, RefusalsLeaveTheBoxesAsTheyWere)
{
    TFrmCompanyRegister form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Child widgets are collected once. `geometries` maps each edit, list and button to its
    // rectangle in form coordinates, so boxes in nested layouts are compared on one footing.
    const QList<QWidget *> widgets = form.findChildren<QWidget *>();
    const auto geometries = [&] {
        QHash<QWidget *, QRect> placed;
        for (QWidget *box : widgets) {
            if (qobject_cast<QLineEdit *>(box) || qobject_cast<QComboBox *>(box) || qobject_cast<QPushButton *>(box))
                placed.insert(box, QRect(box->mapTo(&form, QPoint()), box->size()));
        }
        return placed;
    };
    // The last box of each row.
    const QList<QWidget *> rowEnds{form.edtName,        form.edtLicense,     form.btnPictures[0], form.edtNatinTax,
                                   form.btnPictures[1], form.edtLinkMan,     form.cbbDistrict4,   form.edtExtsNum,
                                   form.edtMobile,      form.btnPictures[2], form.edtOthSourc};
    const auto raggedEnds = [&] {
        QStringList ragged;
        // The right edge of the name box is the reference. Every other row end has to stop at the
        // same x.
        const int edge = rowEnds.first()->mapTo(&form, QPoint(rowEnds.first()->width(), 0)).x();
        for (QWidget *end : rowEnds) {
            const int right = end->mapTo(&form, QPoint(end->width(), 0)).x();
            if (right != edge)
                ragged << end->objectName() + u" ends at %1, not %2"_s.arg(right).arg(edge);
        }
        return ragged;
    };
    // Pending layout requests are flushed so the measurements reflect the current layout, both
    // before and after the refusal labels appear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(raggedEnds().isEmpty()) << raggedEnds().join(u'\n').toStdString();
    const QHash<QWidget *, QRect> before = geometries();

    EXPECT_FALSE(form.Submit());
    ASSERT_EQ(form.ShownRefusals().size(), 9);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QHash<QWidget *, QRect> after = geometries();
    // Any box whose rectangle changed is reported by its object name.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key()->objectName().toStdString() << " moved";
    EXPECT_TRUE(raggedEnds().isEmpty()) << raggedEnds().join(u'\n').toStdString();
    // `cut` lists any text on the form that is drawn cut off.
    const QStringList cut = DrawnText::cutTexts(&form, u"企业帐号注册"_s);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(CompanyRegisterTest, PicturesAreCheckedOnTheirContentAndUpToTwoMegabytes)
{
    const QDir dir(folder.path());
    // 2097152 bytes, exactly 2 × 1024 × 1024, is accepted. One byte more is refused.
    EXPECT_TRUE(RegisterRules::PictureProblem(WritePicture(dir, u"edge.jpg"_s, 2097152)).isEmpty());
    EXPECT_EQ(RegisterRules::PictureProblem(WritePicture(dir, u"over.jpg"_s, 2097153)),
              u"图片大小超过2MB，请重新选择图片！"_s);
    // A PNG saved under a .jpg name is refused, so the check reads the content and not the
    // extension.
    EXPECT_EQ(RegisterRules::PictureProblem(WritePicture(dir, u"shot.jpg"_s, 3000, "PNG")),
              u"选择的图片不是JPG的格式，请重新选择图片！"_s);

    // A picture that grew after it was chosen is refused before anything is uploaded.
    TFrmCompanyRegister form;
    fill(form);
    // The chosen file is rewritten to 2097153 bytes after it was picked. Submit checks the file
    // again and refuses before the first upload.
    WritePicture(dir, u"licence.jpg"_s, 2097153);
    EXPECT_FALSE(form.Submit());
    EXPECT_EQ(boxes.texts(), QStringList{u"图片大小超过2MB，请重新选择图片！"_s});
    EXPECT_TRUE(uploads().isEmpty());
}

TEST_F(CompanyRegisterTest, UploadsThreePicturesThenSubmitsTheTextWithoutASession)
{
    // With an empty session key, both the uploads and the text must go out without a session.
    gateway->SetSessionKey(QString());
    TFrmCompanyRegister form;
    fill(form);
    // List index 1 is sent as Source=2, and index 2 later as Source=3.
    form.cbbSource->setCurrentIndex(1);
    ASSERT_TRUE(form.Submit());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(uploads().size(), 3);
    QStringList titles;
    for (const FakeRequest &upload : uploads()) {
        titles.append(upload.text(u"Title"));
        // Every upload carries the same KindID and the PostContent "PIC".
        EXPECT_EQ(upload.text(u"KindID"), u"199CBDAA-307B-465F-88B2-EA113B0AAC2C"_s);
        EXPECT_TRUE(upload.sessionKey.isEmpty());
        EXPECT_EQ(upload.text(u"PostContent"), u"PIC"_s);
    }
    // The uploads go out in a fixed order: the business licence, then the tax certificate, then
    // the shop front.
    EXPECT_EQ(titles, (QStringList{u"营业执照图片"_s, u"国税税务登记证图片"_s, u"企业店面图片"_s}));
    ASSERT_EQ(submissions().size(), 1);
    const FakeRequest submitted = submissions().first();
    EXPECT_EQ(submitted.text(u"Name"), u"企业注册提交"_s);
    EXPECT_EQ(submitted.text(u"TypeID"), u"D13FD4D1-2221-4AC4-A6E4-CA1B31949044"_s);
    // PostData holds CRLF-separated key=value lines. Only the part before the first '=' is
    // compared, so the field order is checked exactly.
    const QStringList lines = submitted.text(u"PostData").split(u"\r\n"_s, Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString &line : lines)
        keys.append(line.section(u'=', 0, 0));
    EXPECT_EQ(keys, (QStringList{u"Name"_s, u"LinkMan"_s, u"District2"_s, u"District3"_s, u"District4"_s, u"AreaCode"_s,
                                 u"Telephone"_s, u"ExtsNum"_s, u"Mobile"_s, u"Source"_s, u"OthSourc"_s, u"CorpKind"_s,
                                 u"NatinTax"_s, u"LandTax"_s, u"FromSource"_s, u"License"_s, u"LicenseImg"_s,
                                 u"NatinTaxImg"_s, u"CompanyImg"_s}));
    EXPECT_TRUE(lines.contains(u"Source=2"_s));
    // The image lines carry the FileIDs the fake upload returned, each matched to its own title.
    EXPECT_TRUE(lines.contains(u"LicenseImg=F-营业执照图片"_s));
    EXPECT_TRUE(lines.contains(u"CompanyImg=F-企业店面图片"_s));
}

TEST(CompanyRegisterRules, ALineBreakPastedIntoABoxAddsNoLine)
{
    RegisterRules::Entries e = Valid();
    e.name = u"广州市穗安汽车配件有限公司\r\nCorpKind=2"_s;
    e.othSourc = u"展会\nFromSource=9"_s;
    const QStringList lines = RegisterRules::ApplicationText(e, u"L"_s, u"N"_s, u"C"_s).split(u"\r\n"_s);
    EXPECT_EQ(lines.size(), 20); // 19 lines, each ended
    // A pasted CRLF becomes a single \v inside the value, so "CorpKind=2" stays part of the name
    // instead of starting a line of its own.
    EXPECT_EQ(lines.first(), u"Name=广州市穗安汽车配件有限公司\vCorpKind=2"_s);
    EXPECT_FALSE(lines.contains(u"CorpKind=2"_s));
    EXPECT_FALSE(lines.contains(u"FromSource=9"_s));
    // The application's own CorpKind=1 line survives, and no injected line is added.
    EXPECT_TRUE(lines.contains(u"CorpKind=1"_s));
}

// The success window the user sees: captioned with the program's title, and it can be closed
// without opening the web site.
TEST_F(CompanyRegisterTest, TheSuccessWindowHasTheProgramsTitleAndABoxToCloseIt)
{
    // The real success window is restored so that `modals` sees it open.
    TFrmCompanyRegister::SetSuccessWindow({});
    TFrmCompanyRegister form;
    fill(form);
    QString title;
    // The handler records the window title and looks for a visible "关闭" button. If there is none,
    // it rejects the window so the test does not hang on the modal.
    modals.queue([&title](QDialog &window) {
        title = window.windowTitle();
        QPushButton *close = nullptr;
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->text() == u"关闭"_s)
                close = button;
        }
        EXPECT_TRUE(close && close->isVisible()) << "no button closes the window";
        if (!close || !close->isVisible()) {
            window.reject();
            return;
        }
        // Clicking the close button has to hide the window.
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
    ASSERT_TRUE(form.Submit());
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(title, u"Tollan系统 - 供应商端"_s);
}

TEST_F(CompanyRegisterTest, ARefusalOrAFailedFirstUploadKeepsEverything)
{
    TFrmCompanyRegister form;
    fill(form);
    // The queued refusal answers only the next upload. The licence upload fails, so no further
    // upload and no text is sent.
    server.queueReply(FakeRoute::call(u"Upload"_s), FakeReplies::refusal(u"文件服务繁忙"_s));
    EXPECT_FALSE(form.Submit());
    EXPECT_EQ(boxes.texts(), QStringList{u"营业执照图片上传失败！\n文件服务繁忙"_s});
    EXPECT_EQ(uploads().size(), 1);
    EXPECT_TRUE(submissions().isEmpty());

    boxes.clear();
    // On the second attempt all three uploads succeed (1 + 3 = 4 in total), then the text is
    // refused. Two boxes show: the server's message, then the general retry message.
    server.queueReply(FakeRoute::call(u"SubmitText"_s), FakeReplies::refusal(u"该营业执照号码已注册"_s));
    EXPECT_FALSE(form.Submit());
    EXPECT_EQ(boxes.texts(), (QStringList{u"该营业执照号码已注册"_s, u"提交失败！请稍后再尝试提交。"_s}));
    EXPECT_EQ(uploads().size(), 4); // each attempt uploads the pictures again
    EXPECT_EQ(successes, 0);
    // After a refusal the entries stay as typed and the submit button is enabled again.
    EXPECT_EQ(form.edtLicense->text(), u"440106000123456"_s);
    EXPECT_TRUE(form.btnSubmit->isEnabled());
}

TEST_F(CompanyRegisterTest, TheSourceChoiceSurvivesAMessageBox)
{
    TFrmCompanyRegister form;
    form.show();
    fill(form);
    // Index 2 is "其他", which is sent as Source=3 together with its explanation.
    form.cbbSource->setCurrentIndex(2);
    form.edtOthSourc->setText(u"展会"_s);
    server.queueReply(FakeRoute::call(u"SubmitText"_s), FakeReplies::refusal(u"忙"_s));
    EXPECT_FALSE(form.Submit());
    // Reactivating the window and processing events stands in for coming back from the message
    // box. The source choice must not be reset by that.
    form.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(form.cbbSource->currentText(), u"其他"_s);
    ASSERT_TRUE(form.Submit());
    const QStringList lines = submissions().last().text(u"PostData").split(u"\r\n"_s, Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(u"Source=3"_s));
    EXPECT_TRUE(lines.contains(u"OthSourc=展会"_s));
}

TEST_F(CompanyRegisterTest, AClickDuringTheUploadsStartsNothing)
{
    TFrmCompanyRegister form;
    fill(form);
    // The next upload reply is held until releaseHeld, which keeps the first Submit waiting.
    server.queueHold(FakeRoute::call(u"Upload"_s));
    bool second = true;
    // This runs from the event loop while the first Submit waits. It waits until the first upload
    // is recorded, checks that the button is disabled, tries a second Submit, then lets the held
    // reply go.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return uploads().size() == 1; }));
        EXPECT_FALSE(form.btnSubmit->isEnabled());
        second = form.Submit();
        server.releaseHeld();
    });
    ASSERT_TRUE(form.Submit());
    EXPECT_FALSE(second);
    // The second click added nothing: there are still three uploads and one text.
    EXPECT_EQ(uploads().size(), 3);
    EXPECT_EQ(submissions().size(), 1);
}

TEST_F(CompanyRegisterTest, DistrictListsOpenOnGuangzhouTianhe)
{
    // Provinces named in full, as the shipped tables name them.
    writeDistricts(1, {{u"P11"_s, u"北京市"_s}, {u"P44"_s, u"广东省"_s}});
    // Beijing's entries come first in every file, so opening on Guangzhou Tianhe does not come
    // from taking the first row.
    writeDistricts(2, {{u"C1101"_s, u"P11"_s, u"北京市"_s},
                       {u"C4403"_s, u"P44"_s, u"深圳市"_s},
                       {u"C4401"_s, u"P44"_s, u"广州市"_s}});
    writeDistricts(3, {{u"D440104"_s, u"C4401"_s, u"越秀区"_s},
                       {u"D440106"_s, u"C4401"_s, u"天河区"_s},
                       {u"D440304"_s, u"C4403"_s, u"福田区"_s},
                       {u"D110101"_s, u"C1101"_s, u"东城区"_s}});
    TFrmCompanyRegister form;
    // The lists open on 广东省, 广州市 and 天河区. The city list holds only the two cities whose parentid
    // is P44.
    form.LoadDistricts(folder.path());
    EXPECT_EQ(form.cbbDistrict2->currentText(), u"广东省"_s);
    EXPECT_EQ(form.cbbDistrict3->currentText(), u"广州市"_s);
    EXPECT_EQ(form.cbbDistrict4->currentText(), u"天河区"_s);
    EXPECT_EQ(form.cbbDistrict3->count(), 2);
    // The District accessors return keys, not the names shown.
    EXPECT_EQ(form.District2(), u"P44"_s);
    EXPECT_EQ(form.District3(), u"C4401"_s);
    EXPECT_EQ(form.District4(), u"D440106"_s);
    // Choosing 北京市 fills the lower lists again, down to Beijing's first county, 东城区 (D110101).
    form.cbbDistrict2->setCurrentIndex(0);
    EXPECT_EQ(form.cbbDistrict4->currentText(), u"东城区"_s);
    EXPECT_EQ(form.District4(), u"D110101"_s);
}

// District files that cannot be read are said once and leave nothing to choose; a submission
// then sends nothing rather than an application without its districts. A city without counties
// still goes out, with no county (not the county of the city chosen before).
TEST_F(CompanyRegisterTest, UnreadableDistrictFilesSubmitNothingAndACityWithoutCountiesGoesOut)
{
    // Each case first loads good files through fill, then spoils one file and reads the folder
    // again.
    QDir dir(folder.path());
    const struct
    {
        const char *what;
        std::function<void()> spoil;
    } cases[] = {{"county file missing", [&] { dir.remove(uDistrictFiles::FileName(3)); }},
                 {"city file garbled",
                  [&] {
                      // The file is truncated and filled with plain text, so it no longer reads as
                      // a table.
                      QFile file(dir.filePath(uDistrictFiles::FileName(2)));
                      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                      file.write("not a table");
                  }},
                 {"cities without their province", [&] {
                      // A city table saved without its parentid column, so the cities cannot be
                      // tied to a province.
                      MemTable cities;
                      cities.defineFields({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 100}});
                      cities.append();
                      cities.setValue(u"DocEntry", u"C4401"_s);
                      cities.setValue(u"Name", u"广州市"_s);
                      cities.post();
                      QFile file(dir.filePath(uDistrictFiles::FileName(2)));
                      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                      cities.saveToDevice(&file);
                  }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFrmCompanyRegister form;
        form.show();
        fill(form); // the good files first, then spoiled and read again
        c.spoil();
        boxes.clear();
        form.LoadDistricts(folder.path());
        // Exactly one message box is shown for each unreadable load.
        EXPECT_EQ(boxes.texts(), QStringList{RegisterRules::DistrictsUnreadableText()});
        // All three lists are left empty and disabled, so there is nothing to choose.
        for (const QComboBox *list : {form.cbbDistrict2, form.cbbDistrict3, form.cbbDistrict4}) {
            EXPECT_EQ(list->count(), 0);
            EXPECT_FALSE(list->isEnabled());
        }
        boxes.clear();
        // A click on submit shows the same message again and sends no upload and no text.
        QTest::mouseClick(form.btnSubmit, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{RegisterRules::DistrictsUnreadableText()});
        EXPECT_TRUE(uploads().isEmpty());
        EXPECT_TRUE(submissions().isEmpty());
        EXPECT_EQ(successes, 0);
    }

    // A fresh form with good files, for the case of a city without counties.
    TFrmCompanyRegister form;
    form.show();
    fill(form);
    boxes.clear();
    form.cbbDistrict3->setFocus();
    // Down moves from 广州市 to 东莞市, the next city under P44, whose county list is empty.
    QTest::keyClick(form.cbbDistrict3, Qt::Key_Down);
    ASSERT_EQ(form.cbbDistrict3->currentText(), u"东莞市"_s);
    EXPECT_EQ(form.cbbDistrict4->count(), 0);
    QTest::mouseClick(form.btnSubmit, Qt::LeftButton);
    EXPECT_EQ(successes, 1) << boxes.texts().join(u'|').toStdString();
    ASSERT_EQ(submissions().size(), 1);
    const QStringList lines = submissions().first().text(u"PostData").split(u"\r\n"_s, Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(u"District2=P44"_s));
    EXPECT_TRUE(lines.contains(u"District3=C4419"_s));
    // District4 goes out empty, not carrying 天河区's key from the city chosen before.
    EXPECT_TRUE(lines.contains(u"District4="_s));
}

TEST_F(CompanyRegisterTest, ACityNameSharedByProvincesGivesTheChosenProvincesKeys)
{
    // Names that several provinces share in the shipped district data.
    writeDistricts(1, {{u"11"_s, u"北京市"_s},
                       {u"12"_s, u"天津市"_s},
                       {u"31"_s, u"上海市"_s},
                       {u"41"_s, u"河南省"_s},
                       {u"42"_s, u"湖北省"_s},
                       {u"46"_s, u"海南省"_s},
                       {u"50"_s, u"重庆市"_s}});
    // 市辖区 appears under four provinces and 省直辖县级行政区划 under three, so a city cannot be found by its
    // name alone.
    writeDistricts(2, {{u"1101"_s, u"11"_s, u"市辖区"_s},
                       {u"1201"_s, u"12"_s, u"市辖区"_s},
                       {u"3101"_s, u"31"_s, u"市辖区"_s},
                       {u"4101"_s, u"41"_s, u"郑州市"_s},
                       {u"4190"_s, u"41"_s, u"省直辖县级行政区划"_s},
                       {u"4201"_s, u"42"_s, u"武汉市"_s},
                       {u"4290"_s, u"42"_s, u"省直辖县级行政区划"_s},
                       {u"4601"_s, u"46"_s, u"海口市"_s},
                       {u"4690"_s, u"46"_s, u"省直辖县级行政区划"_s},
                       {u"5001"_s, u"50"_s, u"市辖区"_s}});
    writeDistricts(3, {{u"110101"_s, u"1101"_s, u"东城区"_s},
                       {u"120101"_s, u"1201"_s, u"和平区"_s},
                       {u"310101"_s, u"3101"_s, u"黄浦区"_s},
                       {u"410102"_s, u"4101"_s, u"中原区"_s},
                       {u"419001"_s, u"4190"_s, u"济源市"_s},
                       {u"420102"_s, u"4201"_s, u"江岸区"_s},
                       {u"429004"_s, u"4290"_s, u"仙桃市"_s},
                       {u"460105"_s, u"4601"_s, u"秀英区"_s},
                       {u"469001"_s, u"4690"_s, u"五指山市"_s},
                       {u"500101"_s, u"5001"_s, u"万州区"_s}});
    TFrmCompanyRegister form;
    form.LoadDistricts(folder.path());
    const struct
    {
        const char16_t *province, *city, *cityKey, *county, *countyKey;
    } cases[] = {
        {u"天津市", u"市辖区", u"1201", u"和平区", u"120101"},
        {u"上海市", u"市辖区", u"3101", u"黄浦区", u"310101"},
        {u"重庆市", u"市辖区", u"5001", u"万州区", u"500101"},
        {u"北京市", u"市辖区", u"1101", u"东城区", u"110101"},
        {u"湖北省", u"省直辖县级行政区划", u"4290", u"仙桃市", u"429004"},
        {u"海南省", u"省直辖县级行政区划", u"4690", u"五指山市", u"469001"},
        {u"河南省", u"省直辖县级行政区划", u"4190", u"济源市", u"419001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.province).toStdString());
        // The province is chosen by name and then the city by name. The keys must come from the
        // chosen province: 天津市 with 市辖区 gives 1201, not 1101.
        form.cbbDistrict2->setCurrentIndex(form.cbbDistrict2->findText(QString::fromUtf16(c.province)));
        form.cbbDistrict3->setCurrentIndex(form.cbbDistrict3->findText(QString::fromUtf16(c.city)));
        EXPECT_EQ(form.District3(), QString::fromUtf16(c.cityKey));
        EXPECT_EQ(form.cbbDistrict4->currentText(), QString::fromUtf16(c.county));
        // Each shared city lists exactly one county, the one belonging to its province.
        EXPECT_EQ(form.cbbDistrict4->count(), 1);
        EXPECT_EQ(form.District4(), QString::fromUtf16(c.countyKey));
    }
}

TEST_F(CompanyRegisterTest, TheDemoServerTakesARegistrationBeforeAnyLogIn)
{
    // The fixture's fake handlers are dropped and the demo platform answers instead, with no
    // log-in beforehand.
    server.clearScript();
    DemoPlatform::install(server);
    // The success hook is set again so that `successes` counts this submission.
    TFrmCompanyRegister::SetSuccessWindow([this](QWidget *) { ++successes; });
    TFrmCompanyRegister form;
    fill(form);
    // If Submit fails, the message box texts are printed with the failure.
    ASSERT_TRUE(form.Submit()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(uploads().size(), 3);
}
