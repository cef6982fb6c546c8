// Runs the widget tests on Qt's offscreen platform with one application object for the
// whole run. No real message box may ever block: a box that a test does not expect fails
// that test and is answered with Cancel. Write journals go to a state folder of the run's
// own, never the user's.

#include "Application.h"
#include "Dialogs.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    SetMessageBoxResponder([](const MessageBoxRecord &box) {
        ADD_FAILURE() << "unexpected message box \"" << box.Caption.toStdString()
                      << "\": " << box.Text.toStdString();
        return IDCANCEL;
    });
    return RUN_ALL_TESTS();
}
