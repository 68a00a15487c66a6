// RcPrintName.INI: entries of two lines, the form numbers they carry, and
// the list the designer writes on closing.

#include "core/print/form_name_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/text/cp932.h"

namespace ravelto::testing {
namespace {

using print::FormNameEntry;
using Entries = std::vector<FormNameEntry>;

// A missing file gives no entries. Lines may end in CRLF or LF, and a trailing name with no number
// line becomes an entry with an empty number. Writing always ends each line with CRLF.
TEST(FormNameListTest, ReadsPairsAndAHalfEntryAtTheEnd) {
    const auto dir = std::filesystem::current_path();
    EXPECT_TRUE(print::ReadFormNames(dir).empty());
    {
        std::ofstream out(dir / print::kFormNameFile, std::ios::binary);
        out << sj("請求書") << "\r\n1\r\n" << sj("封筒") << "\n2\r\nlast\r\n";
    }
    EXPECT_EQ(print::ReadFormNames(dir),
              (Entries{{sj("請求書"), "1"}, {sj("封筒"), "2"}, {"last", ""}}));
    print::WriteFormNames(dir, {{sj("請求書"), "1"}, {print::NewFormEntryName(), "2"}});
    std::ifstream in(dir / print::kFormNameFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, sj("請求書") + "\r\n1\r\n" + sj("新規追加") + "\r\n2\r\n");
}

// A number counts only if it is 1 to 50 after trimming spaces.
TEST(FormNameListTest, FormNumbers) {
    for (auto [text, number] :
         std::vector<std::pair<const char*, std::optional<int>>>{{"1", 1},
                                                                 {" 7 ", 7},
                                                                 {"50", 50},
                                                                 {"51", std::nullopt},
                                                                 {"0", std::nullopt},
                                                                 {"", std::nullopt},
                                                                 {"3a", std::nullopt},
                                                                 {"-2", std::nullopt}})
        EXPECT_EQ(print::EntryFormNumber({"x", text}), number) << text;
}

// Only the first entry carrying the number is renamed. A number with no entry gets a new entry
// appended.
TEST(FormNameListTest, UpdateNamesTheFirstEntryOfTheNumberOrAppends) {
    Entries e = {{"b", "2"}, {"a", "1"}, {"again", "2"}};
    print::UpdateFormName(e, 2, "B");
    EXPECT_EQ(e, (Entries{{"B", "2"}, {"a", "1"}, {"again", "2"}}));
    print::UpdateFormName(e, 3, "c");
    EXPECT_EQ(e.back(), (FormNameEntry{"c", "3"}));
}

// Entries numbered 1 to the form count are kept in their order. Missing forms get an entry from
// name_of, and a 新規追加 trailer numbered count + 1 closes the list.
TEST(FormNameListTest, ClosingKeepsTheOrderOfStoredFormsAndEndsWithTheTrailer) {
    const Entries entries = {
        {"c", "3"}, {"old", "7"}, {"a", "1"}, {"bad", ""}, {sj("新規追加"), "4"}};
    auto name_of = [](int n) { return "form" + std::to_string(n); };
    // Forms 1 … 4: the stale entries (7, none, the old trailer 4 … ) go,
    // forms without an entry come after the kept ones.
    EXPECT_EQ(print::ClosingFormNames(entries, 3, name_of),
              (Entries{{"c", "3"}, {"a", "1"}, {"form2", "2"}, {sj("新規追加"), "4"}}));
    // A form created since: its entry (the old trailer's number) is kept.
    EXPECT_EQ(
        print::ClosingFormNames(entries, 4, name_of),
        (Entries{
            {"c", "3"}, {"a", "1"}, {sj("新規追加"), "4"}, {"form2", "2"}, {sj("新規追加"), "5"}}));
    // With no forms the list is the trailer alone, numbered 1.
    EXPECT_EQ(print::ClosingFormNames({}, 0, name_of), (Entries{{sj("新規追加"), "1"}}));
}

}  // namespace
}  // namespace ravelto::testing
