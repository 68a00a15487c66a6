/*
 * Chooses permissions for new files and folders from whether their folder is group-writable, and
 * creates folders and empty files with those permissions. On POSIX each creation sets its mode
 * explicitly afterwards, so the umask cannot narrow it. On Windows the same functions only create,
 * and permissions come from the folder.
 */
#include "core/store/file_modes.h"

#include <cerrno>
#include <vector>

#ifdef _WIN32
#include <cstdio>

#include "core/store/file_replace.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ravelto::store {

namespace fs = std::filesystem;

namespace {

// A bare name such as "ledger.db" has no parent path, so its folder is the current one.
fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

fs::perms NewFileMode(const fs::path& folder) {
    const fs::perms own = fs::perms::owner_read | fs::perms::owner_write;
    std::error_code ec;
    const fs::perms there = fs::status(folder, ec).permissions();
    // An unreadable folder falls back to owner-only rather than failing.
    if (ec || there == fs::perms::unknown) return own;
    // E.g. a folder at 0775 gives 0660; a folder at 0755 gives 0600.
    if ((there & fs::perms::group_write) == fs::perms::none) return own;
    return own | fs::perms::group_read | fs::perms::group_write;
}

fs::perms WriteMode(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // An existing regular file keeps its own bits; a missing file or a non-regular one gets the
    // new-file mode of its folder.
    if (!ec && fs::is_regular_file(status)) return status.permissions() & fs::perms::mask;
    return NewFileMode(FolderOf(file));
}

#ifndef _WIN32

namespace {

mode_t ModeBits(fs::perms perms) {
    return static_cast<mode_t>(perms & fs::perms::mask);
}

// A new folder in `parent`: the permissions of a new file there, searchable.
mode_t NewFolderMode(const fs::path& parent) {
    // E.g. 0660 becomes 0760, then 0770 because the group may read; 0600 becomes 0700.
    mode_t mode = ModeBits(NewFileMode(parent)) | S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    return mode;
}

}  // namespace

void MakeFolders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<fs::path> missing;
    // Walks upward, collecting missing folders deepest first, until one exists.
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code probe;
        const fs::file_status status = fs::status(p, probe);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) {
                ec = std::make_error_code(std::errc::not_a_directory);
                return;
            }
            break;
        }
        missing.push_back(p);
        // The root is its own parent, so without this the walk would never end.
        if (p == p.parent_path()) break;
    }
    // Creates from the topmost missing folder down, so each parent exists and its mode is known by
    // then.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const mode_t mode = NewFolderMode(FolderOf(*it));
        if (::mkdir(it->c_str(), mode) != 0) {
            if (errno == EEXIST && fs::is_directory(*it)) continue;  // made beside us
            ec = std::error_code(errno, std::generic_category());
            return;
        }
        // Past the umask; a set-group-ID bit the folder took from its parent stays.
        struct stat made {};
        if (::stat(it->c_str(), &made) == 0) ::chmod(it->c_str(), mode | (made.st_mode & S_ISGID));
    }
}

int OpenNewFile(const fs::path& file, fs::perms mode) {
    const mode_t bits = ModeBits(mode);
    // O_EXCL makes this fail with EEXIST on an existing file; the umask narrows `bits` here, hence
    // the fchmod.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
    if (fd < 0) return -1;
    if (::fchmod(fd, bits) != 0) {
        // Saved because close and unlink may overwrite errno before the caller reads it.
        const int err = errno;
        ::close(fd);
        ::unlink(file.c_str());
        errno = err;
        return -1;
    }
    return fd;
}

bool MakeEmptyFile(const fs::path& file, std::error_code& ec) {
    ec.clear();
    const int fd = OpenNewFile(file, NewFileMode(FolderOf(file)));
    if (fd < 0) {
        // An existing file returns false with `ec` clear, so callers tell existed from failed.
        if (errno != EEXIST) ec = std::error_code(errno, std::generic_category());
        return false;
    }
    ::close(fd);
    return true;
}

#else

// The folder's access list decides who may read; only the folders are made.
void MakeFolders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code probe;
        const fs::file_status status = fs::status(p, probe);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) {
                ec = std::make_error_code(std::errc::not_a_directory);
                return;
            }
            break;
        }
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // A non-directory in the way already ended the walk with not_a_directory.
        fs::create_directory(*it, ec);
        if (ec && fs::is_directory(*it)) ec.clear();  // made beside us
        if (ec) return;
    }
}

bool MakeEmptyFile(const fs::path& file, std::error_code& ec) {
    ec.clear();
    // "x": never over a file that is there.
    std::FILE* f = OpenFile(file, "wbx");
    if (f == nullptr) {
        // Same contract as the POSIX version: EEXIST is false without an error.
        if (errno != EEXIST) ec = std::error_code(errno, std::generic_category());
        return false;
    }
    std::fclose(f);
    return true;
}

#endif

}  // namespace ravelto::store
