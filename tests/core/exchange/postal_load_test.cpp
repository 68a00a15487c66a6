/*
 * Tests loading a postal CSV into the post-data table and the lookups made on it afterwards. The
 * fixture hands bytes, the column layout and an optional progress callback to LoadPostData, then
 * reads every record back as a (code, address) pair in UTF-8. Lines of one code are joined until
 * their parentheses close, and a name left open is cut before its first parenthesis. Each failing
 * load must leave the records that Existing() stored, as kExisting lists them. ReadBtnClick runs
 * the file dialog, PostData.INI, the progress window and the messages together.
 */
#include "core/exchange/postal_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/postal_generator.h"
#include "core/exchange/postal_load_command.h"
#include "core/exchange/postal_lookup.h"
#include "core/exchange/postal_tables.h"
#include "core/settings/settings_file.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/postal_lines.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

namespace fs = std::filesystem;
using testing::KenFile;
using testing::KenLine;
using testing::Workspace;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Columns count from 1: code, prefecture, city and area, the layout ReadPostColumns gives when
// PostData.INI is absent.
constexpr PostColumns kStandard{3, 7, 8, 9};

class PostalLoadTest : public ::testing::Test {
  protected:
    // table_ is a reference taken from db_, so db_ must stay declared before table_, because
    // members are built in declaration order.
    PostalLoadTest() : db_(Workspace::DataDir()), table_(db_.Open(PostDataTable())) {}

    PostLoadResult Load(const std::string& bytes, const PostColumns& columns = kStandard,
                        const PostLoadProgress& progress = {}) {
        return LoadPostData(bytes, db_, table_, columns, progress);
    }

    // Every record as (code, address) in UTF-8.
    Rows Records() const {
        Rows rows;
        // Record numbers run from 1 to RecordCount, so rows come out in the table's order and an
        // empty table gives none.
        for (int i = 1; i <= table_.RecordCount(); ++i) {
            const store::Record r = table_.ReadAt(i);
            rows.emplace_back(Cp932ToUtf8(r.Text(post::kCode)),
                              Cp932ToUtf8(r.Text(post::kAddress)));
        }
        return rows;
    }

    // A table holding two records, for the tests of a load that fails.
    void Existing() {
        // The failing-load tests call this first, so that a failed load has stored records it must
        // leave untouched.
        Load(KenFile({KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
                      KenLine("1020072", "東京都", "千代田区", "飯田橋")}));
        ASSERT_EQ(table_.RecordCount(), 2);
    }
    // The placeholder area 以下に掲載がない場合 is not stored, so the first address is only prefecture and
    // city.
    const Rows kExisting = {{"1000000", "東京都千代田区"}, {"1020072", "東京都千代田区飯田橋"}};

    store::Database db_;
    store::Table& table_;
};

TEST_F(PostalLoadTest, StandardLinesGiveTheCodeAndPrefectureCityArea) {
    const PostLoadResult result = Load(KenFile({
        KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
        KenLine("1020072", "東京都", "千代田区", "飯田橋"),
        KenLine("1006490", "東京都", "千代田区", "丸の内（次のビルを除く）"),
        KenLine("1006401", "東京都", "千代田区", "丸の内ＪＰタワー（１階）"),
        KenLine("1000004", "東京都", "千代田区", "大手町（その他）"),
        KenLine("1020084", "東京都", "千代田区", "二番町（１～１９丁目）", 1),
        KenLine("1000301", "東京都", "利島村", "利島村一円"),
    }));
    EXPECT_EQ(result.records, 7);
    EXPECT_EQ(result.joined_lines, 0);
    // An area ending in 一円 is dropped like the placeholder, so 利島村一円 leaves 東京都利島村. 二番町（１～１９丁目）
    // closes its parenthesis on its own line, so nothing is joined.
    EXPECT_EQ(Records(), (Rows{{"1000000", "東京都千代田区"},
                               {"1020072", "東京都千代田区飯田橋"},
                               {"1006490", "東京都千代田区丸の内（次のビルを除く）"},
                               {"1006401", "東京都千代田区丸の内ＪＰタワー（１階）"},
                               {"1000004", "東京都千代田区大手町（その他）"},
                               {"1020084", "東京都千代田区二番町（１～１９丁目）"},
                               {"1000301", "東京都利島村"}}));
    EXPECT_EQ(table_.RecNo(), 1);
}

