#pragma once
// The demo company's user logged in through the real gateway, and a temporary folder as the
// messaging cache (pictures and files of conversations land there).

#include "support/DemoLoginFixture.h"

#include "controls/qvPublic.h"

#include <QTemporaryDir>

class DemoLoginTest : public DemoLoginFixture
{
protected:
    void SetUp() override
    {
        DemoLoginFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(cache.isValid());
        qvPublic::SetCacheFolder(cache.path() + u'/');
    }

    QTemporaryDir cache;
};
