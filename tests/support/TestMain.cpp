// Runs every test of an executable inside one Qt application, as the host process would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "support/StatementLog.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Settings the windows remember (the folder of the last file saved) stay out of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    talix::test::RecordStatementsFromEnvironment();
    return RUN_ALL_TESTS();
}
