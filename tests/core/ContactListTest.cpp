// The contact list of the right-hand panel: filled by the messaging client, coloured by presence,
// conversations on double click, search and next hit.

#include "MainWindowFixture.h"

#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvImage.h"
#include "controls/TqvPanelGrid.h"
#include "platform/ui/SlidePanel.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace MainWindowTesting;

namespace {

const QString OwnCorp = u"3C1F4B9E-7A52-4E0D-9B3A-2F6C8D1E5A70"_s;
const QString OtherCorp = u"6D2A9C41-1E8B-4F7A-B3C5-0A9E8D7C6B51"_s;

// Lists two groups: colleagues (two people, one on line) and conversations (two of them).
class ContactsFacade : public RecordingMessagingFacade
{
public:
    bool OpenUserData(MemTable &users, MemTable &groups, const QString &DataAction) override
    {
        RecordingMessagingFacade::OpenUserData(users, groups, DataAction);
        // A failed read leaves both tables as they were.
        if (!filled)
            return false;
        groups.defineFields({MemField{u"CorpID"_s, FieldType::Text, 36}, MemField{u"Name"_s, FieldType::Text, 50}});
        groups.appendRecord({u"G1"_s, u"销售部"_s});
        groups.appendRecord({u"G2"_s, u"会话"_s});
        QList<MemField> fields;
        for (const QString &name : {u"DepID"_s, u"USERTYPE"_s, u"state"_s, u"USERGUID"_s, u"SHOWNAME"_s, u"Name"_s,
                                    u"ChatGUID"_s, u"CropGUID"_s, u"lever"_s, u"Chattype"_s, u"ChatCropGUID"_s})
            fields.append(MemField{name, FieldType::Text, 50});
        users.defineFields(fields);
        users.appendRecord({u"G1"_s, u"1"_s, u"1"_s, u"U-WANG"_s, u"芳芳"_s, u"王芳"_s});
        users.appendRecord({u"G1"_s, u"1"_s, u"0"_s, u"U-LI"_s, sameName ? u"李强"_s : u"阿强"_s, u"李强"_s});
        users.appendRecord({u"G2"_s,
                            u"2"_s,
                            u"0"_s,
                            {},
                            u"询价沟通"_s,
                            u"王记汽修询价"_s,
                            u"C-1"_s,
                            OtherCorp,
                            u"11"_s,
                            u"2"_s,
                            OtherCorp});
        users.appendRecord(
            {u"G2"_s, u"2"_s, u"0"_s, {}, u"内部群"_s, u"公司群"_s, u"C-2"_s, OwnCorp, u"2"_s, u"1"_s, OwnCorp});
        for (int i = 1; i <= colleagues; ++i)
            users.appendRecord({u"G1"_s, u"1"_s, u"0"_s, QString(u"U-"_s + QString::number(i)), QString(),
                                QString(u"同事"_s + QString::number(i))});
        return true;
    }
    int colleagues = 0; // more off-line colleagues after the two above
    bool filled = true;
    bool sameName = false; // 李强's shown name is his name
};

class ContactList : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Messaging::setClient(&contacts);
        openWindow();
        window->runCommand(u"内部沟通"_s);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        Messaging::setClient(nullptr);
    }

    QList<TqvBand *> memberBands() const
    {
        QList<TqvBand *> members;
        for (TqvBand *band : window->grdContacts->createdBands()) {
            if (band->CountUserData1 == u"3"_s)
                members.append(band);
        }
        return members;
    }

    // Types into the search box as a user would: the text, then the key release.
    void type(const QString &text)
    {
        window->edtSearchContact->insert(text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window->edtSearchContact, &release);
    }

    ContactsFacade contacts;
};

