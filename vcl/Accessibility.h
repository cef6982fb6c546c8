#pragma once
// Screen-reader support. Windowed controls are ordinary Qt widgets; controls without a
// window (labels, jumpers, highlight circles) are listed as accessible children of the
// widget that paints them, in child order, with role, name, state and bounds. A label
// and the control it names point at each other.

class QWidget;
class TControl;
class TWinControl;

// Lets the interface of `widget` list the windowless children of `control`.
void RegisterAccessibleWidget(QWidget *widget, TWinControl *control);
// Makes the layer's interfaces the ones Qt hands out; every windowed control calls it,
// the first one installs.
void InstallAccessibleFactory();
// Reports `label` as the label of `control` (null: of nothing), both ways.
void SetAccessibleLabel(TControl *label, TControl *control);
void ForgetAccessibleControl(const TControl *control);
// Announces a changed name or state of a windowless control.
void AnnounceAccessibleChange(const TControl *control);
void AccessibleChildrenChanged(const TWinControl *parent);
