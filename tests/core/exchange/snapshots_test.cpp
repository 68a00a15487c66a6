// Snapshots of the ledger's own tables: what they hold, putting them back,
// rotation and the room they take, and what a failure leaves.

#include "core/exchange/snapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/accounting/name_groups.h"
#include "core/exchange/invoicing_import.h"
#include "core/ledger/ledger_generator.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/store_error.h"
#include "core/store/table_copies.h"
#include "core/text/cp932.h"
#include "support/storage_faults.h"
#include "support/table_dump.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

namespace fs = std::filesystem;
using testing::DumpLedger;
using testing::Workspace;

// Each test starts from a generated ledger of 400 records, 100 a month over 30 customers, one name
// group and an open import memo table, all under the workspace's data folder.
class SnapshotsTest : public ::testing::Test {
  protected:
    SnapshotsTest() : db_(Workspace::DataDir()) {
        ledger::GeneratorOptions options;
        options.records = 400;
        options.per_month = 100;
        options.customers = 30;
        ledger::GenerateLedger(db_, options);
        groups_ = &db_.Open(accounting::TotalNameTable());
        groups_->AppendRecord({sj("山田"), sj("山田商店")});
        memo_ = &db_.Open(ImportMemoTable());
    }

    // Snapshots a second apart, from a clock of the test's own.
    SnapshotOptions At(int second) {
        SnapshotOptions options;
        // The second is captured by value, so each options object keeps its own fixed time, and
        // eight snapshots at seconds 0 to 7 get eight different times.
        options.now = [second] { return std::time_t{1039000000} + second; };
        return options;
    }

    // The dump of the whole ledger folder is compared as text to see whether anything changed.
    std::string Ledger() const { return DumpLedger(Workspace::DataDir()); }

    store::Database db_;
    store::Table* groups_ = nullptr;
    store::Table* memo_ = nullptr;
};

TEST_F(SnapshotsTest, ASnapshotHoldsTheLedgersOwnTablesAndDescribesThem) {
    // A table of what was issued is no part of it.
    std::ofstream(Workspace::DataDir() / "RcIssued.DB") << "";
    Snapshots snapshots(db_, {});
    const SnapshotInfo info = snapshots.Take(SnapshotCommand::Closing, At(0));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(info.folder))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // Sorted bytewise, so the lowercase receive.DB comes last; RcIssued.DB is absent.
    EXPECT_EQ(files, (std::vector<std::string>{"RcImport.DB", "RcTotalName.DB", "RcivTotal.db",
                                               "SNAPSHOT.TXT", "receive.DB"}));
    EXPECT_EQ(info.folder.parent_path(), Workspace::DataDir() / "SNAPSHOTS");
    EXPECT_TRUE(info.folder.filename().string().ends_with("_closing"));

    const std::vector<SnapshotInfo> list = snapshots.List();
    ASSERT_EQ(list.size(), 1u);
    // The Closing command is listed under its Japanese name.
    EXPECT_EQ(Cp932ToUtf8(list[0].command), "確定");
    EXPECT_EQ(list[0].time, info.time);
    EXPECT_EQ(list[0].figures.records, 400);
    // 400 records at 100 a month make four months.
    EXPECT_EQ(list[0].figures.months, 4);
    EXPECT_EQ(Cp932ToUtf8(list[0].figures.first_month), "平成１４年０９月");
    EXPECT_EQ(Cp932ToUtf8(list[0].figures.last_month), "平成１４年１２月");
    EXPECT_GT(list[0].bytes, 0u);
    // Each copy is the table as it stands.
    for (const char* name : {"receive.DB", "RcivTotal.db", "RcTotalName.DB"})
        EXPECT_EQ(testing::DumpTableFile(info.folder / name),
                  testing::DumpTableFile(Workspace::DataDir() / name))
            << name;
}

TEST_F(SnapshotsTest, PuttingBackGivesEveryTableAsItWasRowIdsIncluded) {
    Snapshots snapshots(db_, {});
    // Taken before the changes so it can be compared with what PutBack gives.
    const std::string before = Ledger();
    const SnapshotInfo info = snapshots.Take(SnapshotCommand::Cleanup, At(0));
    store::Table& ledger = *db_.Find(ledger::ReceiveTable().name);
    store::Table& totals = *db_.Find(ledger::TotalsTable().name);
    {
        store::Transaction tx(db_);
        // Without the filter off, First might not reach the record that Delete should remove.
        ledger.SetFiltered(false);
        ledger.First();
        ledger.Delete();
        ledger.Edit();
        ledger.SetText(sj("氏名"), sj("書き換え"));
        ledger.Post();
        ledger.AppendRecord({sj("平成１４年１２月０１日")});
        totals.DeleteAll();
        groups_->DeleteAll();
        // The import memo table changes too, so PutBack must bring back every table, not the
        // ledger alone.
        memo_->AppendRecord({"1"});
        tx.Commit();
    }
    ASSERT_NE(Ledger(), before);
    snapshots.PutBack(info);
    // The dump includes row ids, so the deleted record returns under its old id, not as a new row.
    EXPECT_EQ(Ledger(), before);
    // The views show what the tables hold now.
    ledger.SetFiltered(false);
    EXPECT_EQ(ledger.RecordCount(), 400);
    EXPECT_EQ(groups_->RecordCount(), 1);
}

