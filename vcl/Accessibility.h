#pragma once
// Screen-reader support. Windowed controls are ordinary Qt widgets; controls without a
// window (labels, jumpers, highlight circles) are listed as accessible children of the
// widget that paints them, in child order, with role, name, state and bounds.

class QWidget;
class TControl;
class TWinControl;

// Lets the interface of `widget` list the windowless children of `control`.
void RegisterAccessibleWidget(QWidget *widget, TWinControl *control);
void ForgetAccessibleControl(const TControl *control);
// Announces a changed name or state of a windowless control.
void AnnounceAccessibleChange(const TControl *control);
void AccessibleChildrenChanged(const TWinControl *parent);
