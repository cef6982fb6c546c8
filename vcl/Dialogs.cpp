/*
 * Shows message boxes and the save-file prompt through Qt. An installed responder answers instead
 * of showing anything. Otherwise a QMessageBox is built from the flag bits: bits 0–3 choose the
 * buttons, bits 4–7 the icon, bits 8–11 the default button, plus MB_TOPMOST. The Qt button chosen
 * is mapped back to an ID. A shared counter around each modal loop backs MessageBoxShowing.
 */
#include "vcl/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

namespace {
// A counter, not a flag: a dialog can open while another's loop is running.
int boxesShowing = 0;

SaveFileResponder &SaveResponder() {
    static SaveFileResponder responder;
    return responder;
}

MessageBoxResponder &Responder() {
    static MessageBoxResponder responder;
    return responder;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int id;
};

// Bits 0–3 only. For example, MB_YESNO | MB_ICONQUESTION = 0x24 gives 0x04, so Yes and No. MB_OK
// and unlisted values give OK alone.
std::vector<ButtonChoice> ButtonsFor(uint32_t flags) {
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconFor(uint32_t flags) {
    // Bits 4–7 only: 0x24 & 0xF0 = 0x20 gives Question.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    MessageBoxResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

int ShowMessageBox(QWidget *owner, const String &text, const String &caption, uint32_t flags,
                   const String &informative) {
    if (Responder()) {
        // A null owner gives an empty Owner in the record.
        MessageBoxRecord record{owner ? owner->objectName() : String(), text, caption, flags,
                                informative};
        return Responder()(record);
    }
    // The box is parented to the owner's top-level window.
    QWidget *parent = owner ? owner->window() : nullptr;
    QMessageBox box(IconFor(flags), caption, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    if (!informative.isEmpty()) box.setInformativeText(informative);
    // Application-modal: the program's other windows take no input while it shows.
    box.setWindowModality(Qt::ApplicationModal);
    const std::vector<ButtonChoice> choices = ButtonsFor(flags);
    for (const ButtonChoice &choice : choices)
        box.addButton(choice.button);
    // Bits 8–11 give the index. MB_DEFBUTTON2 = 0x100 gives index 1. MB_DEFBUTTON3 with MB_YESNO
    // gives index 2, which is past the two buttons, so the first button is the default.
    const size_t defaultIndex = (flags >> 8) & 0x0F;
    box.setDefaultButton(choices[defaultIndex < choices.size() ? defaultIndex : 0].button);
    if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const bool hasCancel = std::any_of(choices.begin(), choices.end(),
                                       [](const ButtonChoice &c) { return c.id == IDCANCEL; });
    // Escape and closing the box press Cancel when there is one, else the first button.
    box.setEscapeButton(hasCancel ? box.button(QMessageBox::Cancel)
                                  : box.button(choices.front().button));
    // Qt leaves the focus on whatever window activates next; the user goes on where they were.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    ++boxesShowing;
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    --boxesShowing;
    if (focus && focus->isVisible()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
    // The Qt button chosen maps back to the platform ID. Any other result counts as Cancel, or as
    // the first button when there is no Cancel.
    for (const ButtonChoice &choice : choices)
        if (choice.button == chosen) return choice.id;
    return hasCancel ? IDCANCEL : choices.front().id;
}

bool MessageBoxShowing() {
    return boxesShowing > 0;
}

SaveFileResponder SetSaveFileResponder(SaveFileResponder responder) {
    SaveFileResponder previous = std::move(SaveResponder());
    SaveResponder() = std::move(responder);
    return previous;
}

String PromptForSaveFileName(QWidget *owner, const String &caption, const String &suggested) {
    // A responder's answer is returned as is, and no dialog or counter is involved.
    if (SaveResponder()) return SaveResponder()(caption, suggested);
    ++boxesShowing; // a dialog's loop, like a box's: no idle work inside it
    const String chosen =
        QFileDialog::getSaveFileName(owner ? owner->window() : nullptr, caption, suggested);
    --boxesShowing;
    return chosen;
}
