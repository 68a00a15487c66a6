// 会計ソフトへの書き出し through its real dialogs, offscreen: the period
// from the period dialog, the proposed file, the file written and recorded,
// an overlapping period asked about; 勘定科目の設定 and its 元に戻す.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/journal/export_book.h"
#include "core/settings/account_mapping.h"
#include "support/ledger_form_test.h"
#include "support/workspace.h"
#include "ui/journal/account_mapping_dlg.h"
#include "ui/journal/journal_commands.h"
#include "ui/journal/journal_export_dlg.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

class JournalExportUiTest : public testing::LedgerFormTest {
  protected:
    JournalExportUiTest() : LedgerFormTest({2025, 5, 1}) {
        Add(ledger_, {{"売上日", sj("平成３７年０４月０５日")},
                      {"氏名", sj("山田太郎")},
                      {"タイトル", sj("車検")},
                      {"売上", "11000"},
                      {"請求合計", "11000"},
                      {"お預り日", sj("平成３７年０４月０６日")},
                      {"お預り", "11000"},
                      {"お預り種別", sj("持参")}});
    }
    JournalExportContext Context() {
        return {db_,
                Workspace::StartDir(),
                0,
                {sj("平成３７年０５月"), sj("平成３７年０４月")},
                (Workspace::StartDir() / "BACKUP").string() + "/",
                clock_,
                questions_};
    }
    // Clicks OK of the export dialog once it shows, after `check`.
    void OkWhenShown(TJournalExportDlg& dialog, std::function<void()> check = {}) {
        QTimer::singleShot(0, &dialog, [&dialog, check] {
            if (check) check();
            dialog.OKBtn->click();
        });
    }
};

TEST_F(JournalExportUiTest, WritesTheChosenPeriodAndAsksBeforeWritingItAgain) {
    fs::create_directories(Workspace::StartDir() / "BACKUP");
    TJournalExportDlg dialog;
    TAccountMappingDlg mapping;
    // April: item 1 of the newest-first list.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 1})).Then(Answer::Ok);
    const fs::path expected = Workspace::StartDir() / "BACKUP" / "mf_令和０７年０４月.csv";
    OkWhenShown(dialog, [&] {
        dialog.Format->setCurrentIndex(2);
        EXPECT_EQ(dialog.FileName->text().toStdString(), expected.string());
        EXPECT_FALSE(dialog.Period->text().isEmpty());
    });
    JournalExportClick(Context(), dialog, mapping);
    ASSERT_TRUE(fs::exists(expected));
    ASSERT_EQ(questions_.Messages().size(), 1u);
    EXPECT_NE(questions_.Messages()[0].find("2 件の仕訳"), std::string::npos)
        << questions_.Messages()[0];

    // Again: the overlap is asked about, naming the file; No writes nothing
    // and the dialog comes back, where キャンセル ends it.
    fs::remove(expected);
    questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 1})).Then(Answer::No);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.OKBtn->click();
        QTimer::singleShot(0, &dialog, [&] { dialog.CancelBtn->click(); });
    });
    JournalExportClick(Context(), dialog, mapping);
    EXPECT_FALSE(fs::exists(expected));
    ASSERT_EQ(questions_.Messages().size(), 2u);
    EXPECT_NE(questions_.Messages()[1].find("mf_令和０７年０４月.csv"), std::string::npos)
        << questions_.Messages()[1];
    EXPECT_EQ(journal::ExportBook(Workspace::DataDir()).All().size(), 1u);
}

TEST_F(JournalExportUiTest, MappingTableEditsAndGoesBackToTheDefaults) {
    TAccountMappingDlg dialog;
    AccountMapping m;
    m.sales = sj("売上");
    dialog.SetValues(m, {sj("口座振込み"), sj("持参"), sj("カード")});
    ASSERT_EQ(dialog.Grid->rowCount(), 8 + 3);
    EXPECT_EQ(dialog.Grid->item(1, 1)->text(), QStringLiteral("売上"));
    // The card's row: an account of its own.
    dialog.Grid->item(10, 1)->setText(QStringLiteral("未収入金"));
    const AccountMapping edited = dialog.GetValues();
    EXPECT_EQ(edited.AccountOfKind(sj("カード")), sj("未収入金"));
    EXPECT_EQ(edited.sales, sj("売上"));
    // An emptied cell takes its default.
    dialog.Grid->item(0, 1)->setText(QString());
    EXPECT_EQ(dialog.GetValues().receivable, sj("売掛金"));

    dialog.ResetBtn->click();
    const AccountMapping reset = dialog.GetValues();
    const AccountMapping defaults;
    EXPECT_EQ(reset.receivable, defaults.receivable);
    EXPECT_EQ(reset.sales, defaults.sales);
    EXPECT_EQ(reset.adjustment, defaults.adjustment);
    for (const char* kind : {"口座振込み", "持参", "カード"})
        EXPECT_EQ(reset.AccountOfKind(sj(kind)), defaults.AccountOfKind(sj(kind))) << kind;
    EXPECT_EQ(dialog.Grid->rowCount(), 8 + 3);
}

}  // namespace
}  // namespace ravelto::ui
