// Finding records by a text in the store: in the view from a position, and
// in the records of other filters, through the table's order, for text,
// integer and logical fields, with few records found over the table and with
// many.

#include "core/store/text_search.h"

#include <gtest/gtest.h>

#include <string>

#include "core/store/filter_expression.h"
#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

class TextSearchTest : public StoreTest {
  protected:
    store::Table& Jobs() { return Db().Open(JobTable()); }

    // Records of two months A and B: `count` each, every `every`-th holding
    // "検索" in 氏名, 金額 its number, 済 on for even numbers.
    void Fill(int count, int every) {
        store::Table& t = Jobs();
        store::Transaction tx(Db());
        for (const char* month : {"A", "B"}) {
            for (int i = 1; i <= count; ++i) {
                t.Append();
                t.SetText(sj("作成日"), std::string(month) +
                                            (i < 10    ? "00"
                                             : i < 100 ? "0"
                                                       : "") +
                                            std::to_string(i));
                t.SetText(sj("氏名"), i % every == 0 ? sj("山田検索") : sj("山田"));
                t.SetInt(sj("金額"), i);
                t.SetText(sj("済"), i % 2 == 0 ? "True" : "False");
                t.Post();
            }
        }
        tx.Commit();
    }

    static std::string Month(const char* m) {
        return "(" + sj("作成日") + " = " + store::QuoteValue(std::string(m) + "*") + ")";
    }
    std::string DateOf(int64_t row_id) {
        store::Table& t = Jobs();
        const int at = store::TextSearch::RecNoOf(t, row_id);
        return at == 0 ? "" : t.ReadAt(at).Text(sj("作成日"));
    }
};

TEST_F(TextSearchTest, FiltersInOrderWithFewAndWithManyFound) {
    for (const int every : {50, 1}) {  // 12 records found over the table, then 600
        SCOPED_TRACE(every);
        Reopen();
        std::filesystem::remove_all(Dir());
        Fill(300, every);
        store::Table& t = Jobs();
        t.SetOrder(sj("降順"));  // 作成日 descending
        const std::string first = "300", last = every == 1 ? "001" : "050";
        store::TextSearch search(t, sj("氏名"), sj("検索"));
        EXPECT_EQ(DateOf(search.InFilter(Month("B"), false)), "B" + first);
        // Later searches go through the records found over the table.
        EXPECT_EQ(DateOf(search.InFilter(Month("A"), false)), "A" + first);
        EXPECT_EQ(DateOf(search.InFilter(Month("A"), true)), "A" + last);
        EXPECT_EQ(search.InFilter(Month("C"), false), 0);
        // The view and cursor stay.
        EXPECT_EQ(t.RecordCount(), 600);
        EXPECT_EQ(t.RecNo(), 1);
    }
}

TEST_F(TextSearchTest, InTheViewFromAPosition) {
    Fill(100, 25);  // 25, 50, 75, 100 of each month
    store::Table& t = Jobs();
    t.SetFilter(Month("A"));
    t.SetFiltered(true);
    store::TextSearch search(t, sj("氏名"), sj("検索"));
    EXPECT_EQ(search.InView(0, true), 25);
    EXPECT_EQ(search.InView(25, true), 50);
    EXPECT_EQ(search.InView(99, true), 100);
    EXPECT_EQ(search.InView(100, true), 0);
    EXPECT_EQ(search.InView(100, false), 75);
    EXPECT_EQ(search.InView(25, false), 0);
    EXPECT_EQ(search.InView(101, false), 100);
}

TEST_F(TextSearchTest, IntegerAndLogicalFieldsAsTheyReadAsText) {
    Fill(30, 100);
    store::Table& t = Jobs();
    t.SetFilter(Month("A"));
    t.SetFiltered(true);
    store::TextSearch amount(t, sj("金額"), "2");
    EXPECT_EQ(amount.InView(0, true), 2);
    EXPECT_EQ(amount.InView(2, true), 12);
    store::TextSearch done(t, sj("済"), "ru");
    EXPECT_EQ(done.InView(0, true), 2);
    store::TextSearch nothing(t, sj("氏名"), "");
    EXPECT_EQ(nothing.InView(0, true), 0);
    EXPECT_THROW(store::TextSearch(t, sj("車名"), "x"), store::StoreError);
}

}  // namespace
}  // namespace ravelto::testing
