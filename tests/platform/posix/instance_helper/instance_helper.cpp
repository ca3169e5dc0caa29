// Takes the single-instance lock as the program does at start, says what it
// got on standard output, and when it got the lock holds it until standard
// input closes or it is killed.
#include "platform/posix/single_instance.h"

#include <cstdio>

int main() {
    SingleInstanceLock lock;
    switch (lock.tryAcquire()) {
    case SingleInstanceLock::Result::Acquired:
        std::puts("acquired");
        break;
    case SingleInstanceLock::Result::HeldByAnother:
        std::puts("held");
        return 3;
    case SingleInstanceLock::Result::Unavailable:
        std::puts("unavailable");
        return 4;
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
