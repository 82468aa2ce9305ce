// GoogleTest entry point for tests that need a Qt application object. The
// platform defaults to "offscreen" so the tests run without a display; the
// process has a cache folder of its own.
#include "OwnCacheFolder.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const OwnCacheFolder cache;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
