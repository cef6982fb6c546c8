#include "vcl/MainMenu.h"

#include "vcl/Form.h"
#include "vcl/Graphics.h"
#include "vcl/MenuItem.h"
#include <QMenuBar>
#include <QStyleOptionMenuItem>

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
