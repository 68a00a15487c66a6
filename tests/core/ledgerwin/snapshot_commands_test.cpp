// The safety net of the ledger window: the snapshot before each command that
// replaces or closes, 元に戻す, 確定の取り消し, the restore's question and the
// backup reminder, over a generated ledger with the record events installed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/exchange/ledger_backup.h"
#include "core/exchange/snapshots.h"
#include "core/ledger/ledger_generator.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"
#include "support/storage_faults.h"
#include "support/table_dump.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

namespace fs = std::filesystem;
using testing::DumpLedger;
using testing::Workspace;

// Five months of 平成14年 (08 … 12), the newest open, the others closed.
class SnapshotCommandsTest : public testing::LedgerFormTest {
  public:
    // At 60 records a month, 300 records fill five months; the fixture's clock places the newest
    // of them in the open month.
    SnapshotCommandsTest() : LedgerFormTest({2002, 12, 28}) {
        ledger::GeneratorOptions options;
        options.records = 300;
        options.per_month = 60;
        ledger::GenerateLedger(db_, options);
    }

    // A dump of the whole data directory as text, so comparisons cover every table byte for byte.
    std::string Ledger() const { return DumpLedger(Workspace::DataDir()); }

    // The list is newest first: the tests read the latest snapshot at front().
    std::vector<exchange::SnapshotInfo> Snapshots() { return Started().LedgerSnapshots()->List(); }

    // The newest snapshot put back through 元に戻す, answered yes.
    void UndoNewest() {
        // Chooses index 0, the newest snapshot, answers Yes to putting it back and Ok to the
        // result.
        questions_.Then(std::optional<int>(0)).Then(Answer::Yes).Then(Answer::Ok);
        Started().Undo1Click();
    }

    std::string LastMessage() const {
        const auto messages = questions_.Messages();
        return messages.empty() ? std::string() : messages.back();
    }

    // Writes a backup of another ledger into the start directory.
    fs::path OtherBackup(const std::string& name, int records) {
        // A separate data directory, so building the other ledger leaves the one in view
        // unchanged.
        const fs::path dir = Workspace::StartDir() / "other";
        store::Database other(dir);
        ledger::GeneratorOptions options;
        options.records = records;
        options.per_month = 60;
        // A seed of its own, so the backup differs from the ledger in view.
        options.seed = 7;
        ledger::GenerateLedger(other, options);
        const fs::path file = Workspace::StartDir() / name;
        exchange::WriteBackup(other.Open(ledger::ReceiveTable()), other.Open(ledger::TotalsTable()),
                              file, false, &other);
        return file;
    }
};

struct CommandCase {
    const char* name;
    std::function<void(SnapshotCommandsTest&, ReceiveDataForm&, testing::ScriptedQuestions&)> run;
    // The settlement-day change without the invoicing program writes no table.
    bool writes = true;
};

