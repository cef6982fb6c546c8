// Real message boxes, answered by the test from inside their own loop: the button that
// Enter presses, staying on top, no idle work while a box shows, and the keyboard focus
// back where it was afterwards.

#include "WidgetTestSupport.h"

#include "vcl/Edit.h"
#include "vcl/Form.h"
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Shows real boxes while it lives (the test main's responder fails any box).
class RealBoxes {
public:
    RealBoxes()
        : FPrevious(SetMessageBoxResponder({})) {}
    ~RealBoxes() { SetMessageBoxResponder(std::move(FPrevious)); }

private:
    MessageBoxResponder FPrevious;
};

// Runs `inside` with the box that is showing, once it shows; then presses Enter in it.
int ShowAndPressEnter(uint32_t flags, const std::function<void(QMessageBox &)> &inside = {}) {
    RealBoxes real;
    QTimer::singleShot(50, [inside] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box showing";
            return;
        }
        if (inside) inside(*box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    return ShowMessageBox(nullptr, QStringLiteral("Text"), QStringLiteral("Caption"), flags);
}

TEST(MessageBox, EnterPressesTheDefaultButtonTheFlagsName) {
    struct Case {
        const char *name;
        uint32_t flags;
        int answer;
    };
    const Case cases[] = {
        {"first by default", MB_RETRYCANCEL, IDRETRY},
        {"second", MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING, IDCANCEL},
        {"third", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {"second of three", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {"beyond the buttons falls back to the first", MB_OKCANCEL | MB_DEFBUTTON3, IDOK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowAndPressEnter(c.flags), c.answer);
    }
}

TEST(MessageBox, TopmostBoxStaysAboveThePopups) {
    bool onTop = false;
    ShowAndPressEnter(MB_OK | MB_TOPMOST, [&onTop](QMessageBox &box) {
        onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    EXPECT_TRUE(onTop);
    bool plainOnTop = true;
    ShowAndPressEnter(MB_OK, [&plainOnTop](QMessageBox &box) {
        plainOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    EXPECT_FALSE(plainOnTop);
}

// The setup supporter's deferred set-up runs at idle; inside a start-up warning it would
// put the help window over the box.
TEST(MessageBox, NoIdleWorkWhileABoxShows) {
    int idles = 0;
    Application->OnIdle = [&idles](TObject *, bool &) { ++idles; };
    int idlesWhileShowing = -1;
    ShowAndPressEnter(MB_OK, [&idles, &idlesWhileShowing](QMessageBox &) {
        // The box's loop has blocked and woken several times by now.
        const int before = idles;
        QTest::qWait(50);
        idlesWhileShowing = idles - before;
    });
    Application->OnIdle = nullptr;
    EXPECT_EQ(idlesWhileShowing, 0);
}

TEST(MessageBox, FocusGoesBackWhereItWas) {
    TForm form(nullptr);
    TEdit first(&form), second(&form);
    first.SetParent(&form);
    second.SetParent(&form);
    second.SetTop(40);
    form.Show();
    QApplication::setActiveWindow(form.Widget());
    second.SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), second.Widget());

    ShowAndPressEnter(MB_OK, [](QMessageBox &box) { box.activateWindow(); });
    // Activation goes through the window system, so it lands a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second.Widget(); }))
        << "focus on " << (QApplication::focusWidget() ? "another widget" : "nothing");
}

// Terminate outside Run (the main form closed before it, or in a test, which never runs
// it) has no loop to end; a quit request kept for the next loop would close the next box
// before it showed.
TEST(MessageBox, ShowsAfterTheProgramEndedOutsideItsLoop) {
    Application->Terminate();
    ASSERT_TRUE(Application->Terminated());
    QEventLoop next;
    QTimer::singleShot(0, &next, [&next] { next.exit(1); });
    ASSERT_EQ(next.exec(), 1) << "the next loop ended before it ran";
    EXPECT_EQ(ShowAndPressEnter(MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

} // namespace
