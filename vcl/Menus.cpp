#include "Menus.h"

#include "Application.h"
#include "Form.h"
#include "Graphics.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace {
// Styles paint the bar in the window colour but its labels in the button text colour; a
// scheme with dark windows and light buttons would hide them, so the labels take the menu
// text colour, which pairs with the bar.
class MenuBar : public QMenuBar {
public:
    // The bar belongs in the window: the form's layout counts its height, and a desktop's
    // global menu (which some platform themes offer) would leave an empty strip instead.
    MenuBar() { setNativeMenuBar(false); }

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override {
        QMenuBar::initStyleOption(option, action);
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            option->palette.setColor(group, QPalette::ButtonText, ToQColor(clMenuText));
    }
};
} // namespace

TMenuItem::TMenuItem(TComponent *AOwner)
    : TComponent(AOwner)
    , FAction(new QAction) {
    QObject::connect(FAction, &QAction::triggered, [this] {
        // Qt toggles a checkable action by itself; the item's state decides instead.
        FAction->setChecked(FChecked);
        SafeCall([this] { Click(); });
    });
}

TMenuItem::~TMenuItem() {
    MarkDestroying();
    while (!FItems.empty())
        delete FItems.back();
    if (FParent) FParent->Remove(this);
    delete FMenu;
    delete FAction;
}

void TMenuItem::SetName(const String &name) {
    TComponent::SetName(name);
    FAction->setObjectName(name);
    if (FMenu) FMenu->setObjectName(name);
}

void TMenuItem::SetCaption(const String &caption) {
    FCaption = caption;
    FAction->setText(caption);
    if (FMenu) FMenu->setTitle(caption);
}

void TMenuItem::SetChecked(bool checked) {
    FChecked = checked;
    FAction->setCheckable(checked || FAction->isCheckable());
    FAction->setChecked(checked);
}

void TMenuItem::SetEnabled(bool enabled) {
    FEnabled = enabled;
    FAction->setEnabled(enabled);
}

void TMenuItem::SetVisible(bool visible) {
    FVisible = visible;
    FAction->setVisible(visible);
}

int TMenuItem::IndexOf(const TMenuItem *item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

QMenu *TMenuItem::SubMenu() {
    if (!FMenu) {
        FMenu = new QMenu;
        FMenu->setTitle(FCaption);
        FMenu->setObjectName(Name());
        FAction->setMenu(FMenu);
    }
    return FMenu;
}

void TMenuItem::Add(TMenuItem *item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem *item) {
    if (item->FParent) item->FParent->Remove(item);
    index = std::clamp(index, 0, Count());
    QMenu *menu = SubMenu();
    QAction *before = index < Count() ? FItems[index]->FAction : nullptr;
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    item->FAction->setObjectName(item->Name());
    menu->insertAction(before, item->FAction);
    // The root's children stand in the menu bar.
    if (FRootOf) FRootOf->Rebuild();
}

void TMenuItem::Remove(TMenuItem *item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
    if (FMenu) FMenu->removeAction(item->FAction);
    if (FRootOf && !FRootOf->Destroying()) FRootOf->Rebuild();
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

TMainMenu::TMainMenu(TComponent *AOwner)
    : TComponent(AOwner)
    , FItems(new TMenuItem(nullptr))
    , FBar(new MenuBar) {
    FItems->FRootOf = this;
}

TMainMenu::~TMainMenu() {
    MarkDestroying();
    DetachFromForm();
    delete FItems;
    delete FBar;
}

QMenuBar *TMainMenu::AttachToForm(TForm *form) {
    FForm = form;
    Rebuild();
    return FBar;
}

void TMainMenu::DetachFromForm() {
    if (!FForm) return;
    TForm *form = FForm;
    FForm = nullptr;
    form->MenuDestroyed();
    FBar->hide();
    FBar->setParent(nullptr);
}

void TMainMenu::Rebuild() {
    FBar->clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        TMenuItem *item = FItems->Items(i);
        // Entries of the bar always drop down, even before their first child arrives.
        item->SubMenu();
        FBar->addAction(item->Action());
    }
}