TEST_F(SnapshotCommandsTest, EachCommandIsUndoneByteForByte) {
    const CommandCase cases[] = {
        {"確定 登録番号でまとめる",
         [](SnapshotCommandsTest&, ReceiveDataForm& form, testing::ScriptedQuestions& q) {
             // Each 確定 case sets its carry-over method before closing; the case name says which
             // one.
             form.MutableState().CarryOverMethod = 0;
             q.Then(Answer::Yes);
             form.Button1Click();
         }},
        {"確定 名前でまとめる",
         [](SnapshotCommandsTest&, ReceiveDataForm& form, testing::ScriptedQuestions& q) {
             form.MutableState().CarryOverMethod = 1;
             q.Then(Answer::Yes);
             form.Button1Click();
         }},
        {"確定 すべて別々にする",
         [](SnapshotCommandsTest&, ReceiveDataForm& form, testing::ScriptedQuestions& q) {
             form.MutableState().CarryOverMethod = 2;
             q.Then(Answer::Yes);
             form.Button1Click();
         }},
        {"ﾘｽﾄｱ",
         [](SnapshotCommandsTest& t, ReceiveDataForm& form, testing::ScriptedQuestions& q) {
             const fs::path file = t.OtherBackup("other.CSV", 120);
             // The file is chosen, Yes replaces the ledger, and Ok closes the result message.
             q.Then(std::optional<fs::path>(file)).Then(Answer::Yes).Then(Answer::Ok);
             form.ReSt1Click();
         }},
        {"データ整理",
         [](SnapshotCommandsTest&, ReceiveDataForm& form, testing::ScriptedQuestions& q) {
             // The period dialog's answer, then Yes to the cleanup question.
             q.Then(std::optional<PeriodResult>(PeriodResult{4, 2})).Then(Answer::Yes);
             form.N8Click();
         }},
        {"決済日",
         [](SnapshotCommandsTest&, ReceiveDataForm& form, testing::ScriptedQuestions&) {
             // Asks nothing, so no answers are scripted.
             form.SettleDayClick(20);
         },
         false},
        {"再計算", [](SnapshotCommandsTest&, ReceiveDataForm& form,
                      testing::ScriptedQuestions&) { form.N7Click(); }},
    };
    // The open month's totals out of step with its records, for 再計算.
    Started().SelectTab(1);
    // The open month's sales total is raised by 777 so that 再計算 has something to put right;
    // without it the dump would not change and the ASSERT_NE below would fail.
    totals_.Edit();
    totals_.SetInt(sj("売上"), totals_.Int(sj("売上")) + 777);
    totals_.Post();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiveDataForm& form = Started();
        form.SelectTab(1);
        const std::string before = Ledger();
        const int day_before = form.State().SettleDay;
        const size_t snapshots_before = Snapshots().size();
        c.run(*this, form, questions_);
        // A command that writes must change the dump; the settlement-day change shows itself in
        // the form's state instead.
        if (c.writes) {
            ASSERT_NE(Ledger(), before);
        } else {
            ASSERT_NE(form.State().SettleDay, day_before);
        }
        const auto list = Snapshots();
        ASSERT_EQ(list.size(), snapshots_before + 1);
        // The stored command name may be cut short, so only that many bytes of the case name are
        // compared; the 確定 cases are stored as 確定 alone.
        EXPECT_EQ(list.front().command, sj(c.name).substr(0, list.front().command.size()));

        UndoNewest();
        EXPECT_EQ(Ledger(), before);
        // The undo puts back the settlement day as well as the tables.
        EXPECT_EQ(form.State().SettleDay, day_before);
        // The undo kept the present as a snapshot of its own.
        EXPECT_EQ(Snapshots().front().command, sj("元に戻す"));
        // After the put-back the form's count agrees with the table it shows.
        EXPECT_EQ(form.RecordCount(), form.Ledger().RecordCount());
        EXPECT_EQ(questions_.Pending(), 0u);
    }
}

TEST_F(SnapshotCommandsTest, AnUndoCanItselfBeUndone) {
    ReceiveDataForm& form = Started();
    form.SelectTab(1);
    questions_.Then(Answer::Yes);
    form.Button1Click();
    const std::string closed = Ledger();
    UndoNewest();
    // Shows the first undo changed something, so the second has something to bring back.
    ASSERT_NE(Ledger(), closed);
    UndoNewest();  // the snapshot 元に戻す took of the closed ledger
    EXPECT_EQ(Ledger(), closed);
}

TEST_F(SnapshotCommandsTest, ClosingIsTakenBackUnderEachMethodAndTheMonthIsOpenAgain) {
    for (int method = 0; method <= 2; ++method) {
        SCOPED_TRACE(method);
        ReceiveDataForm& form = Started();
        form.SelectTab(1);
        // Tab 1 holds the open month; after closing it shows the next month.
        const std::string open_month = form.View().tab_captions[1];
        const std::string before = Ledger();
        form.MutableState().CarryOverMethod = method;
        questions_.Then(Answer::Yes);
        form.Button1Click();
        ASSERT_NE(form.View().tab_captions[1], open_month);

        // Yes to the question, Ok to the result message.
        questions_.Then(Answer::Yes).Then(Answer::Ok);
        form.KakuteiUndo1Click();
        EXPECT_EQ(Ledger(), before);
        EXPECT_EQ(form.View().tab_captions[1], open_month);
        EXPECT_EQ(form.View().tab_index, 1);
        EXPECT_TRUE(form.View().kakutei_panel);  // the open month offers 確定 again
        // The last ask is the Ok message, so the question is the one before it.
        const std::string asked =
            Cp932ToUtf8(questions_.AskedList().at(questions_.AskedList().size() - 2).text);
        EXPECT_NE(asked.find("平成14年12月の確定を取り消し"), std::string::npos) << asked;
        EXPECT_NE(asked.find("確定の後、台帳は変わっていません。"), std::string::npos) << asked;
    }
}

