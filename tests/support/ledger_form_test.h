#pragma once

// The ledger window's core over a ledger of the test's own: both tables in
// the test's data folder, scripted answers, an injected clock, and records
// added by UTF-8 field names. The core tests' counterpart of
// ledger_window_test.h.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::testing {

class LedgerFormTest : public ::testing::Test {
  protected:
    explicit LedgerFormTest(Date today)
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_(today) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
    }

    // Appends and posts one record: UTF-8 field names, CP932 values.
    static void Add(store::Table& table,
                    const std::vector<std::pair<const char*, std::string>>& set) {
        table.Append();
        for (const auto& [field, value] : set)
            table.SetText(sj(field), value);
        table.Post();
    }

    // The window created with its record events, its start-up run.
    ledgerwin::ReceiveDataForm& Started() {
        if (!form_) {
            form_ = std::make_unique<ledgerwin::ReceiveDataForm>(ledger_, totals_, clock_,
                                                                 Workspace::StartDir(), questions_,
                                                                 ledgerwin::FormPlatform{});
            form_->FormCreate();
            form_->UseRecordEvents(db_);
            EXPECT_TRUE(form_->Timer1Timer());
        }
        return *form_;
    }

    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    ScriptedQuestions questions_;
    std::unique_ptr<ledgerwin::ReceiveDataForm> form_;
};

}  // namespace ravelto::testing
