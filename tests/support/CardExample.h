#pragma once
// The configuration the card's tests take as their example, and the lines of serial.conf
// that hand it to Linux: one copy, so that the tool's tests and the card core's agree.

#include <string>
#include <vector>

namespace card_test {

// Ports A to H at 300 to 338; A to D on IRQs 4, 3, A and B, E to H sharing IRQ 5.
inline const std::vector<std::string> kExample = {
    "A=300:4", "B=308:3", "C=310:A", "D=318:B", "E=320", "F=328", "G=330", "H=338", "EFGH=5"};

// The example's ports on ttyS4 to ttyS11, as serial.conf has them for the X1 clock.
inline const std::string kExampleSerialConf =
    "/dev/ttyS4 port 0x300 irq 4 baud_base 115200 autoconfig\n"
    "/dev/ttyS5 port 0x308 irq 3 baud_base 115200 autoconfig\n"
    "/dev/ttyS6 port 0x310 irq 10 baud_base 115200 autoconfig\n"
    "/dev/ttyS7 port 0x318 irq 11 baud_base 115200 autoconfig\n"
    "/dev/ttyS8 port 0x320 irq 5 baud_base 115200 autoconfig\n"
    "/dev/ttyS9 port 0x328 irq 5 baud_base 115200 autoconfig\n"
    "/dev/ttyS10 port 0x330 irq 5 baud_base 115200 autoconfig\n"
    "/dev/ttyS11 port 0x338 irq 5 baud_base 115200 autoconfig\n";

} // namespace card_test
