#pragma once

#include "vcl/WinControl.h"
#include <QStringList>

class QComboBox;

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
