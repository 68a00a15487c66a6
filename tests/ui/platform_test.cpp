#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTextBrowser>

#include "core/settings/title_colors.h"
#include "core/store/ledger_tables.h"
#include "core/store/read_only_folders.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/caps_lock.h"
#include "platform/help_viewer.h"
#include "platform/ledger_lock.h"
#include "platform/printers.h"
#include "platform/single_instance.h"
#include "platform/system_colors.h"
#include "platform/user_settings.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::platform {
namespace {

namespace fs = std::filesystem;

TEST(SingleInstanceLock, SecondCopyIsRefusedUntilTheFirstLetsGo) {
    auto path = InstanceLockFile("EX_Ravelto");
    // Under the test's own runtime folder, never the user's.
    EXPECT_EQ(path.parent_path(), testing::Workspace::Root() / "runtime");
    FileInstanceLock first(path);
    FileInstanceLock second(path);
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire());
    EXPECT_FALSE(first.Acquire());
}

// A copy that dies without cleaning up never blocks the next start.
TEST(SingleInstanceLock, CrashedHolderDoesNotBlock) {
    auto path = InstanceLockFile("EX_Ravelto");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the child holds the lock and waits to be killed.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');
    FileInstanceLock lock(path);
    EXPECT_FALSE(lock.Acquire());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(lock.Acquire());
}

TEST(SingleInstanceLock, ProgramLockUsesTheNamedFile) {
    auto lock = MakeInstanceLock();
    ASSERT_TRUE(lock->Acquire());
    FileInstanceLock other(InstanceLockFile("EX_Ravelto"));
    EXPECT_FALSE(other.Acquire());
}

// Two users of one machine each hold their own per-user lock, so only the
// lock inside the database directory keeps the second off the same ledger.
TEST(LedgerLock, SecondUserOnTheSameLedgerIsRefusedWithAMessage) {
    const fs::path data = testing::Workspace::DataDir();
    FileInstanceLock first_user(testing::Workspace::Root() / "runtime-a" / "EX_Ravelto.lock");
    FileInstanceLock second_user(testing::Workspace::Root() / "runtime-b" / "EX_Ravelto.lock");
    ASSERT_TRUE(first_user.Acquire());
    ASSERT_TRUE(second_user.Acquire());

    LedgerLock first(data);
    LedgerLock second(data);
    testing::ScriptedQuestions q;
    ASSERT_TRUE(TakeLedger(first, q));
    EXPECT_TRUE(q.AskedList().empty());
    EXPECT_EQ(first.File(), data / "Ravelto.lock");

    q.Then(Answer::Ok);
    EXPECT_FALSE(TakeLedger(second, q));
    EXPECT_FALSE(second.Held());
    ASSERT_EQ(q.AskedList().size(), 1u);
    const std::string text = Cp932ToUtf8(q.AskedList()[0].text);
    EXPECT_NE(text.find("使用中"), std::string::npos) << text;
    EXPECT_NE(text.find(data.string()), std::string::npos) << text;

    first.Release();
    EXPECT_TRUE(TakeLedger(second, q));
    EXPECT_EQ(q.AskedList().size(), 1u);
}

