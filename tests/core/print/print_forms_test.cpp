// The print forms' four tables moving together, the name list kept by the
// designer, the chooser's choice, the limit of 49 forms, and a write refused
// half-way leaving every table and the name list as they were.

#include "core/print/print_forms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/print/form_name_list.h"
#include "core/print/item_font.h"
#include "core/settings/settings_file.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using print::FormNameEntry;
using print::PrintForms;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Db(), Reopen(), Dir() and RefuseWrites come from StoreTest. The name list and the item font
// files live in the current working directory, which Start() returns.
class PrintFormsTest : public StoreTest {
  protected:
    fs::path Start() { return fs::current_path(); }

    // The name list file as written, UTF-8 lines.
    Lines NameFile() {
        Lines out;
        // The name list is stored in CP932. Each line is turned into UTF-8 so expectations can be
        // plain literals. Lines alternate between a name and its form number.
        const SettingsFile file = SettingsFile::Read(Start(), print::kFormNameFile);
        for (const std::string& l : file.Lines())
            out.push_back(Cp932ToUtf8(l));
        return out;
    }
    void WriteNameFile(const Lines& utf8) {
        Lines lines;
        // The reverse of NameFile: UTF-8 literals become Shift-JIS through sj before the file is
        // written.
        for (const std::string& l : utf8)
            lines.push_back(sj(l));
        WriteSettingsFile(Start(), print::kFormNameFile, lines);
    }
    std::vector<int> Counts(PrintForms& f) {
        // Fixed order: definitions, X positions, Y positions, sizes. Every vector compared below
        // lists the four tables in this order.
        return {f.Data().RecordCount(), f.PosX().RecordCount(), f.PosY().RecordCount(),
                f.Size().RecordCount()};
    }
    std::vector<int> RecNos(PrintForms& f) {
        // Equal record numbers show that the position tables follow the definitions table.
        return {f.Data().RecNo(), f.PosX().RecNo(), f.PosY().RecNo(), f.Size().RecNo()};
    }
    void Name(PrintForms& f, const char* name) {
        // Edits and posts only the name field of the current definitions record. The tests below
        // show the post alone updating Names(), without a close.
        f.Data().Edit();
        f.Data().SetText(print::prt::kName, sj(name));
        f.Data().Post();
    }
    // Three named forms and their name list, as a shop has them.
    void ThreeForms(PrintForms& f) {
        // With an empty store this creates three records in every table. Each form is then
        // selected and named form1 to form3.
        f.OpenForm(3);
        for (int n = 1; n <= 3; ++n) {
            f.Select(n);
            Name(f, (std::string("form") + std::to_string(n)).c_str());
        }
        // Closing writes the name list. The expected file holds the three pairs plus the trailer
        // 新規追加 numbered 4, one past the last form.
        f.FormCloseQuery();
    }
};

// The definitions table has 8 header fields followed by 240 item slots, 項目1 to 項目240. Each
// position table has 240 integer fields. The field-name helpers take slots 1 to 240 and throw
// out_of_range outside that range.
TEST_F(PrintFormsTest, TablesAndTheirFields) {
    const auto& data = print::FormDataTable();
    EXPECT_EQ(data.name, "RcPrtData.DB");
    ASSERT_EQ(data.fields.size(), 248u);
    Lines first;
    for (int i = 0; i < 8; ++i)
        first.push_back(Cp932ToUtf8(data.fields[i].name));
    EXPECT_EQ(first, (Lines{"印刷名", "印刷フォーム", "印刷フォームの印刷", "印刷サイズＸ",
                            "印刷サイズＹ", "連続印刷", "日付の表示", "日付の幅"}));
    EXPECT_EQ(Cp932ToUtf8(data.fields[8].name), "項目1");
    EXPECT_EQ(Cp932ToUtf8(data.fields[247].name), "項目240");
    EXPECT_EQ(print::FormPosXTable().name, "RcPrtPosX.DB");
    // The Y table's name is compared exactly, with its lower-case extension.
    EXPECT_EQ(print::FormPosYTable().name, "RcPrtPosY.db");
    EXPECT_EQ(print::FormSizeTable().name, "RcPrtSize.DB");
    EXPECT_EQ(Cp932ToUtf8(print::XField(1)), "Ｘ座標1");
    EXPECT_EQ(Cp932ToUtf8(print::YField(240)), "Ｙ座標240");
    EXPECT_EQ(Cp932ToUtf8(print::SizeField(12)), "サイズ12");
    EXPECT_EQ(Cp932ToUtf8(print::ItemField(12)), "項目12");
    for (const auto* def :
         {&print::FormPosXTable(), &print::FormPosYTable(), &print::FormSizeTable()}) {
        ASSERT_EQ(def->fields.size(), 240u);
        EXPECT_EQ(def->fields[239].type, store::FieldType::Integer);
    }
    EXPECT_THROW(print::ItemField(0), std::out_of_range);
    EXPECT_THROW(print::XField(241), std::out_of_range);
}

