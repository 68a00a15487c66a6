/*
 * Keeps one process-wide list of folders marked as read-only, keyed so that different spellings of
 * the same folder match. SetOnlyRead adds or removes a folder's key, and OnlyRead tests for it.
 * Both compute the key before taking the one shared mutex, so filesystem lookups stay outside the
 * lock.
 */
#include "core/store/read_only_folders.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace ravelto::store {

namespace {

// A function-local static is built on first use, so the mutex exists before any caller can reach
// it.
std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

std::vector<std::filesystem::path>& Folders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

// One name for one folder, however it was written.
std::filesystem::path Key(const std::filesystem::path& dir) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists, even when the folder itself is
    // missing; if that fails, the fallback is the lexically normalized absolute path.
    std::filesystem::path key = std::filesystem::weakly_canonical(dir, ec);
    if (ec) key = std::filesystem::absolute(dir, ec).lexically_normal();
    // A trailing separator leaves an empty filename, so "/a/ledger/" becomes "/a/ledger" and
    // matches the key written without the slash.
    if (!key.has_filename()) key = key.parent_path();
    return key;
}

}  // namespace

void SetOnlyRead(const std::filesystem::path& dir, bool only_read) {
    const std::filesystem::path key = Key(dir);
    std::lock_guard<std::mutex> lock(Guard());
    auto& folders = Folders();
    // Removing the key first keeps at most one copy of it, so marking a folder twice and then
    // clearing it once really clears it.
    folders.erase(std::remove(folders.begin(), folders.end(), key), folders.end());
    if (only_read) folders.push_back(key);
}

bool OnlyRead(const std::filesystem::path& dir) {
    const std::filesystem::path key = Key(dir);
    std::lock_guard<std::mutex> lock(Guard());
    const auto& folders = Folders();
    return std::find(folders.begin(), folders.end(), key) != folders.end();
}

}  // namespace ravelto::store
