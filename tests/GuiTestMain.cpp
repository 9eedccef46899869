#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need a QApplication; they run headless on the offscreen
// platform unless the environment asks for another one (also when CTest
// lists the tests at build time).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