// A name split over thousands of lines of one code: the parentheses are
// followed line by line, nested ones closing in a later line too.
TEST_F(PostalLoadTest, AJoinOfThousandsOfLinesFollowsItsParentheses) {
    // 本町（（一、 opens two parentheses, the 3000 lines of 二、 leave both open, and 三）番地） closes them,
    // so all 3002 lines make one name.
    std::string utf8 = KenLine("1000001", "東京都", "千代田区", "本町（（一、");
    for (int i = 0; i < 3000; ++i)
        utf8 += KenLine("1000001", "東京都", "千代田区", "二、");
    utf8 += KenLine("1000001", "東京都", "千代田区", "三）番地）");
    // Never closed: the name ends before its first parenthesis.
    utf8 += KenLine("1000002", "東京都", "千代田区", "新町（１");
    // Each （２）（ closes one parenthesis and opens another, so the depth only grows and none of the
    // 3001 lines of 1000002 closes it.
    for (int i = 0; i < 3000; ++i)
        utf8 += KenLine("1000002", "東京都", "千代田区", "（２）（");
    const PostLoadResult result = Load(KenFile({utf8}));
    EXPECT_EQ(result.records, 2);
    // Joined lines are those folded into an earlier line: 3001 for the first code and 3000 for the
    // second, 6001 in all.
    EXPECT_EQ(result.joined_lines, 6001);
    std::string first = "東京都千代田区本町（（一、";
    for (int i = 0; i < 3000; ++i)
        first += "二、";
    EXPECT_EQ(Records(),
              (Rows{{"1000001", first + "三）番地）"}, {"1000002", "東京都千代田区新町"}}));
}

TEST_F(PostalLoadTest, ANameSplitOverLinesIsJoinedAndNoAddressEndsInsideAParenthesis) {
    const PostLoadResult result = Load(KenFile({
        // Three lines of one code make one name.
        KenLine("1506290", "東京都", "渋谷区", "桜丘町（地階・"),
        KenLine("1506290", "東京都", "渋谷区", "Ａ、Ｂ、"),
        KenLine("1506290", "東京都", "渋谷区", "階層不明）"),
        // A name whose closing line never comes: the next line has another
        // code, so the name ends before its parenthesis.
        KenLine("1500001", "東京都", "渋谷区", "神宮前（１、２"),
        KenLine("1500002", "東京都", "渋谷区", "渋谷"),
        // The same code in another city carries on nothing.
        KenLine("1500003", "東京都", "渋谷区", "代々木（１"),
        KenLine("1500003", "東京都", "新宿区", "西新宿）"),
        // Split ASCII parentheses are joined too; the file ends inside one.
        KenLine("1500004", "東京都", "渋谷区", "恵比寿(1"),
        KenLine("1500004", "東京都", "渋谷区", "～3)"),
        KenLine("1500005", "東京都", "渋谷区", "広尾（１"),
    }));
    // Ten lines in all: two join 桜丘町 and one joins 恵比寿, giving 3 joined lines and 7 records.
    EXPECT_EQ(result.joined_lines, 3);
    EXPECT_EQ(result.records, 7);
    // 神宮前, 代々木 and 広尾 lose everything from their open parenthesis on, while 西新宿） is stored as
    // written, its unmatched closing parenthesis included.
    EXPECT_EQ(Records(), (Rows{{"1506290", "東京都渋谷区桜丘町（地階・Ａ、Ｂ、階層不明）"},
                               {"1500001", "東京都渋谷区神宮前"},
                               {"1500002", "東京都渋谷区渋谷"},
                               {"1500003", "東京都渋谷区代々木"},
                               {"1500003", "東京都新宿区西新宿）"},
                               {"1500004", "東京都渋谷区恵比寿(1～3)"},
                               {"1500005", "東京都渋谷区広尾"}}));
}

