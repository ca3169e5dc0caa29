#pragma once

#include <memory>

// Held against every other writer of one journal, on this machine or on
// another one that shares its folder, for as long as it lives.
class HeldJournalLock {
public:
    virtual ~HeldJournalLock() = default;
};

// What asking for a journal's lock gave.
struct JournalLock {
    std::unique_ptr<HeldJournalLock> held; // none when it was not got
    // Not got because another writer held it all the time that was waited.
    bool busy = false;
};
