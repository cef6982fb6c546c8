#pragma once
// TPCIForm: the stay-on-top window listing what the card-enumeration library reports.

#include "vcl/Form.h"
#include <QCoreApplication>

class TButton;
class TMemo;

class TPCIForm : public TForm {
    Q_DECLARE_TR_FUNCTIONS(TPCIForm)

public:
    // Shown at once, at the default size, before its children exist.
    TPCIForm(TComponent *AOwner, const String &cardName, TNotifyEvent closeClick);
    String ClassName() const override { return QStringLiteral("TPCIForm"); }

    TMemo *PCIMemo = nullptr;
    TButton *CloseButton = nullptr;
};
