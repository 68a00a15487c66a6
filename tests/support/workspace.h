#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ravelto::testing {

// A fresh temporary world for one test: start directory (the current
// directory), database directory (CARDATA), HOME and the XDG folders.
// Installed as a gtest listener by the test mains, so every test gets its own.
class Workspace {
  public:
    static const std::filesystem::path& Root();
    static std::filesystem::path StartDir() { return Root() / "start"; }
    static std::filesystem::path DataDir() { return Root() / "CARDATA"; }

    // Called around each test by the listener.
    static void Enter();
    static void Leave();
};

// The environment of this process (the wide one on Windows, where the core reads it).
void SetEnvironment(const char* name, const std::filesystem::path& value);
void UnsetEnvironment(const char* name);

// Whether this process may write `path` (its modes, its read-only attribute).
bool MayWrite(const std::filesystem::path& path);

void InstallWorkspaceListener();

// A file's bytes as they are on disk, and a file made to hold exactly these bytes.
inline std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace ravelto::testing
