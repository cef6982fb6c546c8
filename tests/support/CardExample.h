#pragma once
// The configuration the card's tests take as their example, and the lines of serial.conf
// that hand it to Linux: one copy, so that the tool's tests and the card core's agree.

#include <string>
#include <vector>

namespace card_test {

// Ports A to H at 300 to 338; A to D on IRQs 4, 3, A and B, E to H sharing IRQ 5.
inline const std::vector<std::string> kExample = {
    "A=300:4", "B=308:3", "C=310:A", "D=318:B", "E=320", "F=328", "G=330", "H=338", "EFGH=5"};

// The example's ports on ttyS4 to ttyS11, as serial.conf has them.
inline const std::string kExampleSerialConf = "/dev/ttyS4 uart 16550A port 0x300 irq 4\n"
                                              "/dev/ttyS5 uart 16550A port 0x308 irq 3\n"
                                              "/dev/ttyS6 uart 16550A port 0x310 irq 10\n"
                                              "/dev/ttyS7 uart 16550A port 0x318 irq 11\n"
                                              "/dev/ttyS8 uart 16550A port 0x320 irq 5\n"
                                              "/dev/ttyS9 uart 16550A port 0x328 irq 5\n"
                                              "/dev/ttyS10 uart 16550A port 0x330 irq 5\n"
                                              "/dev/ttyS11 uart 16550A port 0x338 irq 5\n";

} // namespace card_test
