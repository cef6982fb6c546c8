/*
 * Builds menu items as a tree. Each item owns a QAction and, once it gets children or stands in a
 * bar, a QMenu holding the children's actions in FItems order. Insert and Remove keep the vector,
 * the parent link and the QMenu in step, rebuilding the bar on a main menu's root.
 */
#include "vcl/MenuItem.h"

#include "vcl/Application.h"
#include "vcl/MainMenu.h"
#include <QAction>
#include <QMenu>
#include <algorithm>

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
    // Deleting a child makes its destructor call Remove on this item, which erases it from FItems,
    // so the loop ends when the vector is empty.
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
    // Once checkable, an item stays checkable; clearing Checked leaves it checkable but unchecked.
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
    // Read before inserting. It is the action the new item goes in front of, or null at the end,
    // which appends.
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
