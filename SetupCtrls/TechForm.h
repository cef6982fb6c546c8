#pragma once
// TTechForm: the stay-on-top window saying how to reach technical support.

#include "vcl/Form.h"

class TButton;
class TMemo;

class TTechForm : public TForm {
public:
    TTechForm(TComponent *AOwner, const String &supportText, TNotifyEvent closeClick);
    String ClassName() const override { return QStringLiteral("TTechForm"); }

    TMemo *TechMemo = nullptr;
    TButton *CloseButton = nullptr;
};