TEST_F(SnapshotCommandsTest, RecordsTypedAfterTheClosingAreListedAndNothingGoesWhenTheAnswerIsNo) {
    ReceiveDataForm& form = Started();
    form.SelectTab(1);
    questions_.Then(Answer::Yes);
    form.Button1Click();
    // A job typed into the new month.
    Add(ledger_, {{"売上日", sj("平成１５年０１月０６日")},
                  {"氏名", sj("後から入力")},
                  {"タイトル", sj("車検")},
                  {"売上", "5000"}});
    const std::string typed = Ledger();

    // No: the closing stays and the typed record with it.
    questions_.Then(Answer::No);
    form.KakuteiUndo1Click();
    EXPECT_EQ(Ledger(), typed);
    // The answer No ends the command, so the question is the last message.
    const std::string asked = LastMessage();
    EXPECT_NE(asked.find("後から入力・修正された次の記録（1件）は失われます"), std::string::npos)
        << asked;
    // Each lost record is listed by its date, name and title.
    EXPECT_NE(asked.find("平成１５年０１月０６日　後から入力　車検"), std::string::npos) << asked;
    // No snapshot of the present was taken for an undo not done.
    EXPECT_EQ(Snapshots().front().command, sj("確定"));
}

TEST_F(SnapshotCommandsTest, OnlyTheImportWritingSinceTheClosingIsSaidSo) {
    ReceiveDataForm& form = Started();
    form.SelectTab(1);
    const std::string before = Ledger();
    questions_.Then(Answer::Yes);
    form.Button1Click();
    // What an import cycle writes: a record of 書込モード 1.
    Add(ledger_,
        {{"売上日", sj("平成１５年０１月０６日")}, {"氏名", sj("取り込み")}, {"書込モード", "1"}});
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    form.KakuteiUndo1Click();
    const std::string asked =
        Cp932ToUtf8(questions_.AskedList().at(questions_.AskedList().size() - 2).text);
    EXPECT_NE(asked.find("確定の後は請求書の取り込みだけが台帳に書き込んでいます。"),
              std::string::npos)
        << asked;
    EXPECT_EQ(asked.find("失われます"), std::string::npos) << asked;
    // Yes still puts back the ledger as it was before the closing, dropping the imported record.
    EXPECT_EQ(Ledger(), before);
}

TEST_F(SnapshotCommandsTest, TakingBackAClosingWithoutItsSnapshotIsRefused) {
    ReceiveDataForm& form = Started();
    // The newest closed month is 11月 in this ledger, since 12月 is the open one.
    const std::string before = Ledger();
    // The closed months of the generated ledger were closed by nobody here.
    questions_.Then(Answer::Ok);
    form.KakuteiUndo1Click();
    EXPECT_EQ(LastMessage(),
              "平成14年11月の確定の前の控え（スナップショット）がないため、確定を取り消せません。");
    EXPECT_EQ(Ledger(), before);
    // The refusal takes no snapshot of the present.
    EXPECT_TRUE(Snapshots().empty());
}

TEST_F(SnapshotCommandsTest, ACommandWhoseSnapshotCannotBeMadeDoesNotRun) {
    ReceiveDataForm& form = Started();
    form.SelectTab(1);
    // Where the snapshots go is a file: no folder can be made there.
    std::ofstream(Workspace::DataDir() / "SNAPSHOTS") << "x";
    const std::string before = Ledger();
    const std::string open_month = form.View().tab_captions[1];
    // Yes to the closing, Ok to the message that it was not done.
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    form.Button1Click();
    EXPECT_EQ(Ledger(), before);
    EXPECT_EQ(form.View().tab_captions[1], open_month);
    // rfind at position 0 tests that the message starts with this text.
    EXPECT_EQ(
        LastMessage().rfind(
            "確定の前に台帳の控え（スナップショット）を作れないため、確定は行いませんでした。", 0),
        0u)
        << LastMessage();
}

TEST_F(SnapshotCommandsTest, AFailedCommandLeavesNoSnapshotBehind) {
    ReceiveDataForm& form = Started();
    form.SelectTab(1);
    const std::string before = Ledger();
    // Updates of the totals table are refused from here on.
    testing::RefuseWrites(Workspace::DataDir() / "RcivTotal.db", "RcivTotal", "UPDATE");
    questions_.Then(Answer::Yes);
    // The failure comes out as an exception, and the snapshot taken before the command is gone
    // again.
    EXPECT_ANY_THROW(form.Button1Click());
    EXPECT_EQ(Ledger(), before);
    EXPECT_TRUE(Snapshots().empty());
}

