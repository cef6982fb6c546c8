#pragma once

#include "vcl/GraphicControl.h"

// Windowless text painted by its parent. Caption is the text; with AutoSize the control
// takes the size of its text (a right-aligned label keeps its right edge).
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TLabel"); }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout layout);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wordWrap);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::StaticText; }
    // The control this label names, which screen readers are told. Unlike the component
    // library's, it may be windowless (a jumper), and captions carry no accelerator.
    void SetFocusControl(TControl *control);

protected:
    String DefaultAccessibleName() const override { return Caption(); }
    void Paint() override;
    void CaptionChanged() override;
    void FontChanged() override;
    void Loaded() override { AdjustBounds(); }

private:
    void AdjustBounds();
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
};
