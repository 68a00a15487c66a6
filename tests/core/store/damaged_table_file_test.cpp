// A table file cut short or overwritten by something else: opening it says
// so in Japanese, the file stays byte for byte as it was (it is what a
// rescue starts from), the other table still opens with all it held, and
// ravelto-cli check reports it and fails.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/exchange/ledger_check.h"
#include "support/store_fixture.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

namespace fs = std::filesystem;
using store::StoreError;

// Bytes nobody wrote: a fixed pattern, never a valid page.
std::string Garbage(size_t size) {
    std::string out(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

// Every record of a table, field by field, as text.
std::string Contents(store::Table& t) {
    std::string out;
    t.SetFiltered(false);
    for (int i = 1; i <= t.RecordCount(); ++i) {
        const store::Record r = t.ReadAt(i);
        for (size_t f = 0; f < r.FieldCount(); ++f)
            out += r.Text(static_cast<int>(f)) + "\x1e";
        out += "\n";
    }
    return out;
}

class DamagedTableFileTest : public StoreTest {
  protected:
    // A ledger of several pages in each file.
    void Fill() {
        for (int i = 0; i < 300; ++i)
            Add(Ledger(), {{"売上日", "平成１４年１２月０１日"},
                           {"氏名", "山田"},
                           {"住所", "東京都千代田区千代田一丁目一番一号"},
                           {"売上", "1000"}});
        for (int m = 1; m <= 12; ++m)
            Add(Totals(),
                {{"売上日", m < 10 ? "平成１４年０１月" : "平成１４年１２月"}, {"売上", "1000"}});
        Reopen();
    }
};

// The page an index of the table file begins on (1-based).
size_t IndexPage(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(rootpage) FROM sqlite_master WHERE type = 'index'", -1, &s,
                       nullptr);
    const size_t page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

TEST_F(DamagedTableFileTest, ABrokenFileIsNamedLeftAsItIsAndTheOtherTableStillOpens) {
    constexpr size_t kPage = 4096;
    Fill();
    for (const char* file : {"receive.DB", "RcivTotal.db"}) {
        const bool is_ledger = std::string(file) == "receive.DB";
        const store::TableDef& broken = is_ledger ? ledger::ReceiveTable() : ledger::TotalsTable();
        const store::TableDef& other = is_ledger ? ledger::TotalsTable() : ledger::ReceiveTable();
        const std::string good = ReadFileBytes(Dir() / file);
        ASSERT_GT(good.size(), 3 * kPage);
        const size_t index_page = IndexPage(Dir() / file);
        ASSERT_GT(index_page, 1u);
        const std::string other_contents = Contents(Db().Open(other));
        Reopen();
        struct Case {
            const char* name;
            std::string bytes;
            bool opens;  // SQLite cannot tell before the page is read
        };
        const Case damages[] = {
            {"cut at half", good.substr(0, good.size() / 2), false},
            {"cut to a few bytes", good.substr(0, 10), false},
            {"garbage", Garbage(good.size()), false},
            {"garbage of a few bytes", Garbage(37), false},
            {"pages after the first overwritten",
             good.substr(0, kPage) + Garbage(good.size() - kPage), false},
            {"an index's page overwritten",
             good.substr(0, (index_page - 1) * kPage) + Garbage(kPage) +
                 good.substr(index_page * kPage),
             true},
        };
        for (const Case& c : damages) {
            SCOPED_TRACE(std::string(file) + ": " + c.name);
            WriteFileBytes(Dir() / file, c.bytes);
            const std::string said =
                std::string("「") + file + "」は壊れているか、表のファイルではありません。";
            if (!c.opens) {
                try {
                    Db().Open(broken);
                    ADD_FAILURE() << "opened";
                } catch (const store::BrokenTableError& e) {
                    EXPECT_EQ(std::string(e.what()), said);
                }
                EXPECT_EQ(Db().Find(broken.name), nullptr);
            }
            EXPECT_EQ(Contents(Db().Open(other)), other_contents);
            Reopen();
            EXPECT_TRUE(ReadFileBytes(Dir() / file) == c.bytes) << "the broken file was changed";
            EXPECT_FALSE(fs::exists(Dir() / (std::string(file) + "-journal")));

            // The check names it and fails, with --fix too, and writes nothing.
            for (bool fix : {false, true}) {
                exchange::CheckCommand command;
                command.start_dir = Workspace::StartDir();
                command.data_dir = Dir();
                command.fix = fix;
                std::ostringstream out, err;
                EXPECT_EQ(exchange::RunCheckCommand(command, FixedClock({2002, 12, 10}), out, err,
                                                    [](const fs::path&) { return true; }),
                          exchange::kCheckUnreadable);
                EXPECT_EQ(err.str(), said + "\n");
                EXPECT_EQ(out.str(), "");
            }
            EXPECT_TRUE(ReadFileBytes(Dir() / file) == c.bytes) << "check changed the broken file";
        }
        WriteFileBytes(Dir() / file, good);
    }
}

}  // namespace
}  // namespace ravelto::testing