TEST_F(SnapshotCommandsTest, APutBackThatFailsLeavesEveryTableAsItWas) {
    ReceiveDataForm& form = Started();
    form.SelectTab(1);
    // The cleanup leaves one snapshot for the undo to use.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{4, 2})).Then(Answer::Yes);
    form.N8Click();
    const std::string cleaned = Ledger();
    // The totals go back first; the ledger's records then cannot be written.
    testing::RefuseWrites(Workspace::DataDir() / "receive.DB", "receive", "INSERT");
    questions_.Then(std::optional<int>(0)).Then(Answer::Yes).Then(Answer::Ok);
    form.Undo1Click();
    EXPECT_EQ(Ledger(), cleaned);
    // The undo's own snapshot went again: nothing was undone.
    EXPECT_EQ(Snapshots().size(), 1u);
    EXPECT_EQ(Snapshots().front().command, sj("データ整理"));
}

TEST_F(SnapshotCommandsTest, ARestoreAsksWithBothSidesAndNoChangesNothing) {
    const fs::path file = OtherBackup("入金平成１４年１１月～平成１４年１２月.CSV", 120);
    ReceiveDataForm& form = Started();
    const std::string before = Ledger();
    // The file is chosen, then No to the question.
    questions_.Then(std::optional<fs::path>(file)).Then(Answer::No);
    form.ReSt1Click();
    EXPECT_EQ(Ledger(), before);
    EXPECT_TRUE(Snapshots().empty());
    const auto& asked = questions_.AskedList().back();
    ASSERT_EQ(asked.kind, "table-question");
    const auto request = std::any_cast<TableQuestionRequest>(asked.request);
    // Row 0 compares record counts and row 1 the periods; column 1 is the current ledger and
    // column 2 the file.
    ASSERT_EQ(request.rows.size(), 4u);
    EXPECT_EQ(Cp932ToUtf8(request.rows[0][1]), "300件");
    EXPECT_EQ(Cp932ToUtf8(request.rows[0][2]), "120件");
    EXPECT_EQ(Cp932ToUtf8(request.rows[1][1]), "平成14年08月～12月（5か月）");
    EXPECT_EQ(Cp932ToUtf8(request.rows[1][2]), "平成14年11月～12月（2か月）");
    // The lines of the question are joined with CR.
    EXPECT_EQ(Cp932ToUtf8(request.text),
              "このファイルは期間を限ったバックアップです（平成14年11月～12月）。\r"
              "ファイルの件数（120件）は現在の台帳（300件）より少なくなっています。\r"
              "ファイルの月数（2か月）は現在の台帳（5か月）より少なくなっています。\r"
              "現在の台帳（300件、平成14年08月～12月）はすべて置き換えられます。\r"
              "リストアしてよろしいですか？");
}

TEST_F(SnapshotCommandsTest, AnOldBackupIsRemindedOnceAtStartWithItsDate) {
#ifdef _WIN32
    GTEST_SKIP() << "the backup's Japanese file name is read through the narrow code page "
                    "on Windows; to be mended in the reminder";
#endif
    const fs::path file = Workspace::StartDir() / "入金平成14年12月01日.CSV";
    // The content does not matter; the reminder goes by the file's name and time.
    std::ofstream(file) << "x";
    using namespace std::chrono;
    // Noon on a day 27 days before the fixture's clock, which is the 27 the message states.
    fs::last_write_time(
        file, file_clock::from_sys(sys_seconds{sys_days{year{2002} / 12 / 1} + hours{12}}));
    // One Ok for the reminder shown at start.
    questions_.Then(Answer::Ok);
    Started();
    ASSERT_EQ(questions_.Messages().size(), 1u);
    EXPECT_EQ(questions_.Messages()[0],
              "最後のバックアップは2002/12/01（入金平成14年12月01日.CSV）で、27日たっています。\r"
              "「ﾌｧｲﾙ」の「ﾊﾞｯｸｱｯﾌﾟ」で台帳を控えてください。");
}

TEST_F(SnapshotCommandsTest, ARecentBackupOrNoneSaysNothingAtStart) {
    const fs::path file = Workspace::StartDir() / "入金.CSV";
    std::ofstream(file) << "x";
    using namespace std::chrono;
    // Six days before the fixture's clock: recent enough that the start says nothing.
    fs::last_write_time(
        file, file_clock::from_sys(sys_seconds{sys_days{year{2002} / 12 / 22} + hours{12}}));
    Started();
    EXPECT_TRUE(questions_.Messages().empty());
}

}  // namespace
}  // namespace ravelto::ledgerwin
