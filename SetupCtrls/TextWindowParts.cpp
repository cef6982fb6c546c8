/*
 * Creates the controls the text windows share. Each is owned and parented by the given window, at
 * fixed bounds the caller may adjust.
 */
#include "SetupCtrls/TextWindowParts.h"

#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Memo.h"
#include <QCoreApplication>

TMemo *CreateTextMemo(TForm *window, const char *name, const char *accessibleName) {
    auto *memo = new TMemo(window);
    memo->SetName(QString::fromLatin1(name));
    memo->SetAccessibleName(QString::fromLatin1(accessibleName));
    // The memo ends at y 97, leaving 8 pixels above the Close button at y 105.
    memo->SetBounds(8, 8, 305, 89);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->SetWordWrap(true);
    memo->SetParent(window);
    return memo;
}

TButton *CreateCloseButton(TForm *window, int left, TNotifyEvent onClick) {
    auto *button = new TButton(window);
    button->SetName(QStringLiteral("CloseButton"));
    button->SetBounds(left, 105, kCloseButtonWidth, 25);
    button->Cancel = true;
    button->SetCaption(QCoreApplication::translate("TextWindow", "Close"));
    button->SetTabOrder(0);
    // The handler is moved in, so the button holds the only copy.
    button->OnClick = std::move(onClick);
    button->SetParent(window);
    return button;
}