// The system drops the lock with a program that dies without cleaning up.
TEST(LedgerLock, KilledHolderLeavesTheLedgerFree) {
    const fs::path file = testing::Workspace::DataDir() / LedgerLock::kFileName;
    fs::create_directories(file.parent_path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');
    LedgerLock lock(testing::Workspace::DataDir());
    EXPECT_EQ(lock.Acquire(), LedgerLockState::InUse);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(lock.Acquire(), LedgerLockState::Held);
}

// A read-only folder cannot hold the lock file: the program starts anyway and
// says that nothing can be saved; so it does when the file is already there.
TEST(LedgerLock, ReadOnlyFolderStartsWithAWarning) {
    const fs::path data = testing::Workspace::Root() / "readonly";
    for (bool file_there : {false, true}) {
        fs::create_directories(data);
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
        if (file_there) std::ofstream(data / LedgerLock::kFileName) << "";
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
        if (::access(data.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions are not enforced";
        LedgerLock lock(data);
        testing::ScriptedQuestions q;
        q.Then(Answer::Ok);
        EXPECT_TRUE(TakeLedger(lock, q)) << file_there;
        ASSERT_EQ(q.AskedList().size(), 1u) << file_there;
        EXPECT_EQ(q.AskedList()[0].text.find(sj("保存できません")) != std::string::npos, true);
        lock.Release();
    }
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
}

// A folder that cannot be made is not taken for a read-only ledger: nothing
// is said here, and opening the tables reports what is wrong.
TEST(LedgerLock, FolderThatCannotBeMadeIsLeftToTheTablesToReport) {
    const fs::path file = testing::Workspace::Root() / "not-a-folder";
    std::ofstream(file) << "";
    LedgerLock lock(file / "CARDATA");
    testing::ScriptedQuestions q;
    EXPECT_TRUE(TakeLedger(lock, q));
    EXPECT_TRUE(q.AskedList().empty());
    EXPECT_FALSE(lock.Held());
}

// Two users of one machine for the tests that need them (root ignores file
// permissions): neither needs an account; the second is nobody.
constexpr uid_t kFirstUser = 65533;
constexpr uid_t kSecondUser = 65534;
constexpr gid_t kShopGroup = 65532;  // a group both clerks of a shop are in

bool BecomeUser(uid_t uid, gid_t also_in) {
    const gid_t groups[] = {also_in};
    return ::setgroups(1, groups) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

std::string StateName(LedgerLockState state) {
    switch (state) {
        case LedgerLockState::Held:
            return "Held";
        case LedgerLockState::InUse:
            return "InUse";
        case LedgerLockState::NotWritable:
            return "NotWritable";
        case LedgerLockState::NoLock:
            return "NoLock";
    }
    return "?";
}

// fn run as `uid` in a child process; what it returned, or "skip".
std::string AsUser(uid_t uid, gid_t also_in, const std::function<std::string()>& fn) {
    return testing::InChildProcess([&] { return BecomeUser(uid, also_in); }, fn);
}

// A copy of the program run by another user, under a umask that keeps
// everything it makes to itself: fn runs as `uid` in a child that stays
// (with the locks fn took) until Stop.
class OtherCopy {
  public:
    OtherCopy(uid_t uid, gid_t also_in, const std::function<std::string()>& fn) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(out[0]);
            ::umask(077);
            std::string said = BecomeUser(uid, also_in) ? fn() : "skip";
            said += '\n';
            if (::write(out[1], said.data(), said.size()) < 0) ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(out[1]);
        char c = 0;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            said_ += c;
        ::close(out[0]);
    }
    ~OtherCopy() { Stop(); }
    const std::string& Said() const { return said_; }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string said_;
};

// A ledger folder every user may use, below the workspace.
fs::path OpenFolder(const char* name, fs::perms mode) {
    const fs::path dir = testing::Workspace::Root() / name / "CARDATA";
    fs::create_directories(dir);
    const fs::perms listed = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(testing::Workspace::Root(), listed);
    fs::permissions(dir.parent_path(), listed);
    fs::permissions(dir, mode);
    return dir;
}

// The first user's copy made the lock file, and only that user may open
// it: the second user's copy still sees the ledger in use, and takes it
// once the first has ended.
TEST(LedgerLock, AnotherUsersCopyIsSeenWhoeverMadeTheLockFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "two users need root to become them";
    const fs::path data = OpenFolder("shared", fs::perms::all);
    auto take = [&] {
        LedgerLock lock(data);
        return StateName(lock.Acquire());
    };
    OtherCopy first(kFirstUser, kFirstUser, [&] {
        auto* held = new LedgerLock(data);  // held until the copy ends
        return StateName(held->Acquire());
    });
    ASSERT_EQ(first.Said(), "Held");
    const fs::path file = data / LedgerLock::kFileName;
    ASSERT_EQ(fs::status(file).permissions() & fs::perms::others_all, fs::perms::none);
    ASSERT_EQ(AsUser(kSecondUser, kSecondUser,
                     [&] { return std::to_string(::access(file.c_str(), R_OK)); }),
              "-1");

    EXPECT_EQ(AsUser(kSecondUser, kSecondUser, take), "InUse");
    EXPECT_EQ(take(), "InUse");
    first.Stop();
    EXPECT_EQ(AsUser(kSecondUser, kSecondUser, take), "Held");
}

// A folder that can be neither listed nor locked by this user, the lock
// file being another's: this copy cannot know whether another writes the
// ledger, so it shows it and writes nothing.
TEST(LedgerLock, ALedgerThatCannotBeLockedIsOnlyRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "two users need root to become them";
    const fs::path data = OpenFolder("unlisted", fs::perms::owner_all);
    {
        store::Database db(data);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        ledger.Append();
        ledger.SetText(sj("氏名"), sj("山田一郎"));
        ledger.Post();
    }
    {
        LedgerLock made(data);
        ASSERT_EQ(made.Acquire(), LedgerLockState::Held);
    }
    // The tables may be written by all; the folder entered and written, not listed.
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename() != LedgerLock::kFileName)
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::group_write |
                                          fs::perms::others_read | fs::perms::others_write);
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_write |
                              fs::perms::others_exec);
    const fs::path table = data / "receive.DB";
    const std::string before = testing::ReadFileBytes(table);

    const std::string said = AsUser(kSecondUser, kSecondUser, [&] {
        LedgerLock lock(data);
        testing::ScriptedQuestions q;
        q.Then(Answer::Ok);
        std::string out = TakeLedger(lock, q) ? "started" : "refused";
        out += " " + StateName(lock.Acquire());
        for (const auto& asked : q.AskedList())
            out += "\n" + Cp932ToUtf8(asked.text);
        store::Database db(data);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        out += "\n" + Cp932ToUtf8(ledger.Text(sj("氏名")));
        ledger.Edit();
        ledger.SetText(sj("氏名"), sj("佐藤"));
        try {
            ledger.Post();
            out += "\nwritten";
        } catch (const store::StoreError& e) {
            out += "\nrefused: " + std::string(e.what());
        }
        return out;
    });
    fs::permissions(data, fs::perms::others_read, fs::perm_options::add);
    ASSERT_NE(said, "skip");
    EXPECT_EQ(said.rfind("started NoLock\n", 0), 0u) << said;
    EXPECT_NE(said.find("読み取り専用で開きます"), std::string::npos) << said;
    EXPECT_NE(said.find("\n山田一郎\nrefused: "), std::string::npos) << said;
    EXPECT_EQ(testing::ReadFileBytes(table), before);
    EXPECT_FALSE(fs::exists(data / "receive.DB-journal"));
}

