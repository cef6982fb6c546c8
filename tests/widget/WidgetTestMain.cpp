// Runs the widget tests on Qt's offscreen platform with one application object for the
// whole run. No real message box may ever block: a box that a test does not expect fails
// that test and is answered with Cancel. Write journals go to a state folder of the run's
// own, never the user's. The tests share one process, so what a test leaves in the
// platform is put back after it.

#include "vcl/Application.h"
#include "vcl/Dialogs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The pointer belongs to the platform and outlives a test; left over a spot where the next
// test opens a window, it would hover there. Each test finds it where the run began.
class PointerBackAfterEachTest : public testing::EmptyTestEventListener {
public:
    explicit PointerBackAfterEachTest(QPoint start)
        : FStart(start) {}

private:
    void OnTestEnd(const testing::TestInfo &) override {
        QCursor::setPos(FStart);
        QCoreApplication::processEvents();
    }
    QPoint FStart;
};
} // namespace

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
    testing::UnitTest::GetInstance()->listeners().Append(
        new PointerBackAfterEachTest(QCursor::pos()));
    return RUN_ALL_TESTS();
}
