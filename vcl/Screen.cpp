/*
 * Reports the primary screen's full size, or 0 for both when Qt has no primary screen.
 */
#include "vcl/Screen.h"

#include <QGuiApplication>
#include <QScreen>

TScreen Screen;

int TScreen::Width() const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}
