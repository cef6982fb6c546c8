// Start-up of the main window: the driver probe and its warning, the state the window starts
// in, its menus, and how it ends.

#include "WidgetTestSupport.h"

#include "SetupCtrls/PopupForm.h"
#include "drivers/CardSimulator.h"
#include "vcl/StatusBar.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPixmapCache>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace {

const char kDriverWarning[] = "ORVANTNT.SYS not detected. Please copy ORVANTNT.SYS into "
                              "[NT]/system32/drivers and re-run this setup program.";

std::unique_ptr<TMainForm> CreateMainForm() {
    TMainForm *form = nullptr;
    Application->CreateForm(form);
    return std::unique_ptr<TMainForm>(form);
}

QStringList Texts(const QList<QAction *> &actions) {
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

// What every start must leave, whatever happened at the probe.
void ExpectStartingState(const TMainForm &form) {
    EXPECT_EQ(form.ClockCombo->ItemIndex(), 0);
    EXPECT_EQ(form.ClockCombo->Text(), "X1 (up to 115,200 baud)");
    EXPECT_EQ(form.DFCombo->ItemIndex(), 0);
    EXPECT_EQ(form.DFCombo->Text(), "Enable Ports");
    EXPECT_FALSE(form.ClockJumper->Closed());
    EXPECT_FALSE(form.DFJumperA->Closed());
    EXPECT_EQ(form.BaseEdit->Text(), "300");
    EXPECT_EQ(form.BaseLabelFeedback->Caption(), "");
}

class DriverMissingTest : public testing::TestWithParam<int> {};

TEST_P(DriverMissingTest, WarnsOnceThenStartsAsUsual) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString statePath = folder.filePath(QStringLiteral("card.txt"));
    QFile state(statePath);
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write("driver = missing\n"
                "reg1 = 60\nreg2 = 61\nreg3 = 62\nreg4 = 63\nreg5 = 64\nreg6 = 65\nreg7 = 66\n"
                "reg8 = 67\nreg9 = 00\nreg10 = 00\nreg11 = 00\nreg12 = 00\nreg13 = 00\n");
    state.close();
    ScopedCardSession card(
        std::make_unique<CardSimulator>(CardSimulator::Options{statePath.toStdString()}));
    MessageBoxLog boxes(GetParam());

    const auto form = CreateMainForm();

    ASSERT_EQ(boxes.Boxes.size(), 1u);
    const MessageBoxRecord &box = boxes.Boxes.front();
    EXPECT_EQ(box.Text, kDriverWarning);
    EXPECT_EQ(box.Caption, "Warning");
    EXPECT_EQ(box.Flags, MB_OKCANCEL) << "OK and Cancel, no icon";
    EXPECT_EQ(box.Owner, "") << "owned by the application, before the window shows";
    EXPECT_FALSE(form->Widget()->isVisible());
    ExpectStartingState(*form);

    form->ShowMain();
    EXPECT_TRUE(form->Widget()->isVisible());
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, DriverMissingTest, testing::Values(IDOK, IDCANCEL),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(info.param == IDOK ? "OK" : "Cancel");
                         });

// Only the whole 16-bit 0xAA55 means the driver is missing; a byte that matches either half
// of it is an ordinary read.
TEST(DriverProbe, ByteReadsMatchingHalfTheMissingValueRaiseNoWarning) {
    for (const uint8_t systemPort : {uint8_t(0xAA), uint8_t(0x55)}) {
        SCOPED_TRACE(testing::Message() << "port 0x61 reads 0x" << std::hex << int(systemPort));
        auto simulator = std::make_unique<CardSimulator>();
        simulator->Out(0x61, systemPort);
        ASSERT_EQ(simulator->In(0x61), systemPort);
        ScopedCardSession card(std::move(simulator));
        MessageBoxLog boxes;

        const auto form = CreateMainForm();

        EXPECT_TRUE(boxes.Boxes.empty());
        ExpectStartingState(*form);
    }
}

TEST(MainWindow, StartsWithItsDesignedWindowAndMenus) {
    ScopedCardSession card(PresentCard());
    const auto form = CreateMainForm();

    EXPECT_EQ(Application->MainForm(), form.get());
    EXPECT_EQ(form->Name(), "MainForm");
    EXPECT_EQ(form->Caption(), "Setup");
    EXPECT_EQ(form->Widget()->windowTitle(), "Setup");
    EXPECT_EQ(form->ClientWidth(), 804);
    EXPECT_EQ(form->ClientHeight(), 589);
    ExpectStartingState(*form);

    const QMenuBar *bar = form->MenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), form->Widget());
    const QList<QAction *> entries = bar->actions();
    ASSERT_EQ(Texts(entries), QStringList({"&File", "&Help"}));
    ASSERT_NE(entries[0]->menu(), nullptr);
    EXPECT_EQ(Texts(entries[0]->menu()->actions()), QStringList({"&Exit"}));
    ASSERT_NE(entries[1]->menu(), nullptr);
    EXPECT_EQ(Texts(entries[1]->menu()->actions()),
              QStringList({"H&ow to use this program", "&Technical Support"}));

    form->ShowMain();
    EXPECT_TRUE(form->Widget()->isMaximized());
    EXPECT_TRUE(bar->isVisible());

    // The window's icon is the launcher's, its 16 pixels the drawing made for that size,
    // not the larger one scaled down.
    const QIcon icon = form->Widget()->windowIcon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({{16, 16}, {32, 32}, {48, 48}}));
    const QImage small = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(small, QImage(QStringLiteral(":/icon/16x16/apps/Settings.png"))
                         .convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(small, icon.pixmap(32)
                         .toImage()
                         .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32));
}

