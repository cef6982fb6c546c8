#pragma once
// The pointer over the board picture on a real X server, as a user moves it: the CPU time
// one visit to a highlight circle costs (its popup opens and closes), and the X round
// trips one pointer motion over the bare board costs. The program runs in a child (see
// ServePointer); the bench moves the pointer with xdotool.

class QProcess;
class TMainForm;
class XSession;

// In the child, once the main window has painted: hides the help window, prints where a
// circle and a stretch of bare board are on the screen, then answers the bench's commands.
void ServePointer(TMainForm *form);

struct PointerFigures {
    double hoverCpuMs = -1;
    double motionRoundTrips = -1;
};

// Drives a child just started on the session's display with ServePointer, and ends it;
// negative figures when a measurement failed (why is on standard error).
PointerFigures MeasurePointer(QProcess &child, const XSession &session);
