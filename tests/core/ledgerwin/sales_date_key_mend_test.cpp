// The once-only mend of the ledger's 項番 at start: its progress window and
// its warning.

#include "core/ledgerwin/sales_date_key_mend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;

// Scripted questions that keep every progress shown and its steps.
class ProgressRecorder : public testing::ScriptedQuestions {
  public:
    struct Shown {
        ProgressRequest request;
        std::vector<std::pair<size_t, size_t>> steps;
    };
    std::unique_ptr<ProgressReport> BeginProgress(const ProgressRequest& request) override {
        shown.push_back({request, {}});
        return std::make_unique<Steps>(shown.back().steps);
    }
    std::vector<Shown> shown;

  private:
    class Steps : public ProgressReport {
      public:
        explicit Steps(std::vector<std::pair<size_t, size_t>>& steps) : steps_(steps) {}
        bool Step(size_t done, size_t total) override {
            steps_.emplace_back(done, total);
            return false;  // a cancel asked for: the mend runs to its end anyway
        }

      private:
        std::vector<std::pair<size_t, size_t>>& steps_;
    };
};

// A ledger of an older version: January labels under day 20 keyed as month
// 0, after records that need nothing. Returns the count of records.
int AddOldLedger(store::Database& db, int others) {
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    const auto record = [](const char* sales_date, const char* key, const char* name) {
        std::vector<std::string> values(ledger::rcv::kFieldCount);
        values[ledger::rcv::kSalesDate] = sj(sales_date);
        values[ledger::rcv::kName] = sj(name);
        values[ledger::rcv::kSalesDateKey] = key;
        return values;
    };
    store::Transaction transaction(db);
    for (int i = 0; i < others; ++i)
        ledger.AppendRecord(record("平成１４年１２月２５日", "20021225", "日付"));
    ledger.AppendRecord(record("平成１５年０１月", "20030020", "繰越15"));
    ledger.AppendRecord(record("平成１６年０１月", "20040020", "繰越16"));
    transaction.Commit();
    return others + 2;
}

// 項番 of the record of that name.
int32_t KeyOf(const store::Table& ledger, const char* name) {
    for (int n = 1; n <= ledger.RecordCount(); ++n)
        if (ledger.ReadAt(n).Text(ledger::rcv::kName) == sj(name))
            return ledger.ReadAt(n).Int(ledger::rcv::kSalesDateKey);
    ADD_FAILURE() << name;
    return 0;
}

TEST(SalesDateKeyMend, ShowsWhatTheStartDoesWhileItReadsAndMendsThenOnlyReadsTheMark) {
    int records = 0;
    {
        store::Database db(Workspace::DataDir());
        records = AddOldLedger(db, 10000);
    }
    store::Database db(Workspace::DataDir());
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    ProgressRecorder questions;
    EXPECT_EQ(MendSalesDateKeysAtStart(db, ledger, questions), 2);
    EXPECT_TRUE(questions.AskedList().empty());

    ASSERT_EQ(questions.shown.size(), 1u);
    const ProgressRecorder::Shown& shown = questions.shown[0];
    EXPECT_NE(shown.request.label.find(sj("項番")), std::string::npos);
    EXPECT_FALSE(shown.request.can_cancel);
    // The bar moves while the records are read, and ends full.
    ASSERT_GE(shown.steps.size(), 3u);
    for (size_t i = 1; i < shown.steps.size(); ++i)
        EXPECT_LE(shown.steps[i - 1].first, shown.steps[i].first);
    EXPECT_GT(shown.steps[1].first, 0u);
    EXPECT_LT(shown.steps[1].first, static_cast<size_t>(records));
    EXPECT_EQ(shown.steps.back(),
              std::make_pair(static_cast<size_t>(records + 2), static_cast<size_t>(records + 2)));
    // Cancel was asked at every step: the mend still wrote all of it.
    EXPECT_EQ(KeyOf(ledger, "繰越15"), 20021220);
    EXPECT_EQ(KeyOf(ledger, "繰越16"), 20031220);

    ProgressRecorder again;
    EXPECT_EQ(MendSalesDateKeysAtStart(db, ledger, again), 0);
    EXPECT_TRUE(again.shown.empty());
}

TEST(SalesDateKeyMend, AStorageErrorIsToldAndLeavesTheLedgerUnmarked) {
    {
        store::Database db(Workspace::DataDir());
        AddOldLedger(db, 3);
    }
    testing::RefuseWrites(Workspace::DataDir() / "receive.DB", "receive", "UPDATE");
    {
        store::Database db(Workspace::DataDir());
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        testing::ScriptedQuestions questions;
        questions.Then(Answer::Ok);
        EXPECT_EQ(MendSalesDateKeysAtStart(db, ledger, questions), 0);
        ASSERT_EQ(questions.AskedList().size(), 1u);
        EXPECT_EQ(questions.AskedList()[0].kind, "message");
        EXPECT_TRUE(questions.AskedList()[0].text.starts_with(
            sj("台帳の並び順の番号（項番）を直せませんでした。")));
        EXPECT_EQ(KeyOf(ledger, "繰越15"), 20030020);
        EXPECT_EQ(ledger.FileMark(), 0);
    }
}

}  // namespace
}  // namespace ravelto::ledgerwin
