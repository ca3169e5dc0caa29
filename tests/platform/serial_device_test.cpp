/*
 * Checks how a port setting becomes a device path: a number from 1 up is lowered by one, so 12
 * gives /dev/ttyS11 and 02 gives /dev/ttyS1, while zero, negative, too large, empty or other text
 * comes back unchanged.
 */
#include "platform/serial_device.h"

#include <gtest/gtest.h>

TEST(SerialDevice, PortNumberPathOrOtherTextAsItStands) {
    const struct {
        const char* comPort;
        const char* device;
    } cases[] = {{"1", "/dev/ttyS0"},
                 {"2", "/dev/ttyS1"},
                 {"02", "/dev/ttyS1"},
                 {"12", "/dev/ttyS11"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                 {"0", "0"},
                 {"-1", "-1"},
                 {"COM2", "COM2"},
                 {"2a", "2a"},
                 {"99999999999", "99999999999"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(serialDevicePath(QString::fromLatin1(c.comPort)), QString::fromLatin1(c.device))
            << c.comPort;
}
