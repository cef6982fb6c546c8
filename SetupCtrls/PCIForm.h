#pragma once
// TPCIForm: the stay-on-top window listing what the card-enumeration library reports.

#include "vcl/Form.h"

class TButton;
class TMemo;

class TPCIForm : public TForm {
public:
    // Shown at once, at the default size, before its children exist.
    TPCIForm(TComponent *AOwner, const String &cardName, TNotifyEvent closeClick);
    String ClassName() const override { return QStringLiteral("TPCIForm"); }

    TMemo *PCIMemo = nullptr;
    TButton *CloseButton = nullptr;
};
