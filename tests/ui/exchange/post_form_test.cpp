// TPostForm as the user meets it: the grid on the located record, the search
// panel, the buttons' places, and データ読込 of the real Tokyo file.

#include "ui/exchange/post_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/exchange/postal_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class PostFormTest : public ::testing::Test {
  protected:
    // Three postal records, each a seven-digit code and an address. The codes are plain ASCII and
    // are passed without sj.
    PostFormTest() : db_(Workspace::DataDir()), post_(db_.Open(exchange::PostDataTable())) {
        for (const auto& [code, address] : {std::pair{"1000001", "東京都千代田区千代田"},
                                            {"1000005", "東京都千代田区丸の内"},
                                            {"1050011", "東京都港区芝公園"}})
            post_.AppendRecord({code, sj(address)});
    }
    // `panel` shows the search panel, and `text` is the address it starts with.
    PostFormRequest Request(bool panel = false, const char* text = "") {
        return {&db_, &post_, Workspace::StartDir(), panel, sj(text)};
    }
    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    store::Database db_;
    store::Table& post_;
    testing::ScriptedQuestions questions_;
};

TEST_F(PostFormTest, OpensOnTheCurrentRecordAndTheSearchPanelFindsByAddress) {
    TPostForm form(questions_, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("郵便番号変換"));
    EXPECT_EQ(form.ReadBtn->text(), QStringLiteral("データ読込"));
    EXPECT_EQ(form.ReadBtn->toolTip(), QStringLiteral("運輸省のデータ読込"));
    // The current record is set before Show. The grid opens on row 1 (zero-based), which is record
    // 2, 丸の内.
    post_.SetRecNo(2);
    form.Show(Request());
    form.show();
    EXPECT_FALSE(form.TopPanel->isVisible());
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(Cp932ToUtf8(form.Selection().address), "東京都千代田区丸の内");

    form.Show(Request(true, "東京都港区芝公園４－２－８"));
    EXPECT_TRUE(form.TopPanel->isVisible());
    EXPECT_EQ(form.AddrEdit->text(), QStringLiteral("東京都港区芝公園４－２－８"));
    // Shortened, then searched.
    form.AddrEdit->setText(QStringLiteral("東京都港区"));
    QTest::mouseClick(form.SarchButton, Qt::LeftButton);
    EXPECT_EQ(form.Selection().code, "1050011");
    EXPECT_EQ(post_.RecNo(), 3);
    form.AddrEdit->setText(QStringLiteral("大阪府"));  // none: the first record
    QTest::mouseClick(form.SarchButton, Qt::LeftButton);
    EXPECT_EQ(form.Selection().code, "1000001");

    // A row clicked is the choice.
    const QRect row = form.DBGrid1->visualRect(form.DBGrid1->model()->index(1, 1));
    QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(form.Selection().code, "1000005");

    // The buttons at a quarter, a half and three quarters, less 37 pixels.
    form.resize(600, 400);
    // The zero-length wait lets the resize and layout take effect before the positions are read.
    QTest::qWait(0);
    // Each button's x is a multiple of a quarter of the bottom panel's width, minus 37. For a
    // panel 600 wide the quarter is 150, so OK, Cancel and Read would sit at 113, 263 and 413.
    const int quarter = form.BottomPanel->width() / 4;
    EXPECT_EQ(form.OKBtn->x(), quarter - 37);
    EXPECT_EQ(form.CancelBtn->x(), quarter * 2 - 37);
    EXPECT_EQ(form.ReadBtn->x(), quarter * 3 - 37);
}

TEST_F(PostFormTest, DataLoadReadsTheTokyoFileIntoTheGrid) {
    // The settings file is written before the read so that the form finds it.
    std::ofstream(Workspace::StartDir() / "PostData.INI") << "3\r\n7\r\n8\r\n9\r\n";
    const std::filesystem::path file =
        std::filesystem::path(RAVELTO_TEST_DATA_DIR) / "postal" / "13TOKYO.CSV";
    TPostForm form(questions_, nullptr);
    form.Show(Request());
    form.show();
    // The scripted answer is the file chosen when データ読込 asks for one.
    questions_.Then(std::optional<std::filesystem::path>(file));
    QTest::mouseClick(form.ReadBtn, Qt::LeftButton);
    // After the read the grid has 4164 rows, matches the table's count, and sits on its first row.
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 4164);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(form.Selection().code.size(), 7u);
    EXPECT_EQ(post_.RecordCount(), 4164);
}

// For scripts/screenshots.sh: the window after データ読込 of the Tokyo file,
// its search panel holding an address with a house number, until closed.
TEST_F(PostFormTest, ShownForTheScreenshots) {
    // The test is skipped unless the environment variable is set, because exec waits for the
    // window to be closed.
    if (!std::getenv("RAVELTO_SHOW_POST_FORM")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    std::ofstream(Workspace::StartDir() / "PostData.INI") << "3\r\n7\r\n8\r\n9\r\n";
    TPostForm form(questions_, nullptr);
    form.Show(Request());
    questions_.Then(std::optional<std::filesystem::path>(
        std::filesystem::path(RAVELTO_TEST_DATA_DIR) / "postal" / "13TOKYO.CSV"));
    // The button handlers are called directly, without mouse clicks, since the window is not shown
    // before exec.
    form.ReadBtnClick();
    form.Show(Request(true, "東京都港区芝公園４－２－８"));
    form.AddrEdit->setText(QStringLiteral("東京都港区芝公園"));
    form.SarchButtonClick();
    form.resize(560, 460);
    form.exec();
}

}  // namespace
}  // namespace ravelto::ui
