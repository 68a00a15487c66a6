/*
 * Gives each test a fresh temporary tree and points the process at it. Enter makes a new folder
 * with the subfolders start, home, config, data, cache and runtime. It sets HOME, the XDG
 * variables and CARDATA into that folder and makes start the current directory. Leave goes back to
 * the directory that was current at the first Enter and removes the tree. The gtest listener calls
 * the two around each test. The two globals are the shared state, and Root is empty between a
 * Leave and the next Enter.
 */
#include "support/workspace.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <string>

namespace ravelto::testing {

namespace {
std::filesystem::path g_root;
// This is set only on the first Enter, so every Leave returns to the directory the program started
// in.
std::filesystem::path g_original_dir;

#ifdef _WIN32
void SetEnv(const char* name, const std::filesystem::path& value) {
    // Each char is widened on its own, which keeps plain ASCII names such as HOME as they are.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    ::_wputenv_s(wide.c_str(), value.c_str());
}

// A new folder of its own under the temporary folder.
std::filesystem::path MakeTempFolder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // The numbers start from the tick count XOR the process id and count up until a name is free.
    // Any error other than the name already existing throws.
    for (unsigned n = ::GetTickCount() ^ ::GetCurrentProcessId();; ++n) {
        const std::filesystem::path dir = temp / ("ravelto-test-" + std::to_string(n));
        if (::CreateDirectoryW(dir.c_str(), nullptr)) return dir;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("mkdtemp failed");
    }
}
#else
void SetEnv(const char* name, const std::filesystem::path& value) {
    ::setenv(name, value.c_str(), 1);
}

std::filesystem::path MakeTempFolder() {
    // mkdtemp replaces the XXXXXX in place and creates the folder, readable only by its owner.
    std::string templ = (std::filesystem::temp_directory_path() / "ravelto-test-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return templ;
}
#endif

// gtest calls OnTestStart and OnTestEnd around each test, so each test runs in a tree of its own.
class WorkspaceListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Workspace::Enter(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Workspace::Leave(); }
};
}  // namespace

const std::filesystem::path& Workspace::Root() {
    return g_root;
}

void Workspace::Enter() {
    if (g_original_dir.empty()) g_original_dir = std::filesystem::current_path();
    g_root = MakeTempFolder();
    for (const char* sub : {"start", "home", "config", "data", "cache", "runtime"})
        std::filesystem::create_directories(g_root / sub);
    // The runtime folder gets owner-only access (0700), the mode the XDG runtime directory is
    // expected to have.
    std::filesystem::permissions(g_root / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    SetEnv("HOME", g_root / "home");
    SetEnv("XDG_CONFIG_HOME", g_root / "config");
    SetEnv("XDG_DATA_HOME", g_root / "data");
    SetEnv("XDG_CACHE_HOME", g_root / "cache");
    SetEnv("XDG_RUNTIME_DIR", g_root / "runtime");
    // CARDATA points at Root/CARDATA, which Enter does not create.
    SetEnv("CARDATA", DataDir());
    // The current directory is changed last, after the tree exists, because StartDir depends on
    // g_root.
    std::filesystem::current_path(StartDir());
}

void SetEnvironment(const char* name, const std::filesystem::path& value) {
    SetEnv(name, value);
}

void UnsetEnvironment(const char* name) {
#ifdef _WIN32
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    ::_wputenv_s(wide.c_str(), L"");
#else
    ::unsetenv(name);
#endif
}

bool MayWrite(const std::filesystem::path& path) {
#ifdef _WIN32
    // A read-only attribute that Wine run as root does not keep to counts
    // as no attribute: try it.
    if (std::filesystem::is_directory(path)) return ::_waccess(path.c_str(), 2) == 0;
    // OPEN_EXISTING opens the file only if it is there, without creating or truncating it. Success
    // means the file can be written.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
#else
    return ::access(path.c_str(), W_OK) == 0;
#endif
}

void Workspace::Leave() {
    // When Enter was never called, or Leave already ran, there is nothing to do.
    if (g_root.empty()) return;
    // The current directory is inside the tree, so the process leaves it before removing it.
    std::filesystem::current_path(g_original_dir);
    std::error_code ec;
    // Errors are ignored and the tree is forgotten all the same.
    std::filesystem::remove_all(g_root, ec);
    g_root.clear();
}

void InstallWorkspaceListener() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorkspaceListener);
}

}  // namespace ravelto::testing
