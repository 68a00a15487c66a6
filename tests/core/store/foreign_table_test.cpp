// A sibling program's table: opened only as it is, never made or changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

namespace fs = std::filesystem;

// Builds a definition named Sibling.DB with `fields` text fields, 項目1, 項目2 and so on. `foreign`
// marks a table that is to be opened only as it already is.
store::TableDef Sibling(int fields, bool foreign) {
    store::TableDef def;
    def.name = "Sibling.DB";
    for (int i = 0; i < fields; ++i)
        def.fields.push_back({sj("項目") + std::to_string(i + 1), store::FieldType::Text});
    def.foreign = foreign;
    return def;
}

TEST(ForeignTable, IsNeitherMadeNorGivenFieldsAndReadsAsItIs) {
    const fs::path file = Workspace::DataDir() / "Sibling.DB";
    {
        store::Database db(Workspace::DataDir());
        // Opening a foreign table whose file is absent throws and leaves no file behind.
        EXPECT_THROW(db.Open(Sibling(2, true)), store::StoreError);
        EXPECT_FALSE(fs::exists(file));
        // The sibling program's own file, with two fields and a record.
        store::Database own(Workspace::DataDir());
        // A non-foreign definition creates the file and writes one two-field record for the
        // foreign opens below to find.
        own.Open(Sibling(2, false)).AppendRecord({"a", "b"});
    }
    // Size and write time are kept so the later opens can be shown to leave the file untouched.
    const auto written = fs::last_write_time(file);
    const auto size = fs::file_size(file);
    store::Database db(Workspace::DataDir());
    // A shape with more fields is refused, and the file keeps its own.
    try {
        // Three fields against a two-field file is refused, with the file named in the error.
        db.Open(Sibling(3, true));
        ADD_FAILURE() << "opened";
    } catch (const store::StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("Sibling.DB"), std::string::npos);
    }
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(fs::last_write_time(file), written);
    store::Table& t = db.Open(Sibling(2, true));
    ASSERT_EQ(t.RecordCount(), 1);
    // Field index 1 is the second field, which holds "b".
    EXPECT_EQ(t.ReadAt(1).Text(1), "b");
    EXPECT_EQ(fs::file_size(file), size);
}

TEST(ForeignTable, AnOrderItsFileKeepsNoIndexForIsSortedWithoutOne) {
    const fs::path file = Workspace::DataDir() / "Sibling.DB";
    {
        store::Database own(Workspace::DataDir());
        store::Table& t = own.Open(Sibling(2, false));
        for (const char* v : {"b", "c", "a"})
            t.AppendRecord({v, "x"});
    }
    const auto written = fs::last_write_time(file);
    store::TableDef def = Sibling(2, true);
    // The order sorts 項目1 with the flag set. With no index in the file for it, reading still
    // follows the order: the records appended as b, c, a read back as c, b, a, and the file's
    // write time stays the same.
    def.orders = {{sj("降順"), {{sj("項目1"), true}}}};
    store::Database db(Workspace::DataDir());
    store::Table& t = db.Open(def);
    t.SetOrder(sj("降順"));
    EXPECT_EQ(t.ReadAt(1).Text(0) + t.ReadAt(2).Text(0) + t.ReadAt(3).Text(0), "cba");
    EXPECT_EQ(fs::last_write_time(file), written);
}

}  // namespace
}  // namespace ravelto::testing