TEST_F(ContactList, TheMessagingClientFillsTheListOnOpening)
{
    EXPECT_TRUE(window->slidePanel->isOpen());
    EXPECT_EQ(contacts.calls, QStringList{u"OpenUserData|1"_s});
    EXPECT_TRUE(window->grdContacts->isVisible());
    const QList<TqvBand *> members = memberBands();
    ASSERT_EQ(members.size(), 4);

    const struct
    {
        QString data[6];
        BgrColor colour;
    } expected[] = {
        {{u"1"_s, u"U-WANG"_s, u"芳芳"_s, OwnCorp, QString(), u"1"_s}, 65535},
        {{u"0"_s, u"U-LI"_s, u"阿强"_s, OwnCorp, QString(), u"1"_s}, 8421504},
        {{u"C-1"_s, OtherCorp, u"11"_s, u"2"_s, OtherCorp, u"2"_s}, 8421504},
        {{u"C-2"_s, OwnCorp, u"2"_s, u"1"_s, OwnCorp, u"2"_s}, 8421504},
    };
    for (int i = 0; i < 4; ++i) {
        TqvBand *band = members.at(i);
        const QStringList data{band->UserData1, band->UserData2, band->UserData3,
                               band->UserData4, band->UserData5, band->UserData6};
        EXPECT_EQ(data, QList<QString>(std::begin(expected[i].data), std::end(expected[i].data)))
            << i << ": " << data.join(u'|').toStdString();
        EXPECT_EQ(band->GradientStartColor, expected[i].colour) << i;
        ASSERT_NE(band->FristImage, nullptr);
        EXPECT_FALSE(band->FristImage->Picture().isNull());
        EXPECT_TRUE(band->FristImage->Transparent());
    }
    // On line and off line look different.
    EXPECT_NE(members.at(0)->FristImage->Picture(), members.at(1)->FristImage->Picture());
}

// The panel's handle opens it as "内部沟通" does: the list is read on every opening, not on closing.
TEST_F(ContactList, OpeningThePanelByItsHandleReadsTheList)
{
    QWidget *handle = window->slidePanel->handle();
    contacts.calls.clear();
    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_FALSE(window->slidePanel->isOpen());
    EXPECT_TRUE(contacts.calls.isEmpty()) << "closing reads nothing";
    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_TRUE(window->slidePanel->isOpen());
    EXPECT_EQ(contacts.calls, QStringList{u"OpenUserData|1"_s});
    EXPECT_TRUE(window->grdContacts->isVisible());
    EXPECT_EQ(memberBands().size(), 4);
}

TEST_F(ContactList, DoubleClicksOpenConversations)
{
    const QList<TqvBand *> members = memberBands();
    ASSERT_EQ(members.size(), 4);
    contacts.calls.clear();

    window->ContactDoubleClicked(members.at(0)); // a person: a new conversation
    ASSERT_EQ(contacts.calls.size(), 1);
    const QStringList person = contacts.calls.first().split(u'|');
    ASSERT_EQ(person.size(), 9);
    EXPECT_EQ(person.at(1).size(), 36); // a new GUID
    EXPECT_EQ(person.mid(2), (QStringList{OwnCorp, u"U-WANG"_s, QString(), u"1"_s, u"0"_s, QString(), QString()}));

    contacts.calls.clear();
    window->ContactDoubleClicked(members.at(2)); // a customer's conversation
    EXPECT_EQ(contacts.calls, QStringList{u"Chat|C-1|%1|||11|2|%1|"_s.arg(OtherCorp)});

    contacts.calls.clear();
    window->ContactDoubleClicked(members.at(3)); // the own company's kind-2 conversation: nothing
    EXPECT_TRUE(contacts.calls.isEmpty());

    // A real double click on the band's picture reaches the same handler.
    QTest::mouseDClick(members.at(1)->FristImage, Qt::LeftButton);
    ASSERT_EQ(contacts.calls.size(), 1);
    EXPECT_TRUE(contacts.calls.first().contains(u"|U-LI||1|0||"_s)) << contacts.calls.first().toStdString();
}

