#pragma once
// TCustomPanel: a window that holds controls and paints its background in Color, with
// optional bevels and a centred caption.

#include "vcl/WinControl.h"

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TWinControl {
public:
    explicit TCustomPanel(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TCustomPanel"); }

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    // Whether Caption is painted; panels that show no caption switch it off.
    bool ShowCaption = true;

protected:
    void PaintWindow(TCanvas &canvas) override;
    void CaptionChanged() override { Invalidate(); }

private:
    void DrawBevel(TCanvas &canvas, TRect &rect, TBevelCut cut) const;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    String ClassName() const override { return QStringLiteral("TPanel"); }
};
