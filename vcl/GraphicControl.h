#pragma once
// TGraphicControl: a control without a window of its own. Its parent paints it onto the
// parent's surface through Canvas, which is valid only during Paint and has its origin at
// the control's top-left corner.

#include "vcl/Canvas.h"
#include "vcl/Control.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TGraphicControl"); }

    TCanvas &Canvas() { return FCanvas; }

    // Run by the parent with the canvas set up.
    void PaintOn(const TCanvas &canvas);

protected:
    virtual void Paint() {}

private:
    TCanvas FCanvas;
};
