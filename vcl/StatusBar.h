#pragma once
// TStatusBar: a strip of text panels along a window's edge, painted by the layer like
// any panel: button-face background, each panel's text and bevel, left to right.

#include "vcl/WinControl.h"
#include <vector>

enum TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };

struct TStatusPanel {
    String Text;
    int Width = 50;
    TStatusPanelBevel Bevel = pbLowered;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TStatusBar"); }

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TStatusPanel &Panels(int index) { return FPanels.at(index); }
    TStatusPanel &AddPanel();

protected:
    void PaintWindow(TCanvas &canvas) override;

private:
    std::vector<TStatusPanel> FPanels;
};
