// Runs the widget tests on Qt's offscreen platform with one application object for the
// whole run. No real message box may ever block: a box that a test does not expect fails
// that test and is answered with Cancel.

#include "Application.h"
#include "Dialogs.h"

#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    SetMessageBoxResponder([](const MessageBoxRecord &box) {
        ADD_FAILURE() << "unexpected message box \"" << box.Caption.toStdString()
                      << "\": " << box.Text.toStdString();
        return IDCANCEL;
    });
    return RUN_ALL_TESTS();
}
