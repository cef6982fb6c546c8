#pragma once
// TTimer: a periodic callback on the user-interface thread. Maps to a QTimer; arming a
// timer that cannot run raises EOutOfResources "Not enough timers available".

#include "vcl/Component.h"
#include "vcl/SysUtils.h"

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;
    String ClassName() const override { return QStringLiteral("TTimer"); }

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return FEnabled; }
    // Enabling (re)starts the full period.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

private:
    void Arm();
    QTimer *FTimer = nullptr;
    int FInterval = 1000;
    bool FEnabled = false;
};