TEST_F(PostalLoadTest, ColumnsComeFromPostDataIni) {
    const struct {
        const char* ini;
        PostColumns want;
    } cases[] = {
        // Without the file, the postal service's layout.
        {nullptr, {3, 7, 8, 9}},
        {"", {0, 0, 0, 0}},
        {"3\r\n7\r\n8\r\n9\r\n", {3, 7, 8, 9}},
        {"3\n8\n", {3, 8, 0, 0}},
        {"x\r\n-1\r\n51\r\n 50 \r\n", {0, 0, 0, 50}},
    };
    // The last case shows how values are read: a non-number, a negative value and 51 all become 0,
    // while 50 with spaces round it is read. A file with fewer lines, or with LF endings, leaves
    // the remaining columns at 0.
    for (const auto& c : cases) {
        // Removed first so that a case without a file does not read the previous case's file.
        fs::remove(Workspace::StartDir() / "PostData.INI");
        if (c.ini) testing::WriteFileBytes(Workspace::StartDir() / "PostData.INI", c.ini);
        const PostColumns got = ReadPostColumns(Workspace::StartDir());
        EXPECT_EQ(
            std::vector<int>({got.code, got.address1, got.address2, got.address3}),
            std::vector<int>({c.want.code, c.want.address1, c.want.address2, c.want.address3}))
            << (c.ini ? c.ini : "(no file)");
    }
}

TEST_F(PostalLoadTest, ColumnsThatGiveNoCodeAreRefusedAndTheLastColumnStaysRaw) {
    // Columns that give no line a code would store a table that finds
    // nothing: refused, the table as it was.
    Existing();
    const std::string bytes =
        KenFile({KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
                 "\r\n",  // a blank line names nothing
                 KenLine("1020072", "東京都", "千代田区", "飯田橋")});
    const struct {
        PostColumns columns;
        const char* says;
    } refused[] = {
        {PostColumns{}, "郵便番号の列が指定されていません。"},
        {PostColumns{0, 7, 8, 9}, "郵便番号の列が指定されていません。"},
        {PostColumns{4, 7, 8, 9}, "郵便番号の列（4 列目）に値のある行がありません。"},
        {PostColumns{20, 7, 8, 9}, "郵便番号の列（20 列目）に値のある行がありません。"},
    };
    // Column 0 names no code column. In these lines column 4 is empty and column 20 lies past the
    // end, so neither gives any line a code.
    for (const auto& c : refused) {
        try {
            Load(bytes, c.columns);
            ADD_FAILURE() << "loaded: " << c.says;
        } catch (const PostLoadError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.says), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("PostData.INI の 1 行目"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Records(), kExisting);
    }
    // One line with a code is enough.
    Load(bytes, PostColumns{3, 0, 0, 0});
    EXPECT_EQ(Records(), (Rows{{"1000000", ""}, {"1020072", ""}}));

    // A line of 60 columns keeps the first 50: column 50 is then not the
    // line's last and loses its quotes; a line's real last column keeps them.
    std::string wide, narrow;
    for (int i = 1; i <= 60; ++i)
        wide += (i > 1 ? ",\"c" : "\"c") + std::to_string(i) + "\"";
    for (int i = 1; i <= 50; ++i)
        narrow += (i > 1 ? ",\"d" : "\"d") + std::to_string(i) + "\"";
    // The address joins columns 1 and 49 with no separator, and column 0 adds nothing: c1 and c49
    // give c1c49.
    Load(wide + "\r\n" + narrow + "\r\n", PostColumns{50, 1, 49, 0});
    EXPECT_EQ(Records(), (Rows{{"c50", "c1c49"}, {"\"d50\"", "d1d49"}}));
}

