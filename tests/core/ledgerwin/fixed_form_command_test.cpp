// 定型印刷 from the ledger window: which form prints for which records, what
// is asked on the way, and what stops the print.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/fixed_form_print.h"
#include "core/print/form_name_list.h"
#include "core/print/form_tables.h"
#include "core/print/print_forms.h"
#include "support/ledger_form_test.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;

class FixedFormCommandTest : public testing::LedgerFormTest {
  protected:
    // The day matches the 平成１４年１２月０５日 that every Job is dated with; forms_ is built on the
    // fixture's database.
    FixedFormCommandTest() : LedgerFormTest({2002, 12, 5}), forms_(db_) {}

    // Form `number` with its items (UTF-8) in slots 1, 2, … and the name
    // list naming it `name` at menu entry `number`.
    void Form(int number, const char* name, const std::vector<const char*>& items,
              bool continuous) {
        // Writes the form's name, continuous flag and items into the stored form. It then rewrites
        // the whole name list from every stored form, so the entries of earlier calls are kept.
        forms_.OpenForm(number);
        store::Table& data = forms_.Data();
        data.Edit();
        data.SetText(print::prt::kName, sj(name));
        data.SetText(print::prt::kContinuous, continuous ? "True" : "False");
        for (size_t i = 0; i < items.size(); ++i)
            data.SetText(print::ItemFieldIndex(static_cast<int>(i) + 1), sj(items[i]));
        data.Post();
        std::vector<print::FormNameEntry> names;
        for (int n = 1; n <= forms_.Count(); ++n)
            names.push_back({forms_.Read(n).header.name, std::to_string(n)});
        // The list always ends with the new-form entry, numbered one past the stored forms.
        names.push_back({print::NewFormEntryName(), std::to_string(forms_.Count() + 1)});
        print::WriteFormNames(Workspace::StartDir(), names);
    }

    void Job(const char* name, int sales, int balance) {
        // Sales fill both 売上 and 請求合計; the balance is given on its own, so a job can owe less than
        // it billed.
        Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")},
                      {"氏名", sj(name)},
                      {"売上", std::to_string(sales)},
                      {"請求合計", std::to_string(sales)},
                      {"残金合計", std::to_string(balance)}});
    }

    std::optional<print::FixedFormPrintout> Print(int k, bool setup = true) {
        // The callback runs where print setup is asked: it counts each call in setups_ and returns
        // setup, so false acts as a cancelled dialog.
        return Started().CallPrint(k, forms_, [&] {
            ++setups_;
            return setup;
        });
    }

    // The texts of a page's items, in UTF-8.
    static std::vector<std::string> Texts(const std::vector<print::PlacedItem>& items) {
        // Placed item texts are CP932; converting them keeps the checks in UTF-8.
        std::vector<std::string> texts;
        for (const print::PlacedItem& item : items)
            texts.push_back(Cp932ToUtf8(item.text));
        return texts;
    }

    print::PrintForms forms_;
    int setups_ = 0;
};

TEST_F(FixedFormCommandTest, RefusedOnThePersonalTabAndNothingAfterACancelledPrintDialog) {
    Job("山田", 1000, 1000);
    Form(1, "請求書", {"氏名"}, false);
    // On the personal tab the print is refused with a message before setup is ever asked.
    Started().SelectTab(0);  // 個人モード
    questions_.Then(Answer::Ok);
    EXPECT_FALSE(Print(1));
    ASSERT_EQ(questions_.Messages(),
              (std::vector<std::string>{"個人モードでは、印刷できません！"}));
    EXPECT_EQ(setups_, 0);

    Started().SelectTab(1);
    // A cancelled setup prints nothing yet leaves form 1 current.
    EXPECT_FALSE(Print(1, false));
    EXPECT_EQ(setups_, 1);
    EXPECT_EQ(forms_.Current(), 1);  // the form stays selected
}

TEST_F(FixedFormCommandTest, ASingleFormPrintsTheRecordShownWithTheFormOfItsMenuEntry) {
    Job("山田", 1000, 1000);
    Job("佐藤", 2000, 2000);
    Form(1, "納品書", {"売上"}, false);
    Form(2, "請求書", {"氏名", "残金合計"}, false);
    Started().SelectTab(1);
    // Record 2 is 佐藤's job; menu entry 2 must pick form 2, whose two items print on one page.
    ledger_.SetRecNo(2);
    const auto printout = Print(2);
    ASSERT_TRUE(printout);
    EXPECT_EQ(Cp932ToUtf8(printout->header.name), "請求書");
    ASSERT_EQ(printout->pages.size(), 1u);
    const auto texts = Texts(printout->pages[0]);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("佐藤"), std::string::npos);
    EXPECT_EQ(forms_.Current(), 2);

    // The trailer carries no stored form; past the list there is no entry.
    questions_.Then(Answer::Ok);
    EXPECT_FALSE(Print(3));
    EXPECT_FALSE(Print(4));
    EXPECT_EQ(questions_.Messages().size(), 1u);
}

TEST_F(FixedFormCommandTest, ContinuousTotalInvoicesGiveEachCustomerOnePageAndAskTheDateEachTime) {
    // 山田's balances of 900 and 2000 add up to the 2900 on the first page; 佐藤 has one job of 500.
    Job("山田", 1000, 900);
    Job("佐藤", 500, 500);
    Job("山田", 2000, 2000);
    Form(1, "合計請求書", {"合計請求書氏名", "合計残金", "日付設定"}, true);
    Started().SelectTab(1);
    questions_.Then(2).Then(0);  // 明日 for the first page, なし for the second
    const auto printout = Print(1);
    ASSERT_TRUE(printout);
    ASSERT_EQ(printout->pages.size(), 2u);
    const auto first = Texts(printout->pages[0]);
    const auto second = Texts(printout->pages[1]);
    EXPECT_NE(first[0].find("山田"), std::string::npos);
    EXPECT_NE(first[1].find("2900"), std::string::npos);
    EXPECT_EQ(first.size(), 3u);  // a date word printed
    EXPECT_NE(second[0].find("佐藤"), std::string::npos);
    EXPECT_NE(second[1].find("500"), std::string::npos);
    EXPECT_EQ(second.size(), 2u);  // なし prints nothing

    // Asked once per page, the dialog opened on the entry chosen last.
    std::vector<int> shown;
    for (const auto& asked : questions_.AskedList())
        if (asked.kind == "date-choice")
            shown.push_back(std::any_cast<DateChoiceRequest>(asked.request).selected);
    // The first dialog opens on entry 0 and the second on 2, the choice made for the page before.
    EXPECT_EQ(shown, (std::vector<int>{0, 2}));
    EXPECT_EQ(Started().LastInvoice().totals[6], 500);
}

TEST_F(FixedFormCommandTest, AMenuEntryWhoseFormIsGoneIsSaidAndPrintsNothing) {
    Job("山田", 1000, 1000);
    Form(1, "請求書", {"氏名"}, false);
    // Menu entry 2 now names 見積書 as form 7, which was never stored.
    print::WriteFormNames(
        Workspace::StartDir(),
        {{sj("請求書"), "1"}, {sj("見積書"), "7"}, {print::NewFormEntryName(), "8"}});
    Started().SelectTab(1);
    questions_.Then(Answer::Ok);
    // The print stops with one message naming the form, before setup is asked.
    EXPECT_FALSE(Print(2));
    ASSERT_EQ(questions_.Messages().size(), 1u);
    EXPECT_NE(questions_.Messages()[0].find("見積書"), std::string::npos);
    EXPECT_EQ(setups_, 0);
}

}  // namespace
}  // namespace ravelto::ledgerwin
