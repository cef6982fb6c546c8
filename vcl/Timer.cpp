/*
 * Wraps a QTimer whose timeout runs OnTimer through SafeCall. Only Arm starts the timer, and
 * FEnabled records whether the program wants it running.
 */
#include "vcl/Timer.h"

#include "vcl/Application.h"
#include <QCoreApplication>
#include <QTimer>

TTimer::TTimer(TComponent *AOwner)
    : TComponent(AOwner)
    , FTimer(new QTimer) {
    QObject::connect(FTimer, &QTimer::timeout, [this] {
        if (!Destroying() && OnTimer) SafeCall([this] { OnTimer(this); });
    });
}

TTimer::~TTimer() {
    MarkDestroying();
    delete FTimer;
}

void TTimer::SetInterval(int milliseconds) {
    FInterval = milliseconds;
    if (FEnabled) Arm();
}

void TTimer::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (enabled)
        Arm();
    else
        FTimer->stop();
}

void TTimer::Arm() {
    FTimer->start(FInterval);
    // If start leaves the timer inactive, Enabled is cleared before raising so the state matches.
    if (!FTimer->isActive()) {
        FEnabled = false;
        throw EOutOfResources(QCoreApplication::translate("Timer", "Not enough timers available"));
    }
}
