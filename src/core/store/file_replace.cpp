/*
 * Opens, flushes and replaces files so that a new file's bytes reach the disk before it takes the
 * place of an old one. The usual order is: OpenFile a temporary file, write it, FlushToDisk, then
 * ReplaceByRename it over the target, or MoveWithoutReplacing where an existing file must not be
 * overwritten. On Windows, OpenFile opens by the wide path and builds exclusive creation ("x")
 * itself. ReplaceByRename retries there while another program holds the file, using the tries and
 * pause set by SetReplaceRetry. Every failure comes back as a Japanese sentence the user can act
 * on.
 */
#include "core/store/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/text/path_text.h"

namespace ravelto::store {

namespace {
// Shared by every call on Windows, where only ReplaceByRename reads it; it keeps the defaults of
// ReplaceRetry until SetReplaceRetry changes it.
ReplaceRetry g_retry;
}  // namespace

void SetReplaceRetry(ReplaceRetry retry) {
    g_retry = retry;
}

std::string HeldFileReason() {
    return "ほかのプログラム（表計算ソフトやウイルス対策ソフトなど）がこのファイルを開いているか、"
           "書き込む権限がありません。そのプログラムでファイルを閉じてから、もう一度やり直して"
           "ください。";
}

#ifdef _WIN32

namespace {

// Widens the mode one byte per character, which holds for the ASCII letters of a mode such as
// "wb+".
std::wstring WideMode(const char* mode) {
    std::wstring wide;
    for (const char* p = mode; *p; ++p)
        wide += static_cast<wchar_t>(*p);
    return wide;
}

// Turns the last Windows error into a sentence for the user; any code not listed here is shown by
// its number.
std::string SystemReason(DWORD err) {
    switch (err) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "ディスクの空き容量が足りません。";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return "フォルダが見つかりません。";
        case ERROR_WRITE_PROTECT:
            return "読み取り専用の場所です。";
        default:
            return "エラー番号 " + std::to_string(err) + "。";
    }
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
    // The C library of Windows knows no "x": it would write over the file.
    if (std::strchr(mode, 'x') == nullptr) return ::_wfopen(file.c_str(), WideMode(mode).c_str());
    // The mode for _wfdopen is the given mode without its x: "wbx" becomes "wb".
    std::string plain;
    for (const char* p = mode; *p; ++p)
        if (*p != 'x') plain += *p;
    // Exclusive creation makes _wopen fail when the file exists. A '+' in the mode asks for
    // reading as well as writing.
    int flags = _O_CREAT | _O_EXCL | _O_BINARY;
    flags |= std::strchr(mode, '+') != nullptr ? _O_RDWR : _O_WRONLY;
    const int fd = ::_wopen(file.c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = ::_wfdopen(fd, WideMode(plain.c_str()).c_str());
    // A file that _wopen created but that cannot become a FILE is closed and removed, so no empty
    // file is left behind. errno is restored afterwards, so the caller sees the _wfdopen failure
    // and not the cleanup's.
    if (f == nullptr) {
        const int err = errno;
        ::_close(fd);
        ::_wremove(file.c_str());
        errno = err;
    }
    return f;
}

// First moves the C library's buffer into the system, then asks the system to write its cache for
// the file's handle; a handle of -1 counts as failure.
bool FlushToDisk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
    const intptr_t handle = ::_get_osfhandle(::_fileno(f));
    return handle != -1 && ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle));
}

bool FlushFileToDisk(const std::filesystem::path& file) {
    // FlushFileBuffers needs a handle with write access. The share flags let the open succeed
    // while another program still has the file open.
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = ::FlushFileBuffers(h);
    ::CloseHandle(h);
    return ok;
}

std::string ReplaceByRename(const std::filesystem::path& temp,
                            const std::filesystem::path& target) {
    DWORD err = 0;
    // At least one attempt is made even when tries is 0 or negative. With the defaults (20 tries,
    // 100 ms) there are up to 19 pauses, about 1.9 seconds before giving up.
    for (int attempt = 0; attempt < std::max(1, g_retry.tries); ++attempt) {
        if (attempt > 0) ::Sleep(static_cast<DWORD>(g_retry.pause_ms));
        if (::MoveFileExW(temp.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        err = ::GetLastError();
        // Held by another program for now: a scanner lets go within moments.
        if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED &&
            err != ERROR_LOCK_VIOLATION)
            break;
    }
    // err is the last attempt's failure. Any of the three held-file codes gets the advice to close
    // the other program.
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED || err == ERROR_LOCK_VIOLATION)
        return HeldFileReason();
    return SystemReason(err);
}

bool MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that exists.
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

#else

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
    return std::fopen(file.c_str(), mode);
}

bool FlushToDisk(std::FILE* f) {
    return std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
}

bool FlushFileToDisk(const std::filesystem::path& file) {
    // fsync is called through a read-only descriptor, so only the right to open the file for
    // reading is needed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One rename: the system does not refuse it for a reader holding the file.
std::string ReplaceByRename(const std::filesystem::path& temp,
                            const std::filesystem::path& target) {
    if (::rename(temp.c_str(), target.c_str()) == 0) return {};
    const int err = errno;
    // These codes are reported with the same held-file advice that Windows gives; any other error
    // is the system's own text.
    if (err == EACCES || err == EPERM || err == EBUSY) return HeldFileReason();
    return std::string(std::strerror(err)) + "。";
}

// A hard link refuses a name that exists, where rename would replace it.
bool MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link fails when `to` exists, so the move never overwrites; `from` is unlinked only after
    // `to` names the file.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

#endif

}  // namespace ravelto::store