TEST_F(PostalLoadTest, AFailedLoadLeavesTheTableAsItWas) {
    Existing();
    const std::string good = KenFile({KenLine("1500002", "東京都", "渋谷区", "渋谷")});

    // A line that is not Shift-JIS, named by its number.
    std::string bad =
        good + "13101,\"100  \",\"1500003\",\"\",\"\",\"\",\"\x81\x20\",\"x\",\"y\"\r\n";
    try {
        Load(bad);
        ADD_FAILURE() << "loaded";
    } catch (const PostLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "2 行目の 7 列目に Shift-JIS として読めない文字があります。"
                     "郵便番号データは変わっていません。");
    }
    EXPECT_EQ(Records(), kExisting);

    // The postal service's UTF-8 edition of the file: its bytes would mostly
    // pass for Shift-JIS, as other characters.
    try {
        // KenLine alone gives UTF-8 text; elsewhere the lines pass through KenFile first.
        Load(KenLine("1500002", "東京都", "渋谷区", "渋谷"));
        ADD_FAILURE() << "loaded";
    } catch (const PostLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "このファイルは UTF-8 で書かれています。Shift-JIS の郵便番号ファイルを指定して"
                     "ください。郵便番号データは変わっていません。");
    }
    EXPECT_EQ(Records(), kExisting);

    // A cancel at the first report, or at the last one (lines 2000, 4000, 4500).
    const std::string many = GeneratePostalFile(4500, 5);
    // With 1 the first report returns false. With 3 the third report, at the last line, returns
    // false, so even a cancel after every line is read keeps the old records.
    for (size_t stop_at : {size_t{1}, size_t{3}}) {
        size_t calls = 0;
        EXPECT_THROW(Load(many, kStandard, [&](size_t, size_t) { return ++calls < stop_at; }),
                     PostLoadCancelled);
        EXPECT_EQ(Records(), kExisting);
    }

    // A file without a line.
    for (const char* empty : {"", "\r\n\r\n"})
        EXPECT_THROW(Load(empty), PostLoadError);
    EXPECT_EQ(Records(), kExisting);

    // A file that cannot be read.
    EXPECT_THROW(LoadPostFile(Workspace::StartDir() / "none.CSV", db_, table_, kStandard),
                 PostLoadError);
    EXPECT_THROW(LoadPostFile(Workspace::StartDir(), db_, table_, kStandard), PostLoadError);
    EXPECT_EQ(Records(), kExisting);

    // The storage failing half-way.
    testing::RefuseWrites(Workspace::DataDir() / "PostData.db", "PostData", "INSERT");
    // The failure comes out as StoreError rather than PostLoadError, yet the old records survive,
    // so the replacement is undone as a whole.
    EXPECT_THROW(Load(good), store::StoreError);
    EXPECT_EQ(Records(), kExisting);
}

TEST_F(PostalLoadTest, ProgressCountsLinesAndEndsAtTheTotal) {
    const std::string bytes = GeneratePostalFile(5000, 7);
    std::vector<std::pair<size_t, size_t>> reports;
    Load(bytes, kStandard, [&](size_t done, size_t total) {
        reports.emplace_back(done, total);
        return true;
    });
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), std::make_pair(size_t{5000}, size_t{5000}));
    // Each report counts strictly more lines than the last, and the total is always the file's
    // line count.
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_LT(reports[i - 1].first, reports[i].first);
        EXPECT_EQ(reports[i].second, 5000u);
    }
}

// No stored address may end inside a parenthesis that is still open.
bool EndsOpen(const std::string& utf8) {
    int depth = 0;
    for (size_t at = 0; (at = utf8.find_first_of("（）()", at)) != std::string::npos;) {
        const bool open = utf8.compare(at, 3, "（") == 0 || utf8[at] == '(';
        // A closing parenthesis with nothing open is ignored, so the stray one in 西新宿） leaves the
        // depth at 0.
        depth += open ? 1 : (depth > 0 ? -1 : 0);
        // A full-width parenthesis is three bytes in UTF-8 and an ASCII one is a single byte, so
        // the search resumes after the whole character.
        at += utf8[at] == '(' || utf8[at] == ')' ? 1 : 3;
    }
    return depth > 0;
}

