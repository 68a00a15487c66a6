// The ledger window's double-clicks on 住所 and 郵便番号: where the postal
// window opens, and what its choice writes into the record.

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>

#include "core/exchange/postal_tables.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"

namespace ravelto::ledgerwin {
namespace {

namespace rcv = ledger::rcv;
using testing::Workspace;

class PostalLookupsTest : public testing::LedgerFormTest {
  protected:
    PostalLookupsTest() : LedgerFormTest({2002, 12, 5}) {
        store::Database post_db(Workspace::DataDir());
        store::Table& post = post_db.Open(exchange::PostDataTable());
        for (const auto& [code, address] : {std::pair{"1000001", "東京都千代田区千代田"},
                                            {"1000005", "東京都千代田区丸の内"},
                                            {"1050011", "東京都港区芝公園"}})
            post.AppendRecord({code, sj(address)});
        Add(totals_, {{"売上日", sj("平成１４年１２月")}});
        Add(ledger_, {{"売上日", sj("平成１４年１２月０１日")},
                      {"氏名", sj("山田")},
                      {"住所", sj("東京都港区芝公園４－２－８")}});
    }
    PostFormRequest Asked(size_t n) const {
        return std::any_cast<PostFormRequest>(questions_.AskedList().at(n).request);
    }
};

// With no postal code in the record, a double-click on 住所 makes two requests: a text prompt at
// index 0, then the postal window at index 1, opened on the record whose code matches the typed
// digits.
TEST_F(PostalLookupsTest, TheAddressOpensAtTheCodeTypedAndTakesCodeAndAddress) {
    ReceiveDataForm& form = Started();
    // No code in the record: asked for, full-width digits made half-width.
    questions_.ThenText(sj("１０００００５"))
        .Then(std::optional<PostFormResult>(PostFormResult{"1000005", sj("東京都千代田区丸の内")}));
    form.PostalDblClick(rcv::kAddress);
    ASSERT_EQ(questions_.AskedList().size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(questions_.AskedList()[0].text), "郵便番号を入力してください。");
    const PostFormRequest request = Asked(1);
    EXPECT_FALSE(request.search_panel);
    EXPECT_EQ(request.table->Text(exchange::post::kCode), "1000005");
    // Choosing an entry writes both 住所 and 郵便番号 and leaves the ledger in Edit. The Post below
    // returns it to Browse, so the next double-click starts from a stored record.
    EXPECT_EQ(ledger_.GetState(), store::State::Edit);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(rcv::kAddress)), "東京都千代田区丸の内");
    EXPECT_EQ(ledger_.Text(rcv::kPostCode), "1000005");
    ledger_.Post();

    // With a code: no question; ｷｬﾝｾﾙ writes nothing.
    questions_.Then(std::optional<PostFormResult>());
    form.PostalDblClick(rcv::kAddress);
    // The count goes from 2 to 3: now that the record holds a code, only the postal window is
    // asked for, with no prompt.
    EXPECT_EQ(questions_.AskedList().size(), 3u);
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
}

// A double-click on 郵便番号 looks the postal table up by the record's address rather than by code.
TEST_F(PostalLookupsTest, TheCodeOpensAtTheAddressOrWithTheSearchPanel) {
    ReceiveDataForm& form = Started();
    // A house number: no entry begins with the whole address.
    questions_.Then(
        std::optional<PostFormResult>(PostFormResult{"1050011", sj("東京都港区芝公園")}));
    // The address ends in "４－２－８", so no entry begins with it. The window opens with its search
    // panel, the whole address as search text, and the table on record 1.
    form.PostalDblClick(rcv::kPostCode);
    PostFormRequest request = Asked(0);
    EXPECT_TRUE(request.search_panel);
    EXPECT_EQ(Cp932ToUtf8(request.search_text), "東京都港区芝公園４－２－８");
    EXPECT_EQ(request.table->RecNo(), 1);
    // Only the code is taken.
    EXPECT_EQ(ledger_.Text(rcv::kPostCode), "1050011");
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(rcv::kAddress)), "東京都港区芝公園４－２－８");
    ledger_.Edit();
    // "東京都港区芝" is a prefix of the third entry's address. The window opens without the search
    // panel, positioned on record 3. The cancelled result then writes nothing.
    ledger_.SetText(rcv::kAddress, sj("東京都港区芝"));
    ledger_.Post();
    questions_.Then(std::optional<PostFormResult>());
    form.PostalDblClick(rcv::kPostCode);
    request = Asked(1);
    EXPECT_FALSE(request.search_panel);
    EXPECT_EQ(request.table->RecNo(), 3);
}

}  // namespace
}  // namespace ravelto::ledgerwin
