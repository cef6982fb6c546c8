#pragma once
// A small window built like a card's main window: a board picture carrying highlight
// circles, information panels waiting hidden on the window, and a main menu for the
// circles' kind menus. The picture stays where it was placed, so a panel's designed
// position is exactly where its popup opens on the screen.

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/MainMenu.h"
#include "vcl/MenuItem.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

class HighlightBoard {
public:
    // The host window's client area, the picture on it and a spot of the window that lies
    // on neither; popups of the tests open to the right of the window.
    static constexpr int kHostWidth = 300, kHostHeight = 260;
    static constexpr int kBoardLeft = 10, kBoardTop = 10, kBoardSize = 200;

    HighlightBoard() {
        Host = new TForm(Application);
        Host->SetName(QStringLiteral("HostForm"));
        Host->SetClientSize(kHostWidth, kHostHeight);
        Menu = new TMainMenu(Host);
        Menu->SetName(QStringLiteral("MainMenu1"));
        Board = new TBoardImage(Host);
        Board->SetName(QStringLiteral("BoardImage1"));
        Board->SetAutoSize(false);
        Board->SetCenterOnForm(false);
        Board->SetBounds(kBoardLeft, kBoardTop, kBoardSize, kBoardSize);
        Board->SetParent(Host);
        Board->Menu = Menu;
    }
    ~HighlightBoard() { delete Host; }
    HighlightBoard(const HighlightBoard &) = delete;
    HighlightBoard &operator=(const HighlightBoard &) = delete;

    // A top-level menu as a window layout would store it.
    TMenuItem *AddTopMenu(const QString &caption, const QString &name) {
        auto *item = new TMenuItem(Host);
        item->SetName(name);
        item->SetCaption(caption);
        Menu->Items()->Add(item);
        return item;
    }

    TRadioPanel *AddPanel(const QString &name, int left, int top, int width, int height,
                          TRadioPanel *panel = nullptr) {
        if (!panel) panel = new TRadioPanel(Host);
        panel->SetName(name);
        panel->SetBounds(left, top, width, height);
        panel->SetParent(Host);
        return panel;
    }

    TBoardHighlight *AddCircle(const QString &name, const QString &title, THighlightType kind,
                               TRect bounds, TRadioPanel *panel = nullptr) {
        auto *circle = new TBoardHighlight(Host);
        circle->SetName(name);
        circle->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        circle->SetParent(Board);
        circle->SetHighlightType(kind);
        circle->SetTitle(title);
        circle->SetRadioPanel(panel);
        return circle;
    }

    // Shows the window and paints it once: the picture records where it stands and every
    // circle lists itself in the menu.
    void ShowAndPaint() {
        Host->Show();
        QCoreApplication::processEvents();
        Host->Widget()->grab();
    }

    // Captions of the menu bar, or of one top-level menu's items.
    QStringList BarCaptions() const { return Captions(Menu->Items()); }
    static QStringList Captions(const TMenuItem *menu) {
        QStringList captions;
        for (int i = 0; i < menu->Count(); ++i)
            captions << menu->Items(i)->Caption();
        return captions;
    }
    TMenuItem *TopMenu(const QString &caption) const {
        for (int i = 0; i < Menu->Items()->Count(); ++i)
            if (Menu->Items()->Items(i)->Caption() == caption) return Menu->Items()->Items(i);
        return nullptr;
    }
    TMenuItem *Entry(const QString &kindCaption, const QString &title) const {
        if (const TMenuItem *kind = TopMenu(kindCaption))
            for (int i = 0; i < kind->Count(); ++i)
                if (kind->Items(i)->Caption() == title) return kind->Items(i);
        return nullptr;
    }

    // A spot on the window away from the picture.
    QPoint ScreenSpotOffBoard() const {
        return Host->ClientWidget()->mapToGlobal(QPoint(kHostWidth - 20, kHostHeight - 20));
    }

    TForm *Host = nullptr;
    TMainMenu *Menu = nullptr;
    TBoardImage *Board = nullptr;
};

// The screen point at the middle of a control, windowless or not.
inline QPoint ScreenCentre(const TControl *control) {
    if (const auto *win = dynamic_cast<const TWinControl *>(control))
        return win->Widget()->mapToGlobal(win->Widget()->rect().center());
    return control->Parent()->ClientWidget()->mapToGlobal(
        QPoint(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2));
}

template <class T> T *PopupChild(const TPopupForm *popup, const char *name) {
    return dynamic_cast<T *>(popup->FindComponent(QString::fromLatin1(name)));
}