// A simulated card is never taken for the real one: the popups' status bar names it, and
// the program's own texts stay as they are.
TEST(MainWindow, PopupsNameTheSimulatedCardInTheirStatusBar) {
    QTemporaryDir folder;
    const std::string file = (folder.path() + QStringLiteral("/card.txt")).toStdString();
    struct Case {
        std::unique_ptr<CardSimulator> card;
        QString status;
    };
    Case cases[] = {
        {PresentCard(), QStringLiteral("Simulated card (in memory)")},
        {std::make_unique<CardSimulator>(CardSimulator::Options{file}),
         QStringLiteral("Simulated card: card.txt")},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        ScopedCardSession card(std::move(c.card));
        const auto form = CreateMainForm();
        form->ShowMain();
        form->BaseHighlight->ShowPopup();
        const TPopupForm *popup = form->BaseHighlight->Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->PopupStatus, nullptr);
        EXPECT_EQ(popup->PopupStatus->Panels(0).Text, c.status);
        EXPECT_EQ(form->Caption(), "Setup");
    }
}

// Laid out at 804 x 609 and maximised only later, the window would have circles under the
// pointer at a size the user never sees; hovering one builds its popup there for good.
TEST(MainWindow, FirstMappedAtTheMaximisedSize) {
    ScopedCardSession card(PresentCard());
    const auto form = CreateMainForm();
    QSize firstShown;
    QSize boardWindowAtFirstShow;
    class FirstShow : public QObject {
    public:
        explicit FirstShow(std::function<void()> seen)
            : FSeen(std::move(seen)) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Show && FSeen) std::exchange(FSeen, {})();
            return false;
        }

    private:
        std::function<void()> FSeen;
    } watcher([&] {
        firstShown = form->Widget()->size();
        boardWindowAtFirstShow = QSize(form->ClientWidth(), form->ClientHeight());
    });
    form->Widget()->installEventFilter(&watcher);
    form->ShowMain();
    form->Widget()->removeEventFilter(&watcher);

    const QRect area = form->Widget()->screen()->availableGeometry();
    const FrameMetrics frame = FrameMetricsFor(form->BorderStyle());
    EXPECT_EQ(firstShown, QSize(area.width() - frame.Left - frame.Right,
                                area.height() - frame.Top - frame.Bottom));
    EXPECT_EQ(boardWindowAtFirstShow.width(), firstShown.width());
}

// Painting comes before idle: the supporter's set-up (header, help windows) runs at the
// first idle moment after the main window's first paint, not before it.
TEST(MainWindow, IdleWorkWaitsForTheFirstPaint) {
    ScopedCardSession card(PresentCard());
    const auto form = CreateMainForm();
    int idles = 0;
    bool idleBeforePaint = false;
    Application->OnIdle = [&](TObject *, bool &) {
        ++idles;
        idleBeforePaint = idleBeforePaint || !form->PaintedOnce();
    };
    form->ShowMain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->PaintedOnce(); }));
    Application->DoIdle();
    Application->OnIdle = nullptr;
    EXPECT_FALSE(idleBeforePaint);
    EXPECT_GE(idles, 1) << "idle comes once the window is painted";
}

