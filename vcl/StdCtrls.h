#pragma once
// The standard controls: TLabel (windowless), TEdit, TComboBox and TButton (each
// wrapping its Qt widget).

#include "GraphicControl.h"
#include "WinControl.h"
#include <QStringList>

class QLineEdit;
class QComboBox;
class QPushButton;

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

enum TComboBoxStyle : uint8_t { csDropDown, csDropDownList };

// Maps to QComboBox. ItemIndex <-> currentIndex() (-1: nothing chosen); OnChange <-
// activated, so it is raised for the user's choice and never when code selects. Until its
// widget is made the box keeps items, choice and drop-down count itself.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TComboBox"); }

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    String Text() const;
    int DropDownCount() const;
    void SetDropDownCount(int count);

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void WidgetMade() override;

private:
    QComboBox *Combo() const;
    TComboBoxStyle FStyle = csDropDown;
    QStringList FItems;
    int FItemIndex = -1;
    int FDropDownCount = 10; // QComboBox's own default
};

// Maps to QPushButton. Caption <-> text(); OnClick <- clicked.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent *AOwner);
    String ClassName() const override { return QStringLiteral("TButton"); }

    // The window's Enter and Esc buttons.
    bool Default = false;
    bool Cancel = false;

protected:
    void CaptionChanged() override;
    bool NameIsAccessibleName() const override { return false; }
    void WidgetMade() override;

private:
    QPushButton *Button() const;
};
