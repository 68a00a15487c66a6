// Writing a file whole: its name from UTF-8 whatever the system's code page,
// the replacement in one step, and on Windows a file another program holds.

#include "core/store/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/settings/settings_file.h"
#include "core/text/path_text.h"
#include "support/workspace.h"

namespace ravelto::store {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::Workspace;
using testing::WriteFileBytes;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(PathUtf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Names the narrow code page of a Japanese Windows (CP932) cannot carry, and
// one it can.
TEST(FileNames, EveryNameIsWrittenAndReadAsItIsTyped) {
    for (const std::string name : {"顧客台帳①.CSV", "Ünïcödé 한글 😀.INI", "ｶﾅ ～－∥.txt"}) {
        const fs::path file = Workspace::StartDir() / PathFromUtf8(name);
        EXPECT_EQ(PathUtf8(file.filename()), name);
        std::FILE* f = OpenFile(file, "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fputs("x\r\n", f);
        EXPECT_TRUE(FlushToDisk(f));
        std::fclose(f);
        EXPECT_EQ(ReadFileBytes(file), "x\r\n") << name;
        WriteSettingsFile(file, {"a", "b"});
        EXPECT_EQ(ReadFileBytes(file), "a\r\nb\r\n") << name;
        EXPECT_EQ(SettingsFile::Read(file).Text(2), "b") << name;
    }
    EXPECT_EQ(Names(Workspace::StartDir()),
              (std::vector<std::string>{"Ünïcödé 한글 😀.INI", "顧客台帳①.CSV", "ｶﾅ ～－∥.txt"}));
}

TEST(ReplaceByRename, TheNewFileTakesTheOldOnesPlace) {
    const fs::path dir = Workspace::StartDir();
    WriteFileBytes(dir / "a.CSV", "old");
    WriteFileBytes(dir / "a.CSV.tmp", "new");
    EXPECT_TRUE(FlushFileToDisk(dir / "a.CSV.tmp"));
    EXPECT_EQ(ReplaceByRename(dir / "a.CSV.tmp", dir / "a.CSV"), "");
    EXPECT_EQ(ReadFileBytes(dir / "a.CSV"), "new");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.CSV"});
    // Where there was none.
    WriteFileBytes(dir / "b.tmp", "b");
    EXPECT_EQ(ReplaceByRename(dir / "b.tmp", dir / "b.CSV"), "");
    EXPECT_EQ(ReadFileBytes(dir / "b.CSV"), "b");
}

#ifdef _WIN32

HANDLE Hold(const fs::path& file) {
    // As a spreadsheet holds what it shows: others may read, not delete.
    return ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(ReplaceByRename, AFileHeldByAnotherProgramIsLeftWithAdvice) {
    const fs::path dir = Workspace::StartDir();
    WriteFileBytes(dir / "a.CSV", "old");
    WriteFileBytes(dir / "a.tmp", "new");
    SetReplaceRetry({3, 10});
    HANDLE held = Hold(dir / "a.CSV");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReplaceByRename(dir / "a.tmp", dir / "a.CSV"), HeldFileReason());
    ::CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(dir / "a.CSV"), "old");
    EXPECT_EQ(ReadFileBytes(dir / "a.tmp"), "new");

    // A settings file too: the message names it.
    WriteFileBytes(dir / "User.INI", "old\r\n");
    held = Hold(dir / "User.INI");
    try {
        WriteSettingsFile(dir / "User.INI", {"new"});
        ADD_FAILURE() << "written over a held file";
    } catch (const SettingsFileError& e) {
        EXPECT_NE(std::string(e.what()).find("User.INI」を書き込めません。" + HeldFileReason()),
                  std::string::npos)
            << e.what();
    }
    ::CloseHandle(held);
    SetReplaceRetry({});
    EXPECT_EQ(ReadFileBytes(dir / "User.INI"), "old\r\n");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"User.INI", "a.CSV", "a.tmp"}));
}

// A virus scanner looks at the new file and lets go: the replacement waits
// for it.
TEST(ReplaceByRename, AFileLetGoOfWhileWaitingIsReplaced) {
    const fs::path dir = Workspace::StartDir();
    WriteFileBytes(dir / "a.CSV", "old");
    WriteFileBytes(dir / "a.tmp", "new");
    SetReplaceRetry({500, 10});
    HANDLE held = Hold(dir / "a.CSV");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread scanner([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::CloseHandle(held);
    });
    const std::string why = ReplaceByRename(dir / "a.tmp", dir / "a.CSV");
    scanner.join();
    SetReplaceRetry({});
    EXPECT_EQ(why, "");
    EXPECT_EQ(ReadFileBytes(dir / "a.CSV"), "new");
}

#endif

}  // namespace
}  // namespace ravelto::store
