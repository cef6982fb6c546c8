#pragma once

#include "vcl/WinControl.h"

class QLineEdit;

// Maps to QLineEdit. Text <-> text(); OnChange <- textChanged, raised from code only when
// the text really changes. Color is the edit's background (the palette's Base role).
// Until its widget is made the edit keeps text and read-only state itself.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TEdit"); }

    String Text() const;
    void SetText(const String &text);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void WidgetMade() override;

private:
    QLineEdit *Edit() const;
    String FText;
    bool FReadOnly = false;
};
