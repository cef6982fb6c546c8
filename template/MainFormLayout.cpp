// The stored layout of the main window: every component with its settings, created in
// layout order (which is each parent's child order).

#include "template/MainForm.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>

namespace {
// Compiled in, so the program runs from any folder.
const QString kCardPhotograph = QStringLiteral(":/assets/card.jpg");

// Creates a component owned by `owner`, names it and sizes it, then puts it inside `parent`. The
// two can differ: every control here is owned by the form, while its parent is the panel, board
// picture or form it sits in. The name is converted from Latin-1, so it must be a plain ASCII
// identifier such as "BaseEdit".
template <class T>
T *Place(TComponent *owner, TWinControl *parent, const char *name, int left, int top, int width,
         int height) {
    auto *control = new T(owner);
    control->SetName(QString::fromLatin1(name));
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

// What a screen reader calls a control whose component name is an identifier.
// The texts the helpers take are marked for translation where they are written (QT_TR_NOOP)
// and translated here, in TMainForm's context.
template <class T> T *Readable(T *control, const char *accessibleName) {
    // Returns the control it was given, so calls can nest around Place, as in
    // Readable(Place<TEdit>(...), ...). The translation happens at run time, so the same literal
    // gives the user's language whenever the layout is built.
    control->SetAccessibleName(TMainForm::tr(accessibleName));
    return control;
}

// Information panels wait hidden on the window until their popup takes them.
TRadioPanel *PlacePanel(TComponent *owner, TWinControl *parent, const char *name,
                        const char *accessibleName, int left, int top, int width, int height,
                        int tabOrder, const QStringList &lines, int memoHeight = 58) {
    // The memo height defaults to 58. COMBasePanel passes 124 for its longer explanation. The
    // panels' tab orders follow their creation: ClockPanel 1, BasePanel 2, COMBasePanel 3, DFPanel
    // 4, P2Panel 5, P3Panel 6.
    auto *panel =
        Readable(Place<TRadioPanel>(owner, parent, name, left, top, width, height), accessibleName);
    panel->SetBevelOuter(bvNone);
    panel->SetTabOrder(tabOrder);
    panel->SetLines(lines);
    panel->SetMemoHeight(memoHeight);
    return panel;
}

// Places a highlight as a child of the board picture rather than the form, so its coordinates are
// within the photograph. It is tied to the panel that holds its information and gets its
// translated title here.
TBoardHighlight *PlaceHighlight(TComponent *owner, TBoardImage *board, const char *name, int left,
                                int top, int width, int height, THighlightType kind,
                                TRadioPanel *panel, const char *title) {
    // The highlight gets no accessible name of its own: only the title is set.
    auto *circle = Place<TBoardHighlight>(owner, board, name, left, top, width, height);
    circle->SetHighlightType(kind);
    circle->SetRadioPanel(panel);
    circle->SetTitle(TMainForm::tr(title));
    return circle;
}

// Labels are fixed-size unless `autoSize` is true, which only Label22 passes. The caption is
// translated here, so short fixed captions such as "A9" pass through tr as well.
TLabel *PlaceLabel(TComponent *owner, TWinControl *parent, const char *name, int left, int top,
                   int width, int height, const char *caption, TAlignment alignment,
                   TTextLayout layout, bool autoSize = false) {
    auto *label = Place<TLabel>(owner, parent, name, left, top, width, height);
    label->SetAutoSize(autoSize);
    label->SetAlignment(alignment);
    label->SetLayout(layout);
    label->SetCaption(TMainForm::tr(caption));
    return label;
}

// `enabled` false gives a jumper the user cannot click: DFJumperB and the B copies of A8 and A9,
// which only mirror other jumpers. An empty `onClick`, as DFJumperB gets, leaves the click with no
// handler.
TTwoJumper *PlaceJumper(TComponent *owner, TWinControl *parent, const char *name,
                        const char *accessibleName, int left, int top, int width, int height,
                        TOrientationType orientation, bool closed, bool enabled,
                        TNotifyEvent onClick) {
    auto *jumper =
        Readable(Place<TTwoJumper>(owner, parent, name, left, top, width, height), accessibleName);
    jumper->SetOrientation(orientation);
    jumper->SetClosed(closed);
    jumper->SetEnabled(enabled);
    jumper->OnClick = std::move(onClick);
    return jumper;
}

// Drop-down-list style means the user can only pick one of `items`, never type a value. The items
// must arrive already translated where they need it (ClockCombo passes tr texts, the IRQ lists
// plain digits). Only the accessible name is translated here.
TComboBox *PlaceCombo(TComponent *owner, TWinControl *parent, const char *name,
                      const char *accessibleName, int left, int top, int width, int height,
                      int tabOrder, const QStringList &items) {
    auto *combo =
        Readable(Place<TComboBox>(owner, parent, name, left, top, width, height), accessibleName);
    combo->SetStyle(csDropDownList);
    combo->SetTabOrder(tabOrder);
    combo->SetItems(items);
    return combo;
}

// Top-level entries (File, Help) pass no handler and just hold their sub-entries. The item is
// fully set up before it is added to `parent`.
TMenuItem *MenuEntry(TComponent *owner, TMenuItem *parent, const char *name, const char *caption,
                     TNotifyEvent onClick = {}) {
    auto *item = new TMenuItem(owner);
    item->SetName(QString::fromLatin1(name));
    item->SetCaption(MenuText(caption));
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
}
} // namespace

// Runs from the constructor, before OnCloseQuery is hooked, and builds every control between
// BeginLoading and EndLoading. The order matters: the panels must exist before LoadBoardLayout
// ties highlights to them, and the menu before LoadBoardLayout gives it to the picture.
void TMainForm::LoadLayout() {
    // The photograph decodes while the rest of the window is built.
    TPicture::ReadAhead(kCardPhotograph);
    BeginLoading();
    SetName(QStringLiteral("MainForm"));
    SetCaption(tr("Setup"));
    SetBorderStyle(fbsSingle);
    SetClientSize(804, 589);
    // Width() and Height() already reflect the client size just set, so this call keeps that size
    // and only moves the window to 196,126. The position mode and window state are set after it.
    SetBounds(196, 126, Width(), Height());
    Position = poScreenCenter;
    SetWindowState(wsMaximized);
    SetColor(clWhite);
    TFont font;
    font.Name = QStringLiteral("MS Sans Serif");
    font.Height = -11;
    SetFont(font);
    // FormCreate runs later and calls SetSup->BuildHeader, so it relies on SetSup being created
    // below.
    OnCreate = Method(this, &TMainForm::FormCreate);

    // Created first, so it is the form's first child; the six highlights are later placed inside
    // it.
    BoardImage1 = Readable(Place<TBoardImage>(this, this, "BoardImage1", 211, 109, 400, 370),
                           QT_TR_NOOP("Card picture"));
    // A non-visual component. FormCreate hands it the application's idle event, and the Help menu
    // shows its HelpForm and TechForm once they exist.
    SetSup = new TSetupSupporter(this);
    SetSup->SetName(QStringLiteral("SetSup"));
    SetSup->CompanyName = QStringLiteral("ORVANT");
    SetSup->CardNameA = QStringLiteral("KX-OCTAVE");
    SetSup->CardNameB = QStringLiteral("KX-OCTAVE");
    SetSup->CallHow = tr("between 8 am and 5 pm Pacific Time at (555) 555-0142");
    SetSup->MultiPort = true;
    SetSup->ChangeButtons = true;

    ClockPanel = PlacePanel(this, this, "ClockPanel", QT_TR_NOOP("Baud clock rate settings"), 16, 8,
                            185, 73, 1,
                            {tr("This jumper chooses between a standard baud clock and "
                                "a high-speed baud clock.")});
    InvertLabel = PlaceLabel(this, ClockPanel, "InvertLabel", 80, 16, 73, 19, "X8CLK",
                             taLeftJustify, tlCenter);
    // Starts open, which matches ClockCombo's first item. FormCreate selects that item without
    // raising a change event. ClockComboChange closes the jumper for any item other than 0, and
    // ClockJumperClick maps closed back to item 1.
    ClockJumper =
        PlaceJumper(this, ClockPanel, "ClockJumper", QT_TR_NOOP("Baud clock jumper"), 56, 8, 18, 34,
                    otLeft, false, true, Method(this, &TMainForm::ClockJumperClick));
    ClockCombo =
        PlaceCombo(this, ClockPanel, "ClockCombo", QT_TR_NOOP("Baud clock rate"), 8, 48, 169, 21, 0,
                   {tr("X1 (up to 115,200 baud)"), tr("X8 (up to 921,600 baud)")});
    ClockCombo->OnChange = Method(this, &TMainForm::ClockComboChange);
    // Makes the "X8CLK" label's focus go to the jumper beside it, as the other name labels do
    // below.
    InvertLabel->SetFocusControl(ClockJumper);

    BasePanel = PlacePanel(
        this, this, "BasePanel", QT_TR_NOOP("Control base address settings"), 24, 424, 185, 145, 2,
        {tr("Enter the control base address(in hex) on the left, then set the card's "
            "control base address jumpers to match the ones on the right."),
         QString(),
         tr("If the card can't be set to that address, a similar address the card can "
            "be set to will appear below the invalid one, and the jumpers will be "
            "displayed for that address.")});
    // One handler shared by the five A address jumpers and the two disabled B copies. It rebuilds
    // the address from all five A jumpers regardless of which was clicked.
    const TNotifyEvent baseJumperClick = Method(this, &TMainForm::BaseJumperClick);
    // The column of address jumpers, each row 20 pixels below the last, with its name left
    // of it.
    auto placeAddressJumper = [&](const char *name, const char *accessibleName, int top,
                                  bool closed) {
        // Every address jumper is in the same column at x 120. Rows 36 to 116 carry A9 down to A5,
        // under the DF copy at row 16.
        return PlaceJumper(this, BasePanel, name, accessibleName, 120, top, 34, 18, otUp, closed,
                           true, baseJumperClick);
    };
    auto placeJumperName = [&](const char *name, int top, const char *caption) {
        return PlaceLabel(this, BasePanel, name, 48, top, 65, 17, caption, taRightJustify,
                          tlCenter);
    };
    // Sits in the DF row of the address column and only mirrors DFJumperA. DFJumperAClick and
    // DFComboChange set it, and it has no click handler.
    DFJumperB = PlaceJumper(this, BasePanel, "DFJumperB", QT_TR_NOOP("Port disable jumper"), 120,
                            16, 34, 18, otUp, false, false, {});
    // The starting states spell the starting address: A9 and A8 open, A7, A6 and A5 closed.
    // Because an open jumper is a 1 bit, this gives bits 9 and 8 only, 0x200 + 0x100 = 0x300, the
    // "300" BaseEdit starts with.
    BaseJumper9A = placeAddressJumper("BaseJumper9A", QT_TR_NOOP("Address jumper A9"), 36, false);
    BaseJumper8A = placeAddressJumper("BaseJumper8A", QT_TR_NOOP("Address jumper A8"), 56, false);
    BaseJumper7A = placeAddressJumper("BaseJumper7A", QT_TR_NOOP("Address jumper A7"), 76, true);
    BaseJumper6A = placeAddressJumper("BaseJumper6A", QT_TR_NOOP("Address jumper A6"), 96, true);
    BaseLabel5 = placeJumperName("BaseLabel5", 17, "DF");
    BaseLabel6 = placeJumperName("BaseLabel6", 37, "A9");
    BaseLabel7 = placeJumperName("BaseLabel7", 57, "A8");
    BaseLabel8 = placeJumperName("BaseLabel8", 77, "A7");
    BaseLabel9 = placeJumperName("BaseLabel9", 97, "A6");
    // Empty at start, under BaseEdit. BaseEditChange fills it with "Actual: ..." only when the
    // typed text differs from the address the jumpers can show.
    BaseLabelFeedback =
        PlaceLabel(this, BasePanel, "BaseLabelFeedback", 16, 80, 65, 17, "", taCenter, tlTop);
    BaseJumper5A = placeAddressJumper("BaseJumper5A", QT_TR_NOOP("Address jumper A5"), 116, true);
    Label1 = placeJumperName("Label1", 117, "A5");
    // Set directly, because PlaceLabel takes no accessible name.
    BaseLabelFeedback->SetAccessibleName(tr("Actual control base address"));
    // Pairs each row's name with the jumper in the same row, from DF at the top down to A5.
    for (auto [label, jumper] : {std::pair{BaseLabel5, DFJumperB},
                                 {BaseLabel6, BaseJumper9A},
                                 {BaseLabel7, BaseJumper8A},
                                 {BaseLabel8, BaseJumper7A},
                                 {BaseLabel9, BaseJumper6A},
                                 {Label1, BaseJumper5A}})
        label->SetFocusControl(jumper);
    BaseEdit = Readable(Place<TEdit>(this, BasePanel, "BaseEdit", 20, 55, 57, 21),
                        QT_TR_NOOP("Control base address"));
    BaseEdit->SetTabOrder(0);
    // The text is set before OnChange is hooked, so BaseEditChange does not run during loading.
    // The jumpers above were placed already matching 0x300.
    BaseEdit->SetText(QStringLiteral("300"));
    // From here on, every text change reaches BaseEditChange, including the one BaseJumperClick
    // makes to write an address back.
    BaseEdit->OnChange = Method(this, &TMainForm::BaseEditChange);

    // Built here so COMBasePanel is created, and gets its tab order 3, between BasePanel and
    // DFPanel.
    LoadPortResourcesLayout();

    DFPanel =
        PlacePanel(this, this, "DFPanel", QT_TR_NOOP("Port disable settings"), 608, 416, 185, 90, 4,
                   {tr("This jumper disables the COM ports. With it installed, only the control "
                       "registers are available. This is generally only useful during setup; see "
                       "the Port Resources highlight (also available under the Settings menu) for "
                       "the procedure involving the DF jumper.")});
    // Starts open, matching "Enable Ports", the item FormCreate selects. DFComboChange closes it
    // for "Disable Ports" and copies its state to DFJumperB.
    DFJumperA = PlaceJumper(this, DFPanel, "DFJumperA", QT_TR_NOOP("Port disable jumper"), 80, 60,
                            18, 34, otLeft, false, true, Method(this, &TMainForm::DFJumperAClick));
    // The copies carry the address handler in the layout; disabled, they never raise it.
    BaseJumper9B = PlaceJumper(this, DFPanel, "BaseJumper9B", QT_TR_NOOP("Address jumper A9"), 64,
                               60, 18, 34, otLeft, false, false, baseJumperClick);
    Label20 = PlaceLabel(this, DFPanel, "Label20", 80, 45, 17, 17, "DF", taRightJustify, tlCenter);
    Label21 = PlaceLabel(this, DFPanel, "Label21", 64, 45, 17, 17, "A9", taRightJustify, tlCenter);
    BaseJumper8B = PlaceJumper(this, DFPanel, "BaseJumper8B", QT_TR_NOOP("Address jumper A8"), 48,
                               60, 18, 34, otLeft, false, false, baseJumperClick);
    // The only auto-sized label: its 13 by 13 bounds give way to the size of its text.
    Label22 =
        PlaceLabel(this, DFPanel, "Label22", 50, 48, 13, 13, "A8", taLeftJustify, tlTop, true);
    DFCombo = PlaceCombo(this, DFPanel, "DFCombo", QT_TR_NOOP("Port disable"), 8, 8, 169, 21, 0,
                         {tr("Enable Ports"), tr("Disable Ports")});
    DFCombo->OnChange = Method(this, &TMainForm::DFComboChange);
    // Ties each label in the DF panel to the jumper it names.
    for (auto [label, jumper] :
         {std::pair{Label20, DFJumperA}, {Label21, BaseJumper9B}, {Label22, BaseJumper8B}})
        label->SetFocusControl(jumper);

    // Text only: the connectors have nothing to set.
    P2Panel = PlacePanel(this, this, "P2Panel", QT_TR_NOOP("Connector P2"), 24, 224, 177, 9, 5,
                         {tr("Connector P2 contains serial ports A-D.")});
    P3Panel = PlacePanel(this, this, "P3Panel", QT_TR_NOOP("Connector P3"), 632, 184, 217, 9, 6,
                         {tr("Connector P3 contains serial ports E-H.")});

    // Built after all panels and before LoadBoardLayout, which gives this menu to the board
    // picture.
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName(QStringLiteral("MainMenu1"));
    File1 = MenuEntry(this, MainMenu1->Items(), "File1", QT_TRANSLATE_NOOP("Menu", "&File"));
    Exit2 = MenuEntry(this, File1, "Exit2", QT_TRANSLATE_NOOP("Menu", "&Exit"),
                      Method(this, &TMainForm::Exit2Click));
    Help1 = MenuEntry(this, MainMenu1->Items(), "Help1", QT_TRANSLATE_NOOP("Menu", "&Help"));
    Howtousethisprogram1 = MenuEntry(this, Help1, "Howtousethisprogram1",
                                     QT_TRANSLATE_NOOP("Menu", "H&ow to use this program"),
                                     Method(this, &TMainForm::Howtousethisprogram1Click));
    TechnicalSupport1 =
        MenuEntry(this, Help1, "TechnicalSupport1", QT_TRANSLATE_NOOP("Menu", "&Technical Support"),
                  Method(this, &TMainForm::TechnicalSupport1Click));
    // Must run before LoadBoardLayout, which assigns MainMenu1 to BoardImage1->Menu.
    SetMenu(MainMenu1);
    LoadBoardLayout();
    // Closes the BeginLoading bracket opened at the start; every component of the layout exists by
    // now.
    EndLoading();
}

// The empty strings between the steps are blank lines between paragraphs. Each call translates
// anew in TMainForm's context.
QStringList PortResourcesExplanation() {
    return {
        TMainForm::tr("The COM ports' base addresses and IRQs are set by this setup program. This "
                      "involves some steps:"),
        QString(),
        TMainForm::tr("- Set the card's various jumpers (including installing the DF jumper) "
                      "with the other highlights in this setup program."),
        QString(),
        TMainForm::tr("- Shut down the stack, add the card, and start back up."),
        QString(),
        TMainForm::tr("- Re-run this setup program to configure these resources. Make sure the "
                      "control base address is set correctly in this setup program via the "
                      "highlight in the lower right."),
        QString(),
        TMainForm::tr("- Shut down the stack, remove the DF jumper on the card, and start back "
                      "up. Your card will then be ready for use!")};
}

void TMainForm::LoadPortResourcesLayout() {
    // The taller memo, 124 rather than 58, holds the multi-paragraph explanation.
    COMBasePanel = PlacePanel(this, this, "COMBasePanel", QT_TR_NOOP("Port resources settings"),
                              536, 8, 265, 197, 3, PortResourcesExplanation(), 124);
    // Per the header, entering this panel is what pairs each base edit with its spinner.
    COMBasePanel->OnEnter = Method(this, &TMainForm::COMBasePanelEnter);

    // Everything but Button1 waits hidden for the grid view.
    auto gridLabel = [this](const char *name, int left, int top, int width, int height,
                            const char *caption, TTextLayout layout = tlCenter) {
        TLabel *label = PlaceLabel(this, COMBasePanel, name, left, top, width, height, caption,
                                   taCenter, layout);
        // Hidden at creation; ToggleCOMBaseView inverts visibility, so these appear exactly when
        // Button1 is hidden.
        label->SetVisible(false);
        return label;
    };
    Label3 = gridLabel("Label3", 0, 22, 33, 21, "A");
    Label4 = gridLabel("Label4", 0, 48, 33, 21, "B");
    Label5 = gridLabel("Label5", 0, 74, 33, 21, "C");
    Label6 = gridLabel("Label6", 0, 100, 33, 21, "D");
    Label7 = gridLabel("Label7", 128, 22, 33, 21, "E");
    Label8 = gridLabel("Label8", 128, 48, 33, 21, "F");
    Label9 = gridLabel("Label9", 128, 74, 33, 21, "G");
    Label10 = gridLabel("Label10", 128, 100, 33, 21, "H");
    Label16 = gridLabel("Label16", 32, 4, 57, 17, QT_TR_NOOP("I/O Addr."));
    Label17 = gridLabel("Label17", 88, 4, 41, 17, "IRQ");
    Label18 = gridLabel("Label18", 160, 4, 57, 17, QT_TR_NOOP("I/O Addr."));
    Label19 = gridLabel("Label19", 216, 4, 41, 17, "IRQ");
    // A vertical ditto mark under the E-H list.
    DittoLabel = gridLabel("DittoLabel", 216, 48, 41, 73, ".\n.\n.", tlTop);

    // Both handlers are shared by all eight ports. Sender tells which edit or spinner raised the
    // event.
    const TUDChangingEventEx spinnerChanging = Method(this, &TMainForm::BaseUDChangingEx);
    const TKeyEvent baseKeyDown = Method(this, &TMainForm::BaseEditKeyDown);
    // Builds one port's read-only base edit and its spinner, both hidden until the grid view. The
    // edit cannot be typed into, so its value changes only through the spinner or BaseEditKeyDown.
    // Each edit takes tab order `tabOrder` and its spinner the next, so A uses 0 and 1 and H uses
    // 14 and 15.
    auto portBase = [&](const char *editName, const char *spinnerName, char port, int left, int top,
                        int tabOrder, TEdit *&edit, TUpDown *&spinner) {
        const String readable = tr("Port %1 base address").arg(QChar::fromLatin1(port));
        edit = Place<TEdit>(this, COMBasePanel, editName, left, top, 41, 21);
        edit->SetAccessibleName(readable);
        edit->SetReadOnly(true);
        edit->SetTabOrder(tabOrder);
        edit->OnKeyDown = baseKeyDown;
        edit->SetVisible(false);
        // Placed 40 pixels right of a 41-pixel-wide edit, so it overlaps the edit's last column.
        // It starts 2 pixels higher and is 4 taller, framing the edit.
        spinner = Place<TUpDown>(this, COMBasePanel, spinnerName, left + 40, top - 2, 15, 25);
        spinner->SetAccessibleName(tr("%1 spinner").arg(readable));
        // The range 256 to 1016 in steps of 8 is 0x100 to 0x3F8. Every position is a multiple of
        // 8, 96 positions in all: (1016 − 256) / 8 + 1.
        spinner->SetMin(256);
        spinner->SetMax(1016);
        spinner->SetIncrement(8);
        spinner->SetPosition(256);
        // Without wrap, stepping past 1016 or below 256 stays at the end.
        spinner->SetWrap(false);
        spinner->SetTabOrder(tabOrder + 1);
        spinner->OnChangingEx = spinnerChanging;
        spinner->SetVisible(false);
    };
    portBase("BaseEditA", "BaseUDA", 'A', 32, 22, 0, BaseEditA, BaseUDA);
    portBase("BaseEditB", "BaseUDB", 'B', 32, 48, 2, BaseEditB, BaseUDB);
    portBase("BaseEditC", "BaseUDC", 'C', 32, 74, 4, BaseEditC, BaseUDC);
    portBase("BaseEditD", "BaseUDD", 'D', 32, 100, 6, BaseEditD, BaseUDD);
    portBase("BaseEditE", "BaseUDE", 'E', 160, 22, 8, BaseEditE, BaseUDE);
    portBase("BaseEditF", "BaseUDF", 'F', 160, 48, 10, BaseEditF, BaseUDF);
    portBase("BaseEditG", "BaseUDG", 'G', 160, 74, 12, BaseEditG, BaseUDG);
    portBase("BaseEditH", "BaseUDH", 'H', 160, 100, 14, BaseEditH, BaseUDH);

    // Ten entries, the same list for all five IRQ lists. SetDropDownCount(10) below shows them all
    // without scrolling.
    const QStringList irqItems{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                               QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("F")};
    auto irqList = [&](const char *name, const char *accessibleName, int left, int top,
                       int tabOrder) {
        TComboBox *list = PlaceCombo(this, COMBasePanel, name, accessibleName, left, top, 41, 21,
                                     tabOrder, irqItems);
        list->SetDropDownCount(10);
        list->SetVisible(false);
        return list;
    };
    // The IRQ lists take tab orders 17 to 21, after Button1's 16 and before Button2's 22. Ports E
    // to H share the single list IRQComboEFGH.
    IRQComboA = irqList("IRQComboA", QT_TR_NOOP("IRQ for port A"), 88, 22, 17);
    IRQComboB = irqList("IRQComboB", QT_TR_NOOP("IRQ for port B"), 88, 48, 18);
    IRQComboC = irqList("IRQComboC", QT_TR_NOOP("IRQ for port C"), 88, 74, 19);
    IRQComboD = irqList("IRQComboD", QT_TR_NOOP("IRQ for port D"), 88, 100, 20);
    IRQComboEFGH = irqList("IRQComboEFGH", QT_TR_NOOP("IRQ for ports E to H"), 216, 22, 21);
    // Each row's letter names the base address beside it; the right-hand column header
    // stands over the one list of its column.
    const std::array<TLabel *, 8> rowLetters{Label3, Label4, Label5, Label6,
                                             Label7, Label8, Label9, Label10};
    // Must come after the portBase calls, which fill the members this reads. Letter i is tied to
    // edit i.
    const auto edits = PortBaseEdits();
    for (size_t i = 0; i < rowLetters.size(); ++i)
        rowLetters[i]->SetFocusControl(edits[i]);
    // Label17, the left IRQ header, gets no focus control, since four lists stand below it.
    Label19->SetFocusControl(IRQComboEFGH);

    // The one control besides LinuxCheckButton shown at start, so the first view is the
    // explanation with this button. Its handler, per the header, reads the card through the
    // control base and sets FConfigBase.
    Button1 = Place<TButton>(this, COMBasePanel, "Button1", 40, 56, 185, 25);
    Button1->SetCaption(tr("Configure Port Resources..."));
    Button1->SetTabOrder(16);
    Button1->OnClick = Method(this, &TMainForm::Button1Click);
    // Hidden at start and shown by the same inversion that hides Button1, so it belongs to the
    // grid view.
    Button2 = Place<TButton>(this, COMBasePanel, "Button2", 40, 128, 185, 25);
    Button2->SetCaption(tr("Use These Resources"));
    Button2->SetTabOrder(22);
    Button2->OnClick = Method(this, &TMainForm::Button2Click);
    Button2->SetVisible(false);
    // Below the stored controls, in the view Button1 is in: the check after the restart.
    LinuxCheckButton = Place<TButton>(this, COMBasePanel, "LinuxCheckButton", 40, 164, 185, 25);
    LinuxCheckButton->SetCaption(tr("Check Linux ports"));
    LinuxCheckButton->SetTabOrder(23);
    LinuxCheckButton->OnClick = Method(this, &TMainForm::CheckLinuxPortsClick);
}

// Runs last in LoadLayout, when the panels the highlights point to and the main menu both exist.
void TMainForm::LoadBoardLayout() {
    // With stretching on and auto-size off, the photograph is scaled into the fixed 400 by 370
    // bounds.
    BoardImage1->SetStretch(true);
    BoardImage1->SetAutoSize(false);
    BoardImage1->Menu = MainMenu1;
    try {
        // Reads the compiled-in resource, so only a missing or unreadable resource reaches the
        // catch. The error goes to stderr with the same "Settings: " prefix ProbePortDriver uses.
        BoardImage1->Picture().LoadFromFile(kCardPhotograph);
    } catch (const Exception &error) {
        // The program is usable without the photograph; the picture stays empty.
        QTextStream(stderr) << "Settings: " << error.Message() << Qt::endl;
    }
    // Child order is drawing order, and so the order of the menu entries.
    BaseHighlight = PlaceHighlight(this, BoardImage1, "BaseHighlight", 56, 272, 49, 25, htSettings,
                                   BasePanel, QT_TR_NOOP("Control Base Address"));
    ClockHighlight = PlaceHighlight(this, BoardImage1, "ClockHighlight", 109, 272, 12, 24,
                                    htSettings, ClockPanel, QT_TR_NOOP("Baud Clock Rate"));
    // The only highlight whose panel builds more controls and a second view of them.
    COMBaseHighlight = PlaceHighlight(this, BoardImage1, "COMBaseHighlight", 150, 152, 96, 94,
                                      htSettings, COMBasePanel, QT_TR_NOOP("Port Resources"));
    DFHighlight = PlaceHighlight(this, BoardImage1, "DFHighlight", 101, 272, 12, 24, htSettings,
                                 DFPanel, QT_TR_NOOP("Port Disable"));
    // The connector highlights use the options kind; the four that change settings use the
    // settings kind.
    P2Highlight = PlaceHighlight(this, BoardImage1, "P2Highlight", 8, 56, 65, 201, htOptions,
                                 P2Panel, QT_TR_NOOP("P2 Highlight"));
    P3Highlight = PlaceHighlight(this, BoardImage1, "P3Highlight", 336, 64, 57, 193, htOptions,
                                 P3Panel, QT_TR_NOOP("P3 Highlight"));
    // Points at BaseHighlight, the highlight created first.
    BoardImage1->First = BaseHighlight;

    // Every window's icon is the launcher's; the title bar's 16 pixels come from the drawing
    // made for that size.
    QIcon icon;
    // Both %1 take the size, so 16 gives ":/icon/16x16/apps/Settings.png". Each file is registered
    // for its own size, which lets the 16-pixel drawing be picked for the title bar.
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icon/%1x%1/apps/Settings.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
}