TEST_F(SnapshotsTest, ATableTheSnapshotLacksIsEmptiedWhenPutBack) {
    // Closed and removed before the snapshot, so no copy of it is made.
    db_.Close(*memo_);
    fs::remove(Workspace::DataDir() / "RcImport.DB");
    Snapshots snapshots(db_, {});
    const SnapshotInfo info = snapshots.Take(SnapshotCommand::Restore, At(0));
    EXPECT_FALSE(fs::exists(info.folder / "RcImport.DB"));
    store::Table& memo = db_.Open(ImportMemoTable());
    memo.AppendRecord({"7"});
    snapshots.PutBack(info);
    // A table missing from the snapshot is not left as it stands but emptied.
    EXPECT_EQ(memo.RecordCount(), 0);
}

TEST_F(SnapshotsTest, TheNewestAreKeptByCountAndByRoomNeverFewerThanThree) {
    uintmax_t each = 0;
    {
        Snapshots probe(db_, {});
        // One snapshot's size, taken in a scope of its own so the probe's folder does not disturb
        // the cases.
        each = probe.Take(SnapshotCommand::Recalculation, At(0)).bytes;
    }
    ASSERT_GT(each, 0u);
    // As many as fit into 1 MB, and never fewer than three.
    const size_t fit = std::max<size_t>(3, static_cast<size_t>((1u << 20) / each));
    // Below eight, the room case really removes some of the eight snapshots.
    ASSERT_LT(fit, 8u) << "a snapshot here takes " << each << " bytes";
    struct Case {
        const char* why;
        int keep;
        int64_t megabytes;
        size_t left;
    } cases[] = {
        {"count", 5, 2048, 5},
        {"room", 20, 1, fit},
        {"count below three", 3, 2048, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cleared for each case so earlier cases' snapshots do not count.
        fs::remove_all(Workspace::DataDir() / "SNAPSHOTS");
        SafetySettings settings;
        settings.keep = c.keep;
        settings.max_megabytes = c.megabytes;
        Snapshots snapshots(db_, settings);
        std::vector<fs::path> taken;
        for (int i = 0; i < 8; ++i)
            taken.push_back(snapshots.Take(SnapshotCommand::Recalculation, At(i)).folder);
        const std::vector<SnapshotInfo> list = snapshots.List();
        ASSERT_EQ(list.size(), c.left);
        // Newest first, the oldest removed.
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].folder, taken[taken.size() - 1 - i]);
        // Every case keeps fewer than eight, so the first one taken is always gone.
        EXPECT_FALSE(fs::exists(taken.front()));
    }
}

TEST_F(SnapshotsTest, TheLimitsComeFromTheProgramsOwnSettingsFile) {
    // With no settings file the limits are 20 snapshots, 2048 MB and 7 days.
    EXPECT_EQ(SafetySettings::Read(Workspace::StartDir()).keep, 20);
    EXPECT_EQ(SafetySettings::Read(Workspace::StartDir()).max_megabytes, 2048);
    EXPECT_EQ(SafetySettings::Read(Workspace::StartDir()).remind_days, 7);
    // Lines in order: how many to keep, megabytes, reminder days; 0 days is taken as given.
    std::ofstream(Workspace::StartDir() / "RcSnapshot.INI") << "30\r\n500\r\n0\r\n";
    const SafetySettings read = SafetySettings::Read(Workspace::StartDir());
    EXPECT_EQ(read.keep, 30);
    EXPECT_EQ(read.max_megabytes, 500);
    EXPECT_EQ(read.remind_days, 0);
    // Fewer than the three always kept is no limit.
    std::ofstream(Workspace::StartDir() / "RcSnapshot.INI") << "1\r\n";
    // A keep of 1 falls back to 20, the default.
    EXPECT_EQ(SafetySettings::Read(Workspace::StartDir()).keep, 20);
}

