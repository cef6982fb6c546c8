#pragma once
// TTechForm: the stay-on-top window saying how to reach technical support.

#include "vcl/Form.h"
#include <QCoreApplication>

class TButton;
class TMemo;

class TTechForm : public TForm {
    Q_DECLARE_TR_FUNCTIONS(TTechForm)

public:
    TTechForm(TComponent *AOwner, const String &supportText, TNotifyEvent closeClick);
    String ClassName() const override { return QStringLiteral("TTechForm"); }

    TMemo *TechMemo = nullptr;
    TButton *CloseButton = nullptr;
};
