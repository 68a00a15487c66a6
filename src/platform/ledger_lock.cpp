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
#include "core/store/file_modes.h"
#include "core/store/read_only_folders.h"
#include "core/text/cp932.h"

namespace ravelto::platform {

LedgerLock::LedgerLock(std::filesystem::path data_dir) : file_(std::move(data_dir) / kFileName) {}

LedgerLock::~LedgerLock() {
    Release();
}

#ifndef _WIN32

namespace {

// The lock file, read-write where it may be (a network drive locks only
// such a descriptor), else read-only: a lock works on either.
int OpenLockFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = store::OpenNewFile(file, store::NewFileMode(file.parent_path()));
        if (fd < 0 && errno == EEXIST) fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// Takes the lock on fd; false when another holds it. A descriptor that
// cannot be locked at all is closed and set to -1.
bool Lock(int& fd) {
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const int err = errno;
    ::close(fd);
    fd = -1;
    return err != EWOULDBLOCK;
}

}  // namespace

LedgerLockState LedgerLock::Acquire() {
    if (Held()) return state_;
    const std::filesystem::path dir = file_.parent_path();
    std::error_code ec;
    store::MakeFolders(dir, ec);
    // The folder, through a read-only descriptor: whoever made the lock file,
    // and with whatever permissions, a copy that may list the folder sees
    // the lock of another.
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!Lock(folder)) return state_ = LedgerLockState::InUse;
    int fd = OpenLockFile(file_);
    if (!Lock(fd)) {
        if (folder >= 0) ::close(folder);
        return state_ = LedgerLockState::InUse;
    }
    if (folder < 0 && fd < 0) return state_ = LedgerLockState::NoLock;
    folder_fd_ = folder;
    fd_ = fd;
    // Held, but the tables beside it cannot be written either.
    if (::access(dir.c_str(), W_OK) != 0) return state_ = LedgerLockState::NotWritable;
    return state_ = LedgerLockState::Held;
}

void LedgerLock::Release() {
    state_ = LedgerLockState::NoLock;
    // The file stays: removing it could let a third copy lock a new file
    // while a second one still waits on the old.
    for (int* fd : {&fd_, &folder_fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool LedgerLock::Held() const {
    return fd_ >= 0 || folder_fd_ >= 0;
}

#else

LedgerLockState LedgerLock::Acquire() {
    if (handle_ != nullptr) return state_;
    std::error_code ec;
    store::MakeFolders(file_.parent_path(), ec);
    HANDLE h = ::CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return state_ = LedgerLockState::NoLock;
    OVERLAPPED at{};
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        DWORD err = ::GetLastError();
        ::CloseHandle(h);
        return state_ =
                   err == ERROR_LOCK_VIOLATION ? LedgerLockState::InUse : LedgerLockState::NoLock;
    }
    handle_ = h;
    return state_ = LedgerLockState::Held;
}

void LedgerLock::Release() {
    state_ = LedgerLockState::NoLock;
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
    const LedgerLockState state = lock.Acquire();
    // Every table of this start is then opened read-only.
    store::SetOnlyRead(lock.File().parent_path(), lock.ReadOnly());
    switch (state) {
        case LedgerLockState::Held:
            return true;
        case LedgerLockState::InUse:
            questions.Error(sj("台帳「") + folder +
                            sj("」は使用中です。\r\r"
                               "この台帳を開いているラヴェルトがほかにあります（別のユーザーや"
                               "別のログインで開いているものを含みます）。\r"
                               "そちらを終了してから、もう一度起動してください。"));
            return false;
        case LedgerLockState::NotWritable:
            questions.Warn(sj("台帳のフォルダ「") + folder +
                           sj("」に書き込めません。\r\r"
                              "台帳は表示できますが、入力や変更は保存できません。"));
            return true;
        case LedgerLockState::NoLock: {
            // A folder that could not even be made (a file in its path, say)
            // is no read-only ledger: opening the tables says what is wrong.
            std::error_code ec;
            if (!std::filesystem::is_directory(lock.File().parent_path(), ec)) return true;
            questions.Warn(sj("台帳のフォルダ「") + folder +
                           sj("」をロックできないため、ほかのラヴェルトがこの台帳を使っていないか"
                              "確かめられません。\r\r"
                              "台帳は読み取り専用で開きます。表示はできますが、入力や変更は保存"
                              "できません。"));
            return true;
        }
    }
    return true;
}

}  // namespace ravelto::platform
