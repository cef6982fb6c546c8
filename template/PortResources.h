#pragma once
// The port resources panel of the main window (its handlers are TMainForm's): what it
// needs beyond the card workflow of card/, which it only puts into words.

#include "card/ConfigRegisters.h"
#include "vcl/SysUtils.h"
#include "workflow/CardWorkflow.h"

#include <vector>

// Register writes paced by the system clock, with the program's messages handled in
// every wait.
RegisterPacing ApplicationRegisterPacing();

// The further words of the "Confirmation" question before a write.
String WriteCheckText(const WriteCheck &check);

// Why a write that the card did not keep is no success: registers 1 to 8 named in
// `differing` read back otherwise than written.
String DifferingPortsText(const std::vector<int> &differing);
