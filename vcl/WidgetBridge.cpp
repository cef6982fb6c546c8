#include "vcl/WidgetBridge.h"

#include "vcl/Application.h"
#include "vcl/KeyCodes.h"
#include "vcl/WinControl.h"
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

namespace {
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

TMouseInput DecodeMouse(const QMouseEvent &event) {
    TMouseInput input;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        input.Action = TMouseInput::Press;
        break;
    case QEvent::MouseButtonDblClick:
        input.Action = TMouseInput::DoubleClick;
        break;
    case QEvent::MouseButtonRelease:
        input.Action = TMouseInput::Release;
        break;
    default:
        input.Action = TMouseInput::Move;
        break;
    }
    const Qt::MouseButton button = event.button();
    input.Button = button == Qt::RightButton    ? mbRight
                   : button == Qt::MiddleButton ? mbMiddle
                                                : mbLeft;
    input.Shift = ShiftFromQt(event.modifiers(), event.buttons());
    const QPoint pos = event.position().toPoint();
    input.X = pos.x();
    input.Y = pos.y();
    return input;
}
} // namespace

WidgetBridge::WidgetBridge(TWinControl *control)
    : FControl(control) {}

void WidgetBridge::Watch(QObject *widget) {
    widget->installEventFilter(this);
}

bool WidgetBridge::eventFilter(QObject *watched, QEvent *event) {
    TWinControl *control = FControl;
    if (!control || control->Destroying()) return false;
    bool consumed = false;
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == control->ClientWidget()) control->NotePainted();
        // Wrapped Qt widgets draw themselves; only our own surfaces use the back buffer.
        if (watched != control->ClientWidget() || !control->LayerPaints()) return false;
        SafeCall([&] { control->PaintHandler(static_cast<QPaintEvent *>(event)->rect()); });
        return true;
    case QEvent::Enter: {
        auto *enter = static_cast<QEnterEvent *>(event);
        if (Application)
            Application->PointerOver(static_cast<QWidget *>(watched),
                                     enter->globalPosition().toPoint());
        return false;
    }
    case QEvent::Leave:
        // Leaving a child for its parent or a sibling, the next enter or move tells where.
        if (Application && static_cast<QWidget *>(watched)->isWindow())
            Application->PointerLeftWindow();
        return false;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        // While a button is held the widget pressed keeps the moves, wherever they go.
        if (Application && widget->rect().contains(move->position().toPoint()))
            Application->PointerOver(widget, move->globalPosition().toPoint());
        if (watched != control->ClientWidget()) return false;
        SafeCall([&] { consumed = control->MouseHandler(DecodeMouse(*move)); });
        return consumed;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (watched != control->ClientWidget()) return false;
        SafeCall([&] {
            consumed = control->MouseHandler(DecodeMouse(*static_cast<QMouseEvent *>(event)));
        });
        return consumed;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        SafeCall([&] {
            consumed = control->KeyDownHandler(VirtualKeyFromQt(key->key()),
                                               ShiftFromQt(key->modifiers(), Qt::NoButton));
        });
        return consumed;
    }
    case QEvent::Close:
        if (watched != control->Widget()) return false;
        // The form decides: hide, end the program, or stay. A form that hid itself has
        // closed; one still on screen refused, and Qt is told so.
        SafeCall([&] { control->CloseRequested(); });
        event->setAccepted(!control->Widget()->isVisible());
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (watched != control->Widget()) return false;
        SafeCall([&] { control->ActivationChanged(event->type() == QEvent::WindowActivate); });
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Qt repaints the whole of a widget whose focus changes, children included; our own
        // surfaces show no focus, so the repaint would change no pixel.
        return watched == control->ClientWidget() && control->LayerPaints();
    case QEvent::PaletteChange:
        // Qt passes a new application palette (the desktop's scheme changed) down to
        // every widget; system colours take their new values, so what was made from them
        // is made again.
        if (watched == control->Widget()) SafeCall([&] { control->ColorChanged(); });
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        if (watched == control->Widget() && control->Widget()->isWindow())
            SafeCall([&] { control->WindowResized(); });
        return false;
    default:
        return false;
    }
}