// The first frame is one paint of each of the main window's widgets: nothing a paint does
// invalidates anything. The circles' menu entries are in place before it, in drawing order,
// and the board is already centred.
TEST(MainWindow, FirstFrameIsOnePaintPass) {
    ScopedCardSession card(PresentCard());
    const auto form = CreateMainForm();
    const QMenuBar *bar = form->MenuBar();
    QStringList menusAtFirstPaint;
    QMap<QString, int> paints;
    class PaintCounter : public QObject {
    public:
        explicit PaintCounter(std::function<void(const QWidget *)> painted)
            : FPainted(std::move(painted)) {}
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Paint && watched->isWidgetType())
                FPainted(static_cast<const QWidget *>(watched));
            return false;
        }

    private:
        std::function<void(const QWidget *)> FPainted;
    } counter([&](const QWidget *widget) {
        if (widget->window() != form->Widget()) return;
        if (paints.isEmpty())
            for (const QAction *menu : bar->actions())
                menusAtFirstPaint << menu->text() + QStringLiteral(": ") +
                                         Texts(menu->menu()->actions()).join(u'|');
        ++paints[widget->objectName().isEmpty()
                     ? QString::fromLatin1(widget->metaObject()->className())
                     : widget->objectName()];
    });
    QCoreApplication::instance()->installEventFilter(&counter);
    form->ShowMain();
    // Until the help windows are made and the help window has had time to show.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Application->DoIdle();
        return form->SetSup->TechForm != nullptr;
    }));
    QTest::qWait(300);
    QCoreApplication::instance()->removeEventFilter(&counter);

    EXPECT_EQ(menusAtFirstPaint,
              QStringList({"&File: &Exit",
                           "&Settings: Control Base Address|Baud Clock Rate|Port Resources|Port "
                           "Disable",
                           "&Options: P2 Highlight|P3 Highlight",
                           "&Help: H&ow to use this program|&Technical Support"}));
    EXPECT_EQ(form->BoardImage1->Left(), (form->Width() - form->BoardImage1->Width()) / 2);
    EXPECT_NE(form->SetSup->HeaderLabel, nullptr);
    ASSERT_FALSE(paints.isEmpty());
    for (auto painted = paints.cbegin(); painted != paints.cend(); ++painted)
        EXPECT_EQ(painted.value(), 1) << painted.key().toStdString();
}

// Qt's pixmap cache serves the program while it is busy, but one that still holds something
// would wake an idle program every 30 seconds: it is emptied once the program is quiet, and
// emptying it does not wake the program again.
TEST(MainWindow, IdleProgramHoldsNothingInThePixmapCache) {
    ScopedCardSession card(PresentCard());
    const auto form = CreateMainForm();
    form->ShowMain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->PaintedOnce(); }));
    QPixmap piece(16, 16);
    piece.fill(Qt::gray);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("a style's piece"), piece));
    QPixmap found;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("a style's piece"), &found));
    auto waitIdle = [](int ms) {
        QEventLoop waiting; // the loop sleeps until the timer: the program is idle
        QTimer::singleShot(ms, &waiting, &QEventLoop::quit);
        waiting.exec();
    };
    // A popup opened again soon paints from the cache...
    waitIdle(20);
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("a style's piece"), &found));
    // ...which is emptied once the program has been quiet for a while (the help window
    // paints shortly after the main window, and the timer may be late by a twentieth).
    waitIdle(TApplication::kPixmapCacheQuietMs * 3 / 2);
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("a style's piece"), &found));
    // From here on the loop sleeps until the test's own timer ends it.
    QElapsedTimer waited;
    waited.start();
    qint64 lastWait = 0;
    const QMetaObject::Connection watching = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
        [&] { lastWait = waited.elapsed(); });
    waitIdle(TApplication::kPixmapCacheQuietMs + 200);
    QObject::disconnect(watching);
    EXPECT_LT(lastWait, 100) << "the program woke while idle";
}

// The information panels wait hidden; their controls get Qt widgets only when a popup
// first shows them.
TEST(MainWindow, HiddenPanelsHoldNoWidgetsUntilTheirPopupOpens) {
    ScopedCardSession card(PresentCard());
    const auto form = CreateMainForm();
    form->ShowMain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->PaintedOnce(); }));
    auto windowedWithWidgets = [](const TWinControl *panel) {
        int count = panel->HasWidget();
        for (int i = 0; i < panel->ControlCount(); ++i)
            if (auto *child = dynamic_cast<const TWinControl *>(panel->Controls(i)))
                count += child->HasWidget();
        return count;
    };
    int panels = 0;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto *panel = dynamic_cast<const TRadioPanel *>(form->Components(i))) {
            ++panels;
            EXPECT_EQ(windowedWithWidgets(panel), 0) << panel->Name().toStdString();
        }
    EXPECT_EQ(panels, 6);

    const TBoardHighlight *circle = form->BaseHighlight;
    MovePointer(circle->Parent()->ClientWidget()->mapToGlobal(CentreOnParent(circle)));
    ASSERT_TRUE(form->BasePanel->Showing());
    EXPECT_TRUE(form->BaseEdit->HasWidget());
    EXPECT_EQ(form->BaseEdit->Widget()->window(), circle->Popup()->Widget());
}

struct EndingCase {
    const char *name;
    void (*end)(TMainForm &form);
};
void PrintTo(const EndingCase &c, std::ostream *os) {
    *os << c.name;
}

class EndingTest : public MainFormTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, ClosesAndEndsTheProgramWithoutAQuestion) {
    MessageBoxLog boxes;
    ASSERT_TRUE(Form->Widget()->isVisible());

    GetParam().end(*Form);

    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_FALSE(Form->Widget()->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTest,
    testing::Values(EndingCase{"MenuExit",
                               [](TMainForm &form) { form.Exit2->Action()->trigger(); }},
                    EndingCase{"WindowClose", [](TMainForm &form) { form.Widget()->close(); }}),
    [](const testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

} // namespace