TEST_F(PostalLoadTest, TheTokyoFileLoadsWithItsSplitNameJoined) {
    const PostLoadResult result = LoadPostFile(testing::TokyoFile(), db_, table_, kStandard);
    EXPECT_EQ(result.records, 4164);  // 4,165 lines, one name over two
    EXPECT_EQ(result.joined_lines, 1);
    const Rows rows = Records();
    ASSERT_EQ(rows.size(), 4164u);
    EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"1000000", "東京都千代田区"}));
    int joined = 0, whole_village = 0;
    // Every code has 7 characters. Exactly one address is the joined name, and one is the whole
    // village 東京都利島村.
    for (const auto& [code, address] : rows) {
        EXPECT_EQ(code.size(), 7u) << address;
        EXPECT_FALSE(EndsOpen(address)) << address;
        joined += address ==
                  "東京都渋谷区桜丘町渋谷サクラステージＳＨＩＢＵＹＡサイドＳＨＩＢＵ"
                  "ＹＡタワー（地階・階層不明）";
        whole_village += address == "東京都利島村";
    }
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(whole_village, 1);
}

TEST_F(PostalLoadTest, AGeneratedFileLoadsWithEverySplitNameClosed) {
    const std::string bytes = GeneratePostalFile(20000, 3);
    const PostLoadResult result = Load(bytes);
    EXPECT_GT(result.joined_lines, 50);
    // Each line either starts a record or is joined into one, so the two counts add up to the
    // 20000 lines.
    EXPECT_EQ(result.records + result.joined_lines, 20000);
    for (const auto& [code, address] : Records())
        ASSERT_FALSE(EndsOpen(address)) << code << " " << address;
}

TEST_F(PostalLoadTest, LookupsFindTheFirstRecordByCodeOrAddressPrefix) {
    Load(KenFile({KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
                  KenLine("1020072", "東京都", "千代田区", "飯田橋"),
                  KenLine("1020082", "東京都", "千代田区", "一番町"),
                  KenLine("1500002", "東京都", "渋谷区", "渋谷")}));
    const struct {
        const char* code;
        bool found;
        const char* at;
    } codes[] = {{"102", true, "1020072"}, {"1020082", true, "1020082"},
                 {"15", true, "1500002"},  {"999", false, "1000000"},
                 {"", true, "1000000"},    {"102-0082", false, "1000000"}};
    // Codes match as prefixes. 102 finds 1020072, the first of the two 102 codes, an empty code
    // finds record 1, and 102-0082 finds nothing because of its hyphen.
    for (const auto& c : codes) {
        // Starting from the last record shows where a lookup leaves the table: on the first match,
        // or back on record 1 when nothing matches.
        table_.Last();
        EXPECT_EQ(LocatePostCode(table_, sj(c.code)), c.found) << c.code;
        EXPECT_EQ(Cp932ToUtf8(table_.Text(post::kCode)), c.at) << c.code;
    }
    const struct {
        const char* address;
        bool found;
        const char* at;
    } addresses[] = {{"東京都千代田区", true, "1000000"},
                     {"東京都千代田区一番", true, "1020082"},
                     {"東京都渋谷区渋谷", true, "1500002"},
                     {"東京都千代田区一番町１－２", false, "1000000"}};
    // Addresses match as prefixes too. 東京都千代田区 is all of the first address, and one longer than
    // every stored address, such as one with a house number, finds nothing.
    for (const auto& c : addresses) {
        table_.Last();
        EXPECT_EQ(LocatePostAddress(table_, sj(c.address)), c.found) << c.address;
        EXPECT_EQ(Cp932ToUtf8(table_.Text(post::kCode)), c.at) << c.address;
    }
}

TEST_F(PostalLoadTest, LookupsOnAnEmptyTableFindNothing) {
    EXPECT_FALSE(LocatePostCode(table_, ""));
    EXPECT_FALSE(LocatePostAddress(table_, sj("東京都")));
    EXPECT_EQ(table_.RecordCount(), 0);
}

