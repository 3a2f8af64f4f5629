/*
 * Checks the input-method lookup against a fake service put in place of the system's one. Names
 * are compared without regard to case or surrounding blanks and must match whole. Each test
 * installs the fake with setService and removes it again with nullptr.
 */
#include "platform/system/InputMethods.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns a fixed list and records activations instead of touching the system.
class ListedInputMethods : public InputMethodService
{
public:
    QStringList names;
    QStringList activated;
    QStringList installedInputMethods() const override { return names; }
    bool activate(const QString &name) override
    {
        activated << name;
        return true;
    }
};

} // namespace

TEST(InputMethodsTest, MembershipIgnoresCaseAndSurroundingBlanks)
{
    ListedInputMethods listed;
    listed.names = {u"pinyin"_s, u"Rime"_s};
    InputMethods::setService(&listed);

    struct Case
    {
        QString name;
        bool installed;
    };
    // A prefix of a listed name, such as pin, is not a match.
    const Case cases[] = {
        {u"pinyin"_s, true}, {u"PinYin"_s, true}, {u"  rime "_s, true}, {u"wubi"_s, false},
        {u""_s, false},      {u"   "_s, false},   {u"pin"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InputMethods::isInstalled(c.name), c.installed) << c.name.toStdString();

    InputMethods::setService(nullptr);
    EXPECT_NE(&InputMethods::service(), &listed) << "nullptr restores the system's service";
}

TEST(InputMethodsTest, AnEmptyNameIsNeverInstalledEvenWhenListed)
{
    // A listing with a blank line must not make "no preference" look like an installed method.
    ListedInputMethods listed;
    listed.names = {u""_s, u"pinyin"_s};
    InputMethods::setService(&listed);
    EXPECT_FALSE(InputMethods::isInstalled(u""_s));
    InputMethods::setService(nullptr);
}
