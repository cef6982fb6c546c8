#pragma once
// Helpers shared by the widget tests: recorded message boxes, a swapped port back end, and
// the main window with its information panels on screen.

#include "card/CardSession.h"
#include "drivers/CardSimulator.h"
#include "drivers/PortIO.h"
#include "template/MainForm.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Records every message box while it lives and answers each with `answer`; the test
// main's responder (which fails the test on any box) comes back afterwards.
class MessageBoxLog {
public:
    explicit MessageBoxLog(int answer = IDOK)
        : FPrevious(SetMessageBoxResponder([this, answer](const MessageBoxRecord &record) {
            Boxes.push_back(record);
            return answer;
        })) {}
    ~MessageBoxLog() { SetMessageBoxResponder(std::move(FPrevious)); }
    MessageBoxLog(const MessageBoxLog &) = delete;
    MessageBoxLog &operator=(const MessageBoxLog &) = delete;

    std::vector<MessageBoxRecord> Boxes;

private:
    MessageBoxResponder FPrevious;
};

// Puts a session on `card` behind InPortB/OutPortB and the form's card sequences while it
// lives; the control-base rule, the lock and the records follow `places`.
class ScopedCardSession {
public:
    // `card` is a simulated card, or a recorder in front of a simulated card of its own.
    template <typename Card>
    explicit ScopedCardSession(std::unique_ptr<Card> card, CardPlaces places = {}) {
        CardSimulator *simulator = SimulatorOf(*card);
        Install(std::move(card), simulator, std::move(places));
    }
    ~ScopedCardSession() { InstallCardSession(std::move(FPrevious)); }
    ScopedCardSession(const ScopedCardSession &) = delete;
    ScopedCardSession &operator=(const ScopedCardSession &) = delete;

private:
    static CardSimulator *SimulatorOf(CardSimulator &card) { return &card; }
    template <typename Recorder> static CardSimulator *SimulatorOf(Recorder &recorder) {
        return &recorder.Card;
    }
    void Install(std::unique_ptr<PortBackend> ports, CardSimulator *simulator, CardPlaces places) {
        FPrevious = InstallCardSession(std::make_unique<LocalCardSession>(
            std::move(ports), simulator->Site(), std::move(places), simulator));
    }

    std::unique_ptr<CardSession> FPrevious;
};

// The client area of a windowed control as it paints itself, windowless children included.
inline QImage PaintedClient(const TWinControl *control) {
    return control->ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
    int Paints = 0;
};

// The pointer moves to a screen point: the offscreen platform sends the enter, leave and
// move events a window system sends, and the application follows them.
inline void MovePointer(const QPoint &screenPoint) {
    QCursor::setPos(screenPoint);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

inline QPoint CentreOnParent(const TControl *control) {
    return QRect(control->Left(), control->Top(), control->Width(), control->Height()).center();
}

// A real press and release of the left button at the middle of a windowless control,
// delivered to its parent's widget, which routes it on.
inline void ClickCentre(const TControl *control) {
    QTest::mouseClick(control->Parent()->ClientWidget(), Qt::LeftButton, {},
                      CentreOnParent(control));
}

// A simulated card with the driver present, answering at 0x300.
inline std::unique_ptr<CardSimulator> PresentCard() {
    return std::make_unique<CardSimulator>();
}

// The main window as the program creates it, against a simulated card, with the three
// information panels shown on it as the program currently does.
class MainFormTest : public testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(Form);
        for (TRadioPanel *panel : {Form->ClockPanel, Form->BasePanel, Form->DFPanel})
            panel->SetVisible(true);
        Form->Show();
    }
    void TearDown() override { delete Form; }

    // The address jumpers as the panel shows them from top to bottom, A9 to A5:
    // 'C' closed, 'o' open. 0x300 is "ooCCC".
    std::string AddressJumpers() const {
        std::string pattern;
        for (const TTwoJumper *jumper : {Form->BaseJumper9A, Form->BaseJumper8A, Form->BaseJumper7A,
                                         Form->BaseJumper6A, Form->BaseJumper5A})
            pattern += jumper->Closed() ? 'C' : 'o';
        return pattern;
    }

    ScopedCardSession Card{PresentCard()};
    TMainForm *Form = nullptr;
};
