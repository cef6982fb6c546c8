#pragma once
// TRichEdit: formatted text shown from RTF. Maps to a read-only QTextEdit whose document
// our own RTF reader fills. While it has the focus it keeps Enter and Esc for itself.

#include "vcl/Memo.h"

class QByteArray;
class QTextEdit;

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TRichEdit"); }

    // Replaces the content with the RTF document; malformed RTF shows what can be read.
    void LoadRtf(const QByteArray &rtf);
    String Text() const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SetScrollBars(TScrollStyle style);

protected:
    void KeyDown(uint16_t &key, TShiftState shift) override;

private:
    QTextEdit *Edit() const;
};