TEST_F(SnapshotsTest, ASnapshotThatCannotBeWrittenLeavesNoFolderAndSaysWhy) {
    const std::string before = Ledger();
    fs::create_directories(Workspace::DataDir() / "SNAPSHOTS");
    const std::string result =
        testing::InReadOnlyFolder(Workspace::DataDir() / "SNAPSHOTS", [&]() -> std::string {
            Snapshots snapshots(db_, {});
            try {
                snapshots.Take(SnapshotCommand::Closing, At(0));
            } catch (const SnapshotError& error) {
                return error.what();
            }
            return "taken";
        });
    if (result == "skip") GTEST_SKIP() << "no read-only folder here";
    // rfind with position 0 only matches at the start, so this checks the message's opening.
    EXPECT_EQ(result.rfind("確定の前に台帳の控え（スナップショット）を作れないため、"
                           "確定は行いませんでした。",
                           0),
              0u)
        << result;
    // No partial folder was left in the read-only folder.
    EXPECT_TRUE(fs::is_empty(Workspace::DataDir() / "SNAPSHOTS"));
    EXPECT_EQ(Ledger(), before);
}

TEST_F(SnapshotsTest, ACopyStoppedMidwayRemovesWhatItWrote) {
    store::Table& ledger = *db_.Find(ledger::ReceiveTable().name);
    const fs::path copy = Workspace::StartDir() / "copy.DB";
    int steps = 0;
    // A page a step, so that the ledger takes many.
    EXPECT_THROW(store::CopyTableFile(
                     ledger, copy, [&steps](int64_t) { return ++steps < 2; }, 1),
                 store::StoreError);
    // The first call returns true (1 < 2), the second false (2 < 2), and the copy stops with a
    // StoreError after two steps.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(fs::exists(copy));
    // Without a callback or step size the same copy completes, matching the original table.
    store::CopyTableFile(ledger, copy);
    EXPECT_EQ(testing::DumpTableFile(copy),
              testing::DumpTableFile(Workspace::DataDir() / "receive.DB"));
}

TEST_F(SnapshotsTest, WhatAKillLeftHalfMadeIsNoSnapshotAndGoesAtTheNextRotation) {
    Snapshots snapshots(db_, {});
    // The .new- prefix marks a folder still being written; List skips it.
    const fs::path half = snapshots.Folder() / ".new-20021204-000000_closing";
    fs::create_directories(half);
    std::ofstream(half / "receive.DB") << "half";
    EXPECT_TRUE(snapshots.List().empty());
    snapshots.Take(SnapshotCommand::Closing, At(0));
    // The next Take removes the leftover folder before or while rotating.
    EXPECT_FALSE(fs::exists(half));
    EXPECT_EQ(snapshots.List().size(), 1u);
}

TEST_F(SnapshotsTest, RecordsTypedSinceTheCommandAreToldApartFromTheImports) {
    Snapshots snapshots(db_, {});
    const SnapshotInfo info = snapshots.Take(SnapshotCommand::Closing, At(0));
    store::Table& ledger = *db_.Find(ledger::ReceiveTable().name);
    ledger.SetFiltered(false);
    // What the command itself wrote is no loss.
    ledger.First();
    ledger.Edit();
    // 書込モード 3 stands for the command's own write here; after MarkDone it does not count as a
    // change.
    ledger.SetInt(sj("書込モード"), 3);
    ledger.Post();
    snapshots.MarkDone(info);
    EXPECT_TRUE(snapshots.Since(info).Nothing());

    // Positional fields: 売上日 first, 氏名 fifth and タイトル sixth, with no 書込モード, so the record counts
    // as typed by hand.
    ledger.AppendRecord({sj("平成１５年０１月０６日"), "", "", "", sj("手で入力"), sj("車検")});
    ledger.Append();
    ledger.SetText(sj("氏名"), sj("取り込み"));
    // 書込モード 1 makes this record count as imported rather than typed.
    ledger.SetInt(sj("書込モード"), 1);
    ledger.Post();
    // The record the command marked, deleted by hand.
    ledger.First();
    // Deleting the record the command marked counts as removed.
    ledger.Delete();
    const ChangesSince changes = snapshots.Since(info);
    ASSERT_EQ(changes.typed.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(changes.typed[0].name), "手で入力");
    EXPECT_EQ(Cp932ToUtf8(changes.typed[0].sales_date), "平成１５年０１月０６日");
    EXPECT_EQ(Cp932ToUtf8(changes.typed[0].title), "車検");
    EXPECT_EQ(changes.imported, 1);
    EXPECT_EQ(changes.removed, 1);
}

TEST_F(SnapshotsTest, TheNewestClosedMonthIsReadFromTheTotals) {
    EXPECT_EQ(Cp932ToUtf8(NewestClosedMonth(Workspace::DataDir() / "RcivTotal.db")),
              "平成１４年１１月");
    // A missing totals file gives an empty label, not an error.
    EXPECT_EQ(NewestClosedMonth(Workspace::DataDir() / "none.db"), "");
}

}  // namespace
}  // namespace ravelto::exchange