TEST_F(ContactList, SearchMarksTheFirstHitAndNextMovesOn)
{
    type(u"王"_s);
    QList<TqvDBLable *> marked = window->grdContacts->markedLabels();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first()->Caption(), u"王芳"_s);

    window->btnNextContact->click();
    marked = window->grdContacts->markedLabels();
    ASSERT_FALSE(marked.isEmpty());
    EXPECT_EQ(marked.last()->Caption(), u"王记汽修询价"_s);

    // Typing again starts over.
    window->edtSearchContact->clear();
    type(u"李"_s);
    marked = window->grdContacts->markedLabels();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first()->Caption(), u"李强"_s);

    window->edtSearchContact->clear();
    window->btnNextContact->click();
    EXPECT_EQ(boxes.texts(), QStringList{u"请先输入搜索关键字再进行操作。"_s});
}

// A label the user can see whole: not cut by the list's edge.
bool seenWhole(const QWidget *label)
{
    return label->isVisible() && label->visibleRegion() == QRegion(label->rect());
}

TEST_F(ContactList, ALongListScrollsAndASearchHitComesIntoView)
{
    contacts.colleagues = 30;
    window->showNormal();
    window->resize(window->width(), 520);
    window->runCommand(u"内部沟通"_s);
    const QList<TqvBand *> members = memberBands();
    ASSERT_EQ(members.size(), 34);
    TqvDBLable *last = nullptr;
    for (TqvDBLable *label : window->grdContacts->findChildren<TqvDBLable *>())
        if (label->Caption() == u"同事30"_s)
            last = label;
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(seenWhole(last)) << "the list is taller than the panel";

    // The wheel over a band reaches the viewport of the scrolling area around it (where Qt hands an
    // unhandled wheel on to), which scrolls the list.
    TqvBand *first = members.first();
    QAbstractScrollArea *area = nullptr;
    for (QWidget *w = first->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    ASSERT_NE(area, nullptr) << "the list sits in a scrolling area";
    const int before = first->mapTo(window, QPoint()).y();
    const QPointF at = first->mapTo(area->viewport(), QPointF(10, 10));
    QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_LT(first->mapTo(window, QPoint()).y(), before);

    type(u"同事30"_s);
    ASSERT_EQ(window->grdContacts->markedLabels(), QList<TqvDBLable *>{last});
    EXPECT_TRUE(seenWhole(last));
}

TEST_F(ContactList, WithoutContactsTheListStaysHidden)
{
    contacts.filled = false;
    // A failed read keeps the list that was there.
    window->runCommand(u"内部沟通"_s);
    EXPECT_TRUE(window->grdContacts->isVisible());
    EXPECT_EQ(memberBands().size(), 4);

    window->kbmtblUserList->empty();
    window->runCommand(u"内部沟通"_s);
    EXPECT_FALSE(window->grdContacts->isVisible());
}

TEST_F(ContactList, EachNameOnceOnTheBandsOwnColourAcrossThePanel)
{
    contacts.sameName = true;
    window->runCommand(u"内部沟通"_s);
    const QList<TqvBand *> members = memberBands();
    ASSERT_EQ(members.size(), 4);
    const auto shown = [](TqvBand *band) {
        QStringList texts;
        for (TqvDBLable *label : band->findChildren<TqvDBLable *>(Qt::FindDirectChildrenOnly)) {
            if (label->isVisibleTo(band))
                texts << label->Caption();
        }
        return texts;
    };
    EXPECT_EQ(shown(members.at(0)), (QStringList{u"王芳"_s, u"芳芳"_s}));
    EXPECT_EQ(shown(members.at(1)), QStringList{u"李强"_s});
    const int panel = window->grdContacts->width();
    ASSERT_GT(panel, 250);
    for (TqvBand *band : members) {
        // Drawn on the band's yellow or grey, not on boxes of their own.
        for (TqvDBLable *label : band->findChildren<TqvDBLable *>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(label->Transparent()) << label->Caption().toStdString();
        // The band reaches across the panel (but for a scroll bar), not a fixed width.
        EXPECT_GE(band->x() + band->width(), panel - 30) << band->width();
        EXPECT_LE(band->x() + band->width(), panel);
    }
}

} // namespace
