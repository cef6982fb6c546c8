// The stored layout of the main window: every component with its settings, created in
// layout order (which is each parent's child order).

#include "MainForm.h"

namespace {
template <class T>
T *Place(TComponent *owner, TWinControl *parent, const char *name, int left, int top, int width,
         int height)
{
    auto *control = new T(owner);
    control->SetName(QString::fromLatin1(name));
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

TPanel *PlacePanel(TComponent *owner, TWinControl *parent, const char *name, int left, int top,
                   int width, int height, int tabOrder)
{
    auto *panel = Place<TPanel>(owner, parent, name, left, top, width, height);
    panel->SetBevelOuter(bvNone);
    panel->ShowCaption = false;
    panel->SetTabOrder(tabOrder);
    // Information panels wait hidden until their popup shows them.
    panel->SetVisible(false);
    return panel;
}

TLabel *PlaceLabel(TComponent *owner, TWinControl *parent, const char *name, int left, int top,
                   int width, int height, const char *caption, TAlignment alignment,
                   TTextLayout layout, bool autoSize = false)
{
    auto *label = Place<TLabel>(owner, parent, name, left, top, width, height);
    label->SetAutoSize(autoSize);
    label->SetAlignment(alignment);
    label->SetLayout(layout);
    label->SetCaption(QString::fromLatin1(caption));
    return label;
}

TTwoJumper *PlaceJumper(TComponent *owner, TWinControl *parent, const char *name, int left,
                        int top, int width, int height, TOrientationType orientation, bool closed,
                        bool enabled, TNotifyEvent onClick)
{
    auto *jumper = Place<TTwoJumper>(owner, parent, name, left, top, width, height);
    jumper->SetOrientation(orientation);
    jumper->SetClosed(closed);
    jumper->SetEnabled(enabled);
    jumper->OnClick = std::move(onClick);
    return jumper;
}

TComboBox *PlaceCombo(TComponent *owner, TWinControl *parent, const char *name, int left, int top,
                      int width, int height, int tabOrder, const QStringList &items)
{
    auto *combo = Place<TComboBox>(owner, parent, name, left, top, width, height);
    combo->SetStyle(csDropDownList);
    combo->ItemHeight = 13;
    combo->SetTabOrder(tabOrder);
    combo->SetItems(items);
    return combo;
}

TMenuItem *MenuEntry(TComponent *owner, TMenuItem *parent, const char *name, const char *caption,
                     TNotifyEvent onClick = {})
{
    auto *item = new TMenuItem(owner);
    item->SetName(QString::fromLatin1(name));
    item->SetCaption(QString::fromLatin1(caption));
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
}
} // namespace

void TMainForm::LoadLayout()
{
    BeginLoading();
    SetName(QStringLiteral("MainForm"));
    SetCaption(QStringLiteral("Setup"));
    SetBorderStyle(fbsSingle);
    SetClientSize(804, 589);
    SetBounds(196, 126, Width(), Height());
    Position = poScreenCenter;
    SetWindowState(wsMaximized);
    SetColor(clWhite);
    TFont font;
    font.Name = QStringLiteral("MS Sans Serif");
    font.Height = -11;
    SetFont(font);
    OnCreate = Method(this, &TMainForm::FormCreate);

    ClockPanel = PlacePanel(this, this, "ClockPanel", 16, 8, 185, 73, 1);
    InvertLabel = PlaceLabel(this, ClockPanel, "InvertLabel", 80, 16, 73, 19, "X8CLK",
                             taLeftJustify, tlCenter);
    ClockJumper = PlaceJumper(this, ClockPanel, "ClockJumper", 56, 8, 18, 34, otLeft, false, true,
                              Method(this, &TMainForm::ClockJumperClick));
    ClockCombo = PlaceCombo(this, ClockPanel, "ClockCombo", 8, 48, 169, 21, 0,
                            {QStringLiteral("X1 (up to 115,200 baud)"),
                             QStringLiteral("X8 (up to 921,600 baud)")});
    ClockCombo->OnChange = Method(this, &TMainForm::ClockComboChange);

    BasePanel = PlacePanel(this, this, "BasePanel", 24, 424, 185, 145, 2);
    const TNotifyEvent baseJumperClick = Method(this, &TMainForm::BaseJumperClick);
    DFJumperB = PlaceJumper(this, BasePanel, "DFJumperB", 120, 16, 34, 18, otUp, false, false, {});
    BaseJumper9A = PlaceJumper(this, BasePanel, "BaseJumper9A", 120, 36, 34, 18, otUp, false, true,
                               baseJumperClick);
    BaseJumper8A = PlaceJumper(this, BasePanel, "BaseJumper8A", 120, 56, 34, 18, otUp, false, true,
                               baseJumperClick);
    BaseJumper7A = PlaceJumper(this, BasePanel, "BaseJumper7A", 120, 76, 34, 18, otUp, true, true,
                               baseJumperClick);
    BaseJumper6A = PlaceJumper(this, BasePanel, "BaseJumper6A", 120, 96, 34, 18, otUp, true, true,
                               baseJumperClick);
    BaseLabel5 = PlaceLabel(this, BasePanel, "BaseLabel5", 48, 17, 65, 17, "DF", taRightJustify, tlCenter);
    BaseLabel6 = PlaceLabel(this, BasePanel, "BaseLabel6", 48, 37, 65, 17, "A9", taRightJustify, tlCenter);
    BaseLabel7 = PlaceLabel(this, BasePanel, "BaseLabel7", 48, 57, 65, 17, "A8", taRightJustify, tlCenter);
    BaseLabel8 = PlaceLabel(this, BasePanel, "BaseLabel8", 48, 77, 65, 17, "A7", taRightJustify, tlCenter);
    BaseLabel9 = PlaceLabel(this, BasePanel, "BaseLabel9", 48, 97, 65, 17, "A6", taRightJustify, tlCenter);
    BaseLabelFeedback =
        PlaceLabel(this, BasePanel, "BaseLabelFeedback", 16, 80, 65, 17, "", taCenter, tlTop);
    BaseJumper5A = PlaceJumper(this, BasePanel, "BaseJumper5A", 120, 116, 34, 18, otUp, true, true,
                               baseJumperClick);
    Label1 = PlaceLabel(this, BasePanel, "Label1", 48, 117, 65, 17, "A5", taRightJustify, tlCenter);
    BaseEdit = Place<TEdit>(this, BasePanel, "BaseEdit", 20, 55, 57, 21);
    BaseEdit->SetTabOrder(0);
    BaseEdit->SetText(QStringLiteral("300"));
    BaseEdit->OnChange = Method(this, &TMainForm::BaseEditChange);

    DFPanel = PlacePanel(this, this, "DFPanel", 608, 416, 185, 90, 4);
    DFJumperA = PlaceJumper(this, DFPanel, "DFJumperA", 80, 60, 18, 34, otLeft, false, true,
                            Method(this, &TMainForm::DFJumperAClick));
    // The copies carry the address handler in the layout; disabled, they never raise it.
    BaseJumper9B = PlaceJumper(this, DFPanel, "BaseJumper9B", 64, 60, 18, 34, otLeft, false, false,
                               baseJumperClick);
    Label20 = PlaceLabel(this, DFPanel, "Label20", 80, 45, 17, 17, "DF", taRightJustify, tlCenter);
    Label21 = PlaceLabel(this, DFPanel, "Label21", 64, 45, 17, 17, "A9", taRightJustify, tlCenter);
    BaseJumper8B = PlaceJumper(this, DFPanel, "BaseJumper8B", 48, 60, 18, 34, otLeft, false, false,
                               baseJumperClick);
    Label22 = PlaceLabel(this, DFPanel, "Label22", 50, 48, 13, 13, "A8", taLeftJustify, tlTop, true);
    DFCombo = PlaceCombo(this, DFPanel, "DFCombo", 8, 8, 169, 21, 0,
                         {QStringLiteral("Enable Ports"), QStringLiteral("Disable Ports")});
    DFCombo->OnChange = Method(this, &TMainForm::DFComboChange);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName(QStringLiteral("MainMenu1"));
    File1 = MenuEntry(this, MainMenu1->Items(), "File1", "&File");
    Exit2 = MenuEntry(this, File1, "Exit2", "&Exit", Method(this, &TMainForm::Exit2Click));
    Help1 = MenuEntry(this, MainMenu1->Items(), "Help1", "&Help");
    Howtousethisprogram1 = MenuEntry(this, Help1, "Howtousethisprogram1", "H&ow to use this program",
                                     Method(this, &TMainForm::Howtousethisprogram1Click));
    TechnicalSupport1 = MenuEntry(this, Help1, "TechnicalSupport1", "&Technical Support",
                                  Method(this, &TMainForm::TechnicalSupport1Click));
    SetMenu(MainMenu1);
    EndLoading();
}
