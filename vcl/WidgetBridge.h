#pragma once
// Forwards the Qt events of one control's widget to the control's handlers. This is the
// only place where Qt event types are told apart; every call into the program is guarded
// so that no exception crosses Qt's event loop.

#include <QObject>

class TWinControl;

class WidgetBridge : public QObject {
public:
    explicit WidgetBridge(TWinControl *control);
    // Watches the widget that receives input and paint (the client widget).
    void Watch(QObject *widget);
    // Stops forwarding: the control is going away.
    void Detach() { FControl = nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWinControl *FControl;
};