// A shop that shares its ledger folder with a group: what the first clerk's
// copy makes there is the group's, so the second clerk, kept out while the
// first works, keeps the same ledger after.
TEST(LedgerLock, TheSecondClerkOfTheShopKeepsTheSharedLedger) {
    if (::geteuid() != 0) GTEST_SKIP() << "two users need root to become them";
    const fs::path data =
        OpenFolder("shop", fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid);
    ASSERT_EQ(::chown(data.c_str(), 0, kShopGroup), 0);
    // One start of a clerk's copy: the lock, then a record added.
    auto add = [&](LedgerLock& lock, const char* name) {
        std::string out = StateName(lock.Acquire());
        if (out != "Held") return out;
        try {
            store::Database db(data);
            store::Table& ledger = db.Open(ledger::ReceiveTable());
            ledger.Append();
            ledger.SetText(sj("氏名"), sj(name));
            ledger.Post();
            out += " " + std::to_string(ledger.RecordCount());
        } catch (const std::exception& e) {
            out += std::string(" ") + e.what();
        }
        return out;
    };
    OtherCopy first(kFirstUser, kShopGroup, [&] { return add(*new LedgerLock(data), "山田一郎"); });
    ASSERT_EQ(first.Said(), "Held 1");
    auto second = [&] {
        LedgerLock lock(data);
        return add(lock, "佐藤");
    };
    EXPECT_EQ(AsUser(kSecondUser, kShopGroup, second), "InUse");
    first.Stop();
    EXPECT_EQ(AsUser(kSecondUser, kShopGroup, second), "Held 2");
    for (const auto& e : fs::directory_iterator(data)) {
        const fs::perms mode = e.status().permissions();
        EXPECT_EQ(mode & (fs::perms::group_read | fs::perms::group_write),
                  fs::perms::group_read | fs::perms::group_write)
            << e.path();
        EXPECT_EQ(mode & fs::perms::others_all, fs::perms::none) << e.path();
    }
}

TEST(CapsLock, OffscreenOnlyRecordsWhatWasAsked) {
    auto caps = MakeCapsLock();
    EXPECT_NE(dynamic_cast<RecordingCapsLock*>(caps.get()), nullptr);
    caps->Set(true);
    caps->Set(false);
    EXPECT_EQ(caps->Requests(), (std::vector<bool>{true, false}));
}

