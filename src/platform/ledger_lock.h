#pragma once

// One program per ledger: a lock on the database directory and on a file
// inside it, held with flock (LockFileEx on the file on Windows) for as long
// as the program runs. The per-user lock of single_instance.h cannot see a
// copy started by another user, or by the same user in another login, on the
// same folder; this one can. Every user who can list the folder can lock it,
// whoever made the lock file and whatever its permissions; the file's lock
// serves where a folder cannot be locked (a network drive). The system drops
// the locks with the process, so a copy that crashed never keeps the ledger
// locked.

#include <filesystem>

#include "core/ledger/questions.h"

namespace ravelto::platform {

enum class LedgerLockState {
    Held,         // this copy has the ledger
    InUse,        // another copy has it open
    NotWritable,  // held, but the folder cannot be written: the ledger cannot be either
    NoLock,       // neither the folder nor the file can be locked: the ledger is only read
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
    // Whether the ledger is to be opened only for reading: this copy did not
    // get the lock of a folder it may write.
    bool ReadOnly() const { return state_ != LedgerLockState::Held; }
    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
    LedgerLockState state_ = LedgerLockState::NoLock;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    int folder_fd_ = -1;
#endif
};

// Takes the ledger for this start. A ledger in use is refused with an error
// message (false: the program ends); a folder that cannot be written, or
// one that cannot be locked, is started read-only with a warning that
// nothing can be saved (true): every Database of this program then opens
// its tables read-only.
bool TakeLedger(LedgerLock& lock, Questions& questions);

}  // namespace ravelto::platform
