#include "platform/ledger_lock.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::platform {

LedgerLock::LedgerLock(std::filesystem::path data_dir) : file_(std::move(data_dir) / kFileName) {}

LedgerLock::~LedgerLock() {
    Release();
}

#ifndef _WIN32

LedgerLockState LedgerLock::Acquire() {
    if (fd_ >= 0) return LedgerLockState::Held;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A lock file made by another user, or one on a read-only medium, still
    // takes the lock through a read-only descriptor.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LedgerLockState::NotWritable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? LedgerLockState::InUse : LedgerLockState::NotWritable;
    }
    fd_ = fd;
    // Held, but the tables beside it cannot be written either.
    if (::access(file_.parent_path().c_str(), W_OK) != 0) return LedgerLockState::NotWritable;
    return LedgerLockState::Held;
}

void LedgerLock::Release() {
    if (fd_ < 0) return;
    // The file stays: removing it could let a third copy lock a new file
    // while a second one still waits on the old.
    ::close(fd_);
    fd_ = -1;
}

bool LedgerLock::Held() const {
    return fd_ >= 0;
}

#else

LedgerLockState LedgerLock::Acquire() {
    if (handle_ != nullptr) return LedgerLockState::Held;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    HANDLE h = ::CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LedgerLockState::NotWritable;
    OVERLAPPED at{};
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        DWORD err = ::GetLastError();
        ::CloseHandle(h);
        return err == ERROR_LOCK_VIOLATION ? LedgerLockState::InUse : LedgerLockState::NotWritable;
    }
    handle_ = h;
    return LedgerLockState::Held;
}

void LedgerLock::Release() {
    if (handle_ == nullptr) return;
    ::CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

bool LedgerLock::Held() const {
    return handle_ != nullptr;
}

#endif

namespace {

// The folder's name for a message, or an empty text when the name holds a
// character Shift-JIS does not have.
std::string FolderText(const std::filesystem::path& dir) {
    try {
        return Utf8ToCp932(DisplayName(dir));
    } catch (const TextError&) {
        return {};
    }
}

}  // namespace

bool TakeLedger(LedgerLock& lock, Questions& questions) {
    const std::string folder = FolderText(lock.File().parent_path());
    switch (lock.Acquire()) {
        case LedgerLockState::Held:
            return true;
        case LedgerLockState::InUse:
            questions.Error(sj("台帳「") + folder +
                            sj("」は使用中です。\r\r"
                               "この台帳を開いているラヴェルトがほかにあります（別のユーザーや"
                               "別のログインで開いているものを含みます）。\r"
                               "そちらを終了してから、もう一度起動してください。"));
            return false;
        case LedgerLockState::NotWritable: {
            // A folder that could not even be made (a file in its path, say)
            // is no read-only ledger: opening the tables says what is wrong.
            std::error_code ec;
            if (!std::filesystem::is_directory(lock.File().parent_path(), ec)) return true;
            questions.Warn(sj("台帳のフォルダ「") + folder +
                           sj("」に書き込めません。\r\r"
                              "台帳は表示できますが、入力や変更は保存できません。"));
            return true;
        }
    }
    return true;
}

}  // namespace ravelto::platform
