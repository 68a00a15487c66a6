#pragma once

// One program per ledger: a lock on a file inside the database directory,
// held with flock (LockFileEx on Windows) for as long as the program runs.
// The per-user lock of single_instance.h cannot see a copy started by another
// user, or by the same user in another login, on the same folder; this one
// can. The system drops the lock with the process, so a copy that crashed
// never keeps the ledger locked.

#include <filesystem>

#include "core/ledger/questions.h"

namespace ravelto::platform {

enum class LedgerLockState {
    Held,         // this copy has the ledger
    InUse,        // another copy has it open
    NotWritable,  // the folder cannot hold the lock file: the ledger cannot be written either
};

class LedgerLock {
  public:
    // The lock file inside `data_dir`.
    static constexpr const char* kFileName = "Ravelto.lock";

    explicit LedgerLock(std::filesystem::path data_dir);
    ~LedgerLock();
    LedgerLock(const LedgerLock&) = delete;
    LedgerLock& operator=(const LedgerLock&) = delete;

    // Each object opens the file on its own, so two objects of one process
    // exclude each other as two programs do.
    LedgerLockState Acquire();
    void Release();
    bool Held() const;
    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Takes the ledger for this start. A ledger in use is refused with an error
// message (false: the program ends); a folder that cannot be written is
// started with a warning that nothing can be saved (true).
bool TakeLedger(LedgerLock& lock, Questions& questions);

}  // namespace ravelto::platform
