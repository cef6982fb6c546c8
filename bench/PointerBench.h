#pragma once
// The pointer over the board picture on a real X server, as a user moves it: the CPU time
// one visit to a highlight circle costs (its popup opens and closes), and the X round
// trips one pointer motion over the bare board costs. The program, or the bare program
// with a popup of the same shape, runs in a child (see ServePointer); the bench moves the
// pointer with xdotool.

#include <QPoint>
#include <functional>

class QProcess;
class QWidget;
class TMainForm;
class XSession;

// Where the bench points, on the screen: a circle's centre, and a row of the picture from
// `from` to `to` where no popup opens.
struct PointerSpots {
    QPoint circle, from, to;
};

// In a child whose main window has painted and settled: prints where to point, then answers
// the bench's commands. isPopup tells the popup's window from the others.
void ServePointer(QWidget *window, std::function<bool(const QWidget *)> isPopup,
                  const PointerSpots &spots);
// The program's: hides the help window first, which covers the board.
void ServePointer(TMainForm *form);

// One round trip to the X server, as XSync makes: when it returns, the server has carried
// out every request sent before, a frame's included. Does nothing off X.
void SyncWithXServer();

struct PointerFigures {
    double hoverCpuMs = -1;
    double motionRoundTrips = -1;
};

// Drives a child just started on the session's display with ServePointer, and ends it; the
// motion figure only when asked for. Negative figures when a measurement failed (why is on
// standard error, after the child's name).
PointerFigures MeasurePointer(QProcess &child, const XSession &session, const char *what,
                              bool motion);
