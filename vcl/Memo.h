#pragma once
// TMemo: multi-line text. Maps to QPlainTextEdit. Lines <-> the document's paragraphs;
// ScrollBars <-> the scroll-bar policies; WordWrap <-> the line-wrap mode.

#include "vcl/WinControl.h"
#include <QStringList>

class QPlainTextEdit;

class QAbstractScrollArea;

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// Like the classic controls, a requested scroll bar is always there.
void ApplyScrollBars(QAbstractScrollArea *area, TScrollStyle style);

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TMemo"); }

    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    String Text() const;
    void SetText(const String &text);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wordWrap);

protected:
private:
    QPlainTextEdit *Edit() const;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
};