TEST_F(PrintFormsTest, ANewFormInAllFourTablesAndTheTablesMoveTogether) {
    PrintForms f(Db());
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(f.Current(), 0);
    // Two forms are appended to every table, and all four tables are left on the last record, 2.
    f.OpenForm(2);
    EXPECT_EQ(Counts(f), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(RecNos(f), (std::vector<int>{2, 2, 2, 2}));
    const print::FormHeader h = f.Header();
    EXPECT_EQ(h.name, "");
    EXPECT_EQ(h.image, "");
    EXPECT_FALSE(h.print_image);
    EXPECT_EQ(h.width_mm, 10);
    EXPECT_EQ(h.height_mm, 10);
    EXPECT_FALSE(h.continuous);
    EXPECT_FALSE(h.date_words);
    // The print-image flag is stored as the text "False"; Header reports it as false.
    EXPECT_EQ(f.Data().Text(print::prt::kPrintImage), "False");

    // Slot 5 of form 1, then every move of the definitions table carries the others.
    f.Select(1);
    f.Data().Edit();
    f.Data().SetText(print::ItemField(5), sj("氏名"));
    f.Data().Post();
    for (auto [t, v] : {std::pair{&f.PosX(), 379}, {&f.PosY(), 100}, {&f.Size(), 12}}) {
        t->Edit();
        // The position tables have one field per slot, so SlotFieldIndex(5) names slot 5's field
        // in each of them.
        t->SetInt(print::SlotFieldIndex(5), v);
        t->Post();
    }
    // Only the definitions table is moved; the other three must follow. Record 2 has no item in
    // slot 5, and Prior brings every table back to 1, where slot 5 holds what was set.
    f.Data().Last();
    EXPECT_EQ(RecNos(f), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(f.Slot(5).item, "");
    f.Data().Prior();
    EXPECT_EQ(RecNos(f), (std::vector<int>{1, 1, 1, 1}));
    const print::FormSlot s = f.Slot(5);
    EXPECT_EQ(Cp932ToUtf8(s.item), "氏名");
    EXPECT_EQ(s.x, 379);
    EXPECT_EQ(s.y, 100);
    EXPECT_EQ(s.size, 12);

    // Read whole without moving anything.
    f.Select(2);
    // Read returns form 1 while all tables stay on record 2. Slots are zero-based, so slots[4] is
    // slot 5.
    const print::PrintForm form = f.Read(1);
    EXPECT_EQ(Cp932ToUtf8(form.slots[4].item), "氏名");
    EXPECT_EQ(form.slots[4].x, 379);
    EXPECT_EQ(form.slots[0].item, "");
    EXPECT_EQ(RecNos(f), (std::vector<int>{2, 2, 2, 2}));
}

TEST_F(PrintFormsTest, ChoosingNewFormAppendsToEveryTableAndClosingWritesTheList) {
    {
        PrintForms f(Db());
        ThreeForms(f);
    }
    EXPECT_EQ(NameFile(), (Lines{"form1", "1", "form2", "2", "form3", "3", "新規追加", "4"}));

    PrintForms f(Db());
    // FormCreate loads the name list (and the item font) from the start directory; OpenChosenForm
    // is given the list read from the file.
    f.FormCreate(Start());
    ScriptedQuestions q;
    // The user leaves the edit text at 新規追加: nothing selected, the trailer.
    ASSERT_TRUE(print::OpenChosenForm(f, print::ReadFormNames(Start()), -1, q));
    EXPECT_EQ(Counts(f), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(RecNos(f), (std::vector<int>{4, 4, 4, 4}));
    Name(f, "請求書");
    // The new name takes number 4 and the trailer is renumbered to 5.
    f.FormCloseQuery();
    EXPECT_EQ(NameFile(),
              (Lines{"form1", "1", "form2", "2", "form3", "3", "請求書", "4", "新規追加", "5"}));
    // The file's bytes: Shift-JIS, CR LF.
    std::ifstream in(Start() / print::kFormNameFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The file is Shift-JIS with lines joined by CR LF.
    EXPECT_EQ(bytes.str().substr(0, 8), "form1\r\n1");
    EXPECT_NE(bytes.str().find(sj("請求書") + "\r\n4\r\n"), std::string::npos);
    // Adding a form under the limit asks no question.
    EXPECT_TRUE(q.AskedList().empty());

    // Choosing an existing entry selects its form and adds nothing.
    ASSERT_TRUE(print::OpenChosenForm(f, print::ReadFormNames(Start()), 1, q));
    EXPECT_EQ(RecNos(f), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(f.Count(), 4);
}

TEST_F(PrintFormsTest, PostsNameTheirEntryWithoutReorderingTheList) {
    {
        PrintForms f(Db());
        ThreeForms(f);
    }
    // Reordered by the user: form 3 first.
    WriteNameFile({"form3", "3", "form1", "1", "form2", "2", "新規追加", "4"});
    PrintForms f(Db());
    f.FormCreate(Start());
    f.Select(2);
    Name(f, "納品書");
    // The rename replaces form 2's entry where it stands, third in the user's order; names are
    // kept in CP932.
    EXPECT_EQ(f.Names()[2], (FormNameEntry{sj("納品書"), "2"}));
    f.FormCloseQuery();
    EXPECT_EQ(NameFile(), (Lines{"form3", "3", "form1", "1", "納品書", "2", "新規追加", "4"}));
}

TEST_F(PrintFormsTest, APostOfAFormWithoutEntryAppendsOne) {
    {
        PrintForms f(Db());
        ThreeForms(f);
    }
    WriteNameFile({"form1", "1", "新規追加", "4"});
    PrintForms f(Db());
    f.FormCreate(Start());
    f.Select(3);
    Name(f, "封筒");
    // Form 3 had no entry; right after the post, its new entry is the last of Names().
    EXPECT_EQ(f.Names().back(), (FormNameEntry{sj("封筒"), "3"}));
    // Closing: form 2, which no entry carries, gets one; the trailer comes last.
    f.FormCloseQuery();
    // On close, form 2, still without an entry, is added after the existing entries, and the
    // trailer follows with number 4.
    EXPECT_EQ(NameFile(), (Lines{"form1", "1", "封筒", "3", "form2", "2", "新規追加", "4"}));
}

TEST_F(PrintFormsTest, WithoutTheNameFile) {
    PrintForms f(Db());
    f.FormCreate(Start());
    // A missing name file gives an empty list and the default item font.
    EXPECT_TRUE(f.Names().empty());
    EXPECT_EQ(f.ItemFont(), print::DefaultItemFont());
    EXPECT_EQ(Cp932ToUtf8(f.ItemFont()), "ＪＳゴシック");
    // The chooser shows nothing; OK opens a new first form.
    ScriptedQuestions q;
    // With no entries the chooser opens form 1. On close, that form is written with an empty name
    // line and the trailer numbered 2.
    ASSERT_TRUE(print::OpenChosenForm(f, {}, -1, q));
    EXPECT_EQ(f.Count(), 1);
    f.FormCloseQuery();
    EXPECT_EQ(NameFile(), (Lines{"", "1", "新規追加", "2"}));
}

TEST_F(PrintFormsTest, TheItemFontForEveryForm) {
    PrintForms f(Db());
    f.FormCreate(Start());
    f.SetItemFont(sj("ＭＳ ゴシック"));
    // SetItemFont writes the font file at once, without waiting for a close; a new PrintForms
    // reads it back on FormCreate.
    EXPECT_EQ(Cp932ToUtf8(print::ReadItemFont(Start())), "ＭＳ ゴシック");
    PrintForms again(Db());
    again.FormCreate(Start());
    EXPECT_EQ(Cp932ToUtf8(again.ItemFont()), "ＭＳ ゴシック");
    // A font file holding one empty line reads as the default font.
    WriteSettingsFile(Start(), print::kItemFontFile, {""});
    EXPECT_EQ(print::ReadItemFont(Start()), print::DefaultItemFont());
}

TEST_F(PrintFormsTest, AFiftiethFormIsRefused) {
    PrintForms f(Db());
    f.FormCreate(Start());
    f.OpenForm(49);
    EXPECT_EQ(Counts(f), (std::vector<int>{49, 49, 49, 49}));
    f.FormCloseQuery();
    // Forty-nine entries plus the trailer numbered 50.
    ASSERT_EQ(f.Names().size(), 50u);
    EXPECT_EQ(f.Names().back(), (FormNameEntry{print::NewFormEntryName(), "50"}));

    ScriptedQuestions q;
    q.Then(Answer::Ok);
    // Choosing the trailer at the limit shows one message, which the scripted Ok answers, and
    // returns false.
    EXPECT_FALSE(print::OpenChosenForm(f, f.Names(), -1, q));
    EXPECT_EQ(q.Messages(), (Lines{"印刷フォームは49件までです。これ以上は追加できません。"}));
    EXPECT_THROW(f.AppendForm(), print::FormLimitError);
    EXPECT_THROW(f.OpenForm(50), print::FormLimitError);
    // The navigator's own insert is refused too.
    EXPECT_THROW(f.Data().Append(), print::FormLimitError);
    EXPECT_EQ(Counts(f), (std::vector<int>{49, 49, 49, 49}));
}

TEST_F(PrintFormsTest, TheNavigatorsInsertKeepsThePositionTablesInStep) {
    PrintForms f(Db());
    f.FormCreate(Start());
    EXPECT_EQ(f.AppendForm(), 1);
    // The definitions table's own Append, not AppendForm, still adds a record to each position
    // table. Posting the name adds the entry for form 2.
    f.Data().Append();
    f.Data().SetText(print::prt::kName, sj("封筒"));
    f.Data().Post();
    EXPECT_EQ(Counts(f), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(RecNos(f), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(f.Names().back(), (FormNameEntry{sj("封筒"), "2"}));
}

TEST_F(PrintFormsTest, TablesOutOfStepAreBroughtLevelOnOpening) {
    {
        // Records go straight into the store, past PrintForms: three definitions and one X record
        // whose first field, slot 1, holds 5. The Y and size tables get none.
        store::Table& data = Db().Open(print::FormDataTable());
        for (int i = 0; i < 3; ++i)
            data.AppendRecord({sj("x"), "", "False", "210", "297"});
        Db().Open(print::FormPosXTable()).AppendRecord({"5"});
    }
    // The constructor brings every table up to three records and keeps the X value that was
    // already stored.
    PrintForms f(Db());
    EXPECT_EQ(Counts(f), (std::vector<int>{3, 3, 3, 3}));
    f.Select(1);
    EXPECT_EQ(f.Slot(1).x, 5);
}

TEST_F(PrintFormsTest, ARefusedWriteLeavesEveryTableAndTheListAsTheyWere) {
    {
        PrintForms f(Db());
        f.FormCreate(Start());
        f.OpenForm(1);
        Name(f, "請求書");
        f.FormCloseQuery();
    }
    Reopen();
    // From here every INSERT into the Y-position table fails, so any new form fails part of the
    // way through the four tables.
    RefuseWrites(Dir() / "RcPrtPosY.db", "RcPrtPosY", "INSERT");
    {
        PrintForms f(Db());
        f.FormCreate(Start());
        const auto names = f.Names();
        // The throw leaves the counts, record numbers and name list as they were before the call.
        // AppendForm is then checked the same way.
        EXPECT_THROW(f.OpenForm(3), store::StoreError);
        EXPECT_EQ(Counts(f), (std::vector<int>{1, 1, 1, 1}));
        EXPECT_EQ(RecNos(f), (std::vector<int>{1, 1, 1, 1}));
        EXPECT_EQ(f.Names(), names);
        EXPECT_THROW(f.AppendForm(), store::StoreError);
        EXPECT_EQ(f.Names(), names);
    }
    Reopen();
    PrintForms f(Db());
    // After a reopen the store still holds the one form named 請求書, so the refused writes left
    // nothing behind.
    EXPECT_EQ(Counts(f), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Cp932ToUtf8(f.Header().name), "請求書");
}

TEST_F(PrintFormsTest, AnEntryWithoutAFormNumberIsNotOpened) {
    PrintForms f(Db());
    ScriptedQuestions q;
    q.Then(Answer::Ok);
    const std::vector<FormNameEntry> entries = {{sj("請求書"), "abc"}, {sj("新規追加"), "2"}};
    // The entry's number "abc" is not a form number. One message names both the name and the
    // number, and no form is opened.
    EXPECT_FALSE(print::OpenChosenForm(f, entries, 0, q));
    EXPECT_EQ(q.Messages(), (Lines{"印刷名「請求書」の番号「abc」が正しくないため、開けません。"}));
    EXPECT_EQ(f.Count(), 0);
    // A selection past the list is the trailer.
    EXPECT_EQ(print::ChosenFormNumber(entries, 5, 0, q), 2);
}

}  // namespace
}  // namespace ravelto::testing
