// Tests of widgets need a widget application; they run on the offscreen platform unless on screen.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifndef TIVARO_ON_SCREEN
    qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    // As the program sets them up.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // web views share the window's GL
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
#endif
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