TEST(SystemColors, FollowThePaletteAndFixedColoursAreExact) {
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(0x11, 0x22, 0x33));
    palette.setColor(QPalette::Inactive, QPalette::Mid, QColor(0x44, 0x55, 0x66));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(0xFE, 0xFD, 0xFC));
    EXPECT_EQ(ToQColor(ColorByName(sj("　ボタン面の色")), palette), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(ToQColor(ColorByName(sj("アクティブでないウィンドウのタイトルバーの色")), palette),
              QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(ToQColor(ColorByName(sj("　ウィンドウの背景色")), palette), QColor(0xFE, 0xFD, 0xFC));
    EXPECT_EQ(ToQColor(ColorByName(sj("　栗　色")), palette), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(ToQColor(ColorByName(sj("　暗青緑色")), palette), QColor(0x00, 0x80, 0x80));
    EXPECT_FALSE(ToQColor(ColorByName(sj("　黒　色")), palette).isValid());
    EXPECT_FALSE(ToQColor(ColorByName(sj("未知の色")), palette).isValid());
    for (int i = 1; i <= 24; ++i)
        EXPECT_TRUE(SystemColor(i).isValid()) << i;
    EXPECT_FALSE(SystemColor(0).isValid());
    EXPECT_FALSE(SystemColor(25).isValid());
}

TEST(Printers, SeveralMeansMoreThanOne) {
    EXPECT_FALSE(SeveralPrinters(FixedPrinterList({})));
    EXPECT_FALSE(SeveralPrinters(FixedPrinterList({QStringLiteral("LBP")})));
    EXPECT_TRUE(SeveralPrinters(FixedPrinterList({QStringLiteral("LBP"), QStringLiteral("PDF")})));
    SystemPrinterList system;
    EXPECT_GE(system.Names().size(), 0);  // asks the system without failing
}

TEST(UserSettings, QSettingsStoreReadsWhatItWroteAndRefusesOtherValues) {
    QString file =
        QString::fromStdString((testing::Workspace::Root() / "config" / "r.ini").string());
    QtUserSettings store(file);
    EXPECT_FALSE(store.KeyExists(QStringLiteral("Ravelto")));
    store.WriteInt(QStringLiteral("Ravelto"), QStringLiteral("CarData PosX"), -8);
    store.WriteInt(QStringLiteral("Ravelto"), QStringLiteral("CarData Width"), 2147483647);
    QtUserSettings again(file);
    EXPECT_TRUE(again.KeyExists(QStringLiteral("Ravelto")));
    EXPECT_EQ(again.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData PosX")), -8);
    EXPECT_EQ(again.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData Width")),
              2147483647);
    EXPECT_FALSE(again.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData Height")));
    EXPECT_FALSE(again.KeyExists(QStringLiteral("Other")));
    {
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue(QStringLiteral("Ravelto/CarData Height"), QStringLiteral("tall"));
        raw.setValue(QStringLiteral("Ravelto/CarData PosY"), QStringLiteral("99999999999"));
    }
    EXPECT_FALSE(again.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData Height")));
    EXPECT_FALSE(again.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData PosY")));
    // The default store lives in this test's own configuration folder.
    EXPECT_TRUE(QtUserSettings().File().startsWith(
        QString::fromStdString((testing::Workspace::Root() / "config").string())));
}

// The window places are the user's: a new file and its folder are the
// user's alone whatever the umask; a file the user shared stays shared.
TEST(UserSettings, TheFileIsTheUsersAloneAndKeepsWhatTheUserGaveIt) {
    const mode_t was = ::umask(022);
    const fs::path file = testing::Workspace::Root() / "config" / "Ravelto" / "Ravelto.ini";
    QtUserSettings store(QString::fromStdString(file.string()));
    store.WriteInt(QStringLiteral("Ravelto"), QStringLiteral("CarData PosX"), 1);
    const fs::perms made = fs::status(file).permissions();
    const fs::perms folder = fs::status(file.parent_path()).permissions();
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, shared);
    store.WriteInt(QStringLiteral("Ravelto"), QStringLiteral("CarData PosX"), 2);
    const fs::perms kept = fs::status(file).permissions();
    ::umask(was);
    EXPECT_EQ(made, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(folder, fs::perms::owner_all);
    EXPECT_EQ(kept, shared);
    EXPECT_EQ(store.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData PosX")), 2);
}

TEST(Help, ContentsPageInJapaneseShownInItsOwnWindow) {
    QtHelpViewer viewer;
    viewer.ShowContents();
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_TRUE(viewer.Window()->isVisible());
    QString text = viewer.Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("目次")));
    for (const char* command : {"ﾊﾞｯｸｱｯﾌﾟ", "ﾘｽﾄｱ", "一覧印刷", "確定", "個人モード", "自社情報",
                                "ﾀｲﾄﾙ色変更", "パスワードの設定", "入金種別", "決済日", "検索"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(command))) << command;
    viewer.ShowContents();  // the same window again
    EXPECT_EQ(viewer.Window()->findChildren<QTextBrowser*>().size(), 1);
}

}  // namespace
}  // namespace ravelto::platform