TEST_F(PostalLoadTest, TheReadButtonAsksForTheFileAndReportsWhatStoppedIt) {
    testing::WriteFileBytes(Workspace::StartDir() / "PostData.INI", "3\r\n7\r\n8\r\n9\r\n");
    const fs::path file = Workspace::StartDir() / "KEN_ALL.CSV";
    testing::WriteFileBytes(file, GeneratePostalFile(4500, 2));

    // Cancelled in the dialog: nothing asked further, nothing changed.
    Existing();
    // Each script gives the answers in order: a path or none for the file dialog, then Ok where a
    // message box is expected.
    testing::ScriptedQuestions dialog_cancelled;
    dialog_cancelled.Then(std::optional<fs::path>());
    EXPECT_FALSE(ReadBtnClick(dialog_cancelled, Workspace::StartDir(), db_, table_));
    ASSERT_EQ(dialog_cancelled.AskedList().size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(dialog_cancelled.AskedList()[0].text), "ＣＳＶファイル");
    EXPECT_EQ(Records(), kExisting);

    // Stopped in the progress window: the table as it was, and a word why.
    testing::ScriptedQuestions stopped;
    // Cancelling after the first progress report stops the load, and the single message says so.
    stopped.Then(std::optional<fs::path>(file)).Then(Answer::Ok).CancelProgressAfter(1);
    EXPECT_FALSE(ReadBtnClick(stopped, Workspace::StartDir(), db_, table_));
    EXPECT_EQ(stopped.Messages(),
              std::vector<std::string>{
                  "郵便番号データの読込を中止しました。郵便番号データは変わっていません。"});
    EXPECT_EQ(Records(), kExisting);

    // A file that is not there: an error box.
    testing::ScriptedQuestions missing;
    missing.Then(std::optional<fs::path>(Workspace::StartDir() / "none.CSV")).Then(Answer::Ok);
    EXPECT_FALSE(ReadBtnClick(missing, Workspace::StartDir(), db_, table_));
    ASSERT_EQ(missing.Messages().size(), 1u);
    EXPECT_NE(missing.Messages()[0].find("none.CSV」を読めません。"), std::string::npos);
    EXPECT_EQ(Records(), kExisting);

    // Without PostData.INI: the postal service's layout.
    fs::remove(Workspace::StartDir() / "PostData.INI");
    testing::ScriptedQuestions standard;
    standard.Then(std::optional<fs::path>(testing::TokyoFile()));
    // Without PostData.INI the standard layout applies, so the Tokyo file loads and an address
    // lookup finds 西大井's code.
    ASSERT_TRUE(ReadBtnClick(standard, Workspace::StartDir(), db_, table_));
    EXPECT_EQ(table_.RecordCount(), 4164);
    EXPECT_TRUE(LocatePostAddress(table_, sj("東京都品川区西大井")));
    EXPECT_EQ(table_.Text(post::kCode), "1400015");

    // A PostData.INI that names no code column: said, the table as it was.
    testing::WriteFileBytes(Workspace::StartDir() / "PostData.INI", "0\r\n7\r\n8\r\n9\r\n");
    testing::ScriptedQuestions no_code;
    no_code.Then(std::optional<fs::path>(file)).Then(Answer::Ok);
    // Column 0 for the code refuses the load before anything changes, so the 4164 Tokyo records
    // remain.
    EXPECT_FALSE(ReadBtnClick(no_code, Workspace::StartDir(), db_, table_));
    ASSERT_EQ(no_code.Messages().size(), 1u);
    EXPECT_NE(no_code.Messages()[0].find("郵便番号の列が指定されていません"), std::string::npos);
    EXPECT_EQ(table_.RecordCount(), 4164);

    // Loaded.
    testing::WriteFileBytes(Workspace::StartDir() / "PostData.INI", "3\r\n7\r\n8\r\n9\r\n");
    testing::ScriptedQuestions chosen;
    chosen.Then(std::optional<fs::path>(file));
    const std::optional<PostLoadResult> result =
        ReadBtnClick(chosen, Workspace::StartDir(), db_, table_);
    ASSERT_TRUE(result);
    // All 4500 generated lines arrive as records or joined lines, with one progress window shown
    // and no message.
    EXPECT_EQ(result->records + result->joined_lines, 4500);
    EXPECT_EQ(table_.RecordCount(), result->records);
    EXPECT_EQ(chosen.ProgressShown(), 1);
    EXPECT_TRUE(chosen.Messages().empty());
}

}  // namespace
}  // namespace ravelto::exchange
