// The print-width table RcivLen.db and the grid of its window.

#include "core/print/print_widths.h"

#include <gtest/gtest.h>

#include "core/print/list_print_items.h"
#include "core/print/list_print_settings.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/store_fixture.h"

namespace ravelto::print {
namespace {

class PrintWidthsTest : public testing::StoreTest {
  protected:
    // Opens RcivLen.db in the test store through its shown definition.
    store::Table& Widths() { return Db().Open(PrintWidthTable()); }
};

TEST_F(PrintWidthsTest, TableHasAWidthPerItemThenTheTitle) {
    const auto& fields = PrintWidthTable().fields;
    // Fields 0 to 73 are item widths ending at 余白10, followed by the title size, the text purpose
    // field and the title.
    ASSERT_EQ(fields.size(), 77u);
    EXPECT_EQ(fields[0].name, sj("売上日"));
    EXPECT_EQ(fields[73].name, sj("余白10"));
    EXPECT_EQ(fields[74].name, sj("表題文字サイズ"));
    EXPECT_EQ(fields[75].name, sj("データ用途"));
    EXPECT_EQ(fields[75].type, store::FieldType::Text);
    EXPECT_EQ(fields[76].name, sj("表題"));
    EXPECT_EQ(PrintWidthTable().name, "RcivLen.db");
}

TEST_F(PrintWidthsTest, AnEmptyTableGivesDefaultsAndOkMakesItsRecord) {
    store::Table& t = Widths();
    const PrintWidths d = ReadPrintWidths(t);
    // An empty table yields default widths by item name, for example 22 for dates, 20 for 氏名 and 0
    // for 改行.
    EXPECT_EQ(d.WidthOf(sj("売上日")), 22);
    EXPECT_EQ(d.WidthOf(sj("入金日1")), 22);
    EXPECT_EQ(d.WidthOf(sj("氏名")), 20);
    EXPECT_EQ(d.WidthOf(sj("売上")), 12);
    EXPECT_EQ(d.WidthOf(sj("余白1")), 2);
    EXPECT_EQ(d.WidthOf(sj("改行")), 0);

    WidthGrid grid = ReadWidthGrid(t);
    ASSERT_EQ(grid.values.size(), 77u);
    // Grid values are strings indexed like the fields, so index 4 is 氏名.
    grid.values[4] = "16";  // 氏名
    grid.values[74] = "18";
    grid.values[75] = sj("売掛金一覧");
    // The padded text is trimmed to 70, and the next ReadWidthGrid shows it as "70".
    grid.values[76] = " 70 ";
    PostWidthGrid(t, grid);
    ASSERT_EQ(t.RecordCount(), 1);
    const PrintWidths w = ReadPrintWidths(t);
    EXPECT_EQ(w.WidthOf(sj("氏名")), 16);
    EXPECT_EQ(w.WidthOf(sj("売上")), 12);
    EXPECT_EQ(w.title_size, 18);
    EXPECT_EQ(w.purpose, sj("売掛金一覧"));
    EXPECT_EQ(w.title_end, 70);

    // A second OK edits the same record.
    grid = ReadWidthGrid(t);
    EXPECT_EQ(grid.values[76], "70");
    grid.values[0] = "30";
    PostWidthGrid(t, grid);
    // The second post edits the record the first one made, so there is still only one.
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(ReadPrintWidths(t).WidthOf(sj("売上日")), 30);
}

TEST_F(PrintWidthsTest, AValueThatIsNotFitIsNamedAndNothingIsWritten) {
    store::Table& t = Widths();
    PostWidthGrid(t, ReadWidthGrid(t));
    const WidthGrid before = ReadWidthGrid(t);
    struct Case {
        int field;
        const char* value;
        const char* named;
    };
    // Each case is rejected: text, a negative number, 1000, an empty value, a title size of 201,
    // and trailing letters.
    const Case cases[] = {
        {4, "abc", "氏名"},
        {4, "-1", "氏名"},
        {4, "1000", "氏名"},
        {4, "", "氏名"},
        {74, "201", "表題文字サイズ"},
        {76, "9x", "表題"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WidthGrid grid = before;
        grid.values[c.field] = c.value;
        try {
            PostWidthGrid(t, grid);
            ADD_FAILURE() << "accepted";
        } catch (const ListPrintError& e) {
            // The error text must name the field's label so the user can find the bad cell.
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // After a rejected post, no edit is left open and the stored values are the same as
        // before.
        EXPECT_EQ(t.GetState(), store::State::Browse);
        EXPECT_EQ(ReadWidthGrid(t).values, before.values);
    }
}

TEST_F(PrintWidthsTest, NegativeStoredWidthsReadAsZeroAndButtonsSitByThirds) {
    store::Table& t = Widths();
    t.Append();
    t.SetInt(sj("氏名"), -5);
    t.Post();
    // A stored negative width reads as 0.
    EXPECT_EQ(ReadPrintWidths(t).WidthOf(sj("氏名")), 0);
    // Fields never set show as 0, and OK takes the grid as shown.
    WidthGrid grid = ReadWidthGrid(t);
    // Unset numeric fields show as "0", and the text purpose field shows as empty.
    EXPECT_EQ(grid.values[0], "0");
    EXPECT_EQ(grid.values[75], "");
    grid.values[4] = "0";
    EXPECT_NO_THROW(PostWidthGrid(t, grid));
    // For a window 300 wide the two buttons sit 100 apart, a third of the width.
    EXPECT_EQ(WidthFormButtonLefts(300), std::make_pair(63, 163));
}

}  // namespace
}  // namespace ravelto::print
