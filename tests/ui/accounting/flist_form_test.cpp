/*
 * Tests the group-name list form TFListForm against a real record store opened on the current
 * directory, with scripted answers to its questions and in-memory user settings. The tests cover
 * typing into cells through the grid's own editor, OK saving both the record and the column widths
 * to RcItemLen.INI, widths read back from that file, and inserting, cancelling and deleting rows.
 * They also cover text CP932 cannot hold, the window's placement and font, and a widths file that
 * cannot be used. Each test changes the store through groups_ and checks the form, or reopens the
 * store to see what reached disk.
 */
#include "ui/accounting/flist_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/accounting/name_groups.h"
#include "core/settings/settings_file.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/user_settings.h"
#include "support/scripted_questions.h"

namespace ravelto::ui {
namespace {

using accounting::grp::kGroupName;
using accounting::grp::kIncludedName1;

// dir_ is the directory current at construction. The store opens on it, and RcItemLen.INI is read
// from and written to it.
class FListFormTest : public ::testing::Test {
  protected:
    FListFormTest()
        : dir_(std::filesystem::current_path()),
          db_(std::make_unique<store::Database>(store::Database::DirectoryFor(dir_))),
          groups_(&db_->Open(accounting::TotalNameTable())) {}

    void AddGroup(const char* name) {
        // One record is appended with only its group name set, then posted.
        groups_->Append();
        groups_->SetText(kGroupName, sj(name));
        groups_->Post();
    }
    std::unique_ptr<TFListForm> MakeForm() {
        return std::make_unique<TFListForm>(*groups_, questions_, settings_, dir_);
    }
    // Types into a cell through the grid's own editor and commits with Enter.
    static void Type(TFListForm& form, int row, int column, const char* utf8) {
        // edit opens the grid's editor for the cell, and processEvents lets it appear. Exactly one
        // QLineEdit must be in the viewport, and Return commits it the way a user would.
        QModelIndex index = form.Model()->index(row, column);
        form.DBGrid1->setCurrentIndex(index);
        form.DBGrid1->edit(index);
        QApplication::processEvents();
        auto editors = form.DBGrid1->viewport()->findChildren<QLineEdit*>();
        ASSERT_EQ(editors.size(), 1);
        editors[0]->setText(QString::fromUtf8(utf8));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editors[0], &enter);
        QApplication::processEvents();
    }
    std::string Lines() {
        // The file is read as raw bytes, so comparing two reads shows whether anything was written
        // at all.
        std::ifstream in(dir_ / "RcItemLen.INI", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
    std::unique_ptr<store::Database> db_;
    store::Table* groups_;
    testing::ScriptedQuestions questions_;
    platform::MemoryUserSettings settings_;
};

TEST_F(FListFormTest, EditACellAndPressOk) {
    AddGroup("山田太郎");
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("合計請求書の氏名の設定"));
    ASSERT_EQ(form->Model()->columnCount(), 13);
    EXPECT_EQ(form->Model()->headerData(12, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8("合計請求書住所"));
    bool ran = false;
    // A zero-delay timer runs only once an event loop is turning. That puts the typing and the OK
    // click inside N3Click; `ran` proves the timer fired.
    QTimer::singleShot(0, form.get(), [&] {
        ran = true;
        Type(*form, 0, kIncludedName1 + 1, "山田花子");
        form->OKBtn->click();
    });
    N3Click(*form);
    ASSERT_TRUE(ran);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Browse means the typed name was posted, not left pending.
    EXPECT_EQ(groups_->GetState(), store::State::Browse);

    // Every heading shows whole (合計請求書郵便番号 is longer than its code).
    QHeaderView* header = form->DBGrid1->horizontalHeader();
    for (int c = 0; c < 13; ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;

    // Saved: the store read afresh holds the name.
    form.reset();
    // The store is closed and opened again, so the checks read what was saved and not what a live
    // table holds.
    db_.reset();
    db_ = std::make_unique<store::Database>(store::Database::DirectoryFor(dir_));
    store::Table& g = db_->Open(accounting::TotalNameTable());
    ASSERT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(Cp932ToUtf8(g.Text(kIncludedName1 + 1)), "山田花子");
    EXPECT_EQ(Cp932ToUtf8(g.Text(kGroupName)), "山田太郎");

    // OK wrote two lines per column: field number, width in characters.
    SettingsFile ini = SettingsFile::Read(dir_, "RcItemLen.INI");
    // OK writes two lines per column, so 13 columns give 26 lines.
    ASSERT_EQ(ini.LineCount(), 26);
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(ini.Int(2 * c + 1, 0, 0, 99), c + 1);
        if (c == 11) continue;  // the postal code: as wide as its heading, below
        // The defaults are 20 characters, and 40 for column 12, the address.
        EXPECT_EQ(ini.Int(2 * c + 2, 0, 0, 999), c == 12 ? 40 : 20);
    }
    // The postal code's ten characters, widened to show its heading whole.
    EXPECT_GT(ini.Int(2 * 11 + 2, 0, 0, 999), 10);
    // The placement went to the per-user store.
    EXPECT_TRUE(settings_.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("FList Width")));
}

TEST_F(FListFormTest, WidthsFromTheFileAndClosingWithoutOkKeepsIt) {
    // The pairs are field 2 at width 30, field 99 at width 50 and field 13 at width 12. Field 2 is
    // column 1 and field 13 is column 12. No column has field 99, and column 0, not listed, keeps
    // its default of 20.
    WriteSettingsFile(dir_, "RcItemLen.INI", {"2", "30", "99", "50", "13", "12"});
    const std::string before = Lines();
    auto form = MakeForm();
    EXPECT_EQ(form->DBGrid1->columnWidth(1), form->PixelsOf(30));
    EXPECT_EQ(form->DBGrid1->columnWidth(12), form->PixelsOf(12));
    EXPECT_EQ(form->DBGrid1->columnWidth(0), form->PixelsOf(20));
    form->show();
    form->DBGrid1->setColumnWidth(0, form->PixelsOf(33));
    // A width changed on screen but closed with reject leaves the file byte for byte as it was.
    form->reject();
    EXPECT_EQ(Lines(), before);

    // The OK button stays centred.
    form->show();
    form->resize(800, 300);
    QApplication::processEvents();
    // The button is 74 wide, so half the panel minus 37 puts its middle at the panel's middle.
    EXPECT_EQ(form->OKBtn->x(), form->Panel1->width() / 2 - 37);
    form->OKBtnClick();
    SettingsFile ini = SettingsFile::Read(dir_, "RcItemLen.INI");
    EXPECT_EQ(ini.Int(2, 0, 0, 999), 33);
    EXPECT_EQ(ini.Int(4, 0, 0, 999), 30);
}

TEST_F(FListFormTest, TypingIntoAnEmptyTableInsertAndDelete) {
    auto form = MakeForm();
    form->show();
    // An empty table still shows one blank row to type into.
    ASSERT_EQ(form->Model()->rowCount(), 1);  // the blank row
    Type(*form, 0, kGroupName, "佐藤商事");
    EXPECT_TRUE(form->isVisible());  // Enter in a cell commits it; OK is not pressed
    // Typing into the blank row appends a record that stays unposted, in Insert state, until
    // posted.
    EXPECT_EQ(groups_->GetState(), store::State::Insert);
    form->PostBtn->click();
    EXPECT_EQ(groups_->RecordCount(), 1);

    form->InsertBtn->click();
    ASSERT_EQ(form->Model()->rowCount(), 2);
    Type(*form, 1, kGroupName, "鈴木");
    // Moving to another row saves the new group.
    form->DBGrid1->setCurrentIndex(form->Model()->index(0, 0));
    EXPECT_EQ(groups_->GetState(), store::State::Browse);
    EXPECT_EQ(groups_->RecordCount(), 2);
    EXPECT_EQ(form->Model()->data(form->Model()->index(1, 0), Qt::DisplayRole).toString(),
              QString::fromUtf8("鈴木"));

    // An untouched new row goes away again.
    form->InsertBtn->click();
    EXPECT_EQ(form->Model()->rowCount(), 3);
    // Cancel drops a new row nothing was typed into.
    form->CancelBtn->click();
    EXPECT_EQ(form->Model()->rowCount(), 2);
    form->InsertBtn->click();
    // Moving away from an untouched new row drops it as well, so the count and the state stay as
    // they were.
    form->DBGrid1->setCurrentIndex(form->Model()->index(1, 0));
    EXPECT_EQ(form->Model()->rowCount(), 2);
    EXPECT_EQ(groups_->GetState(), store::State::Browse);
    EXPECT_EQ(groups_->RecordCount(), 2);
    // The row indicator ▶ marks row 1 as the current row.
    EXPECT_EQ(form->Model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
              QString::fromUtf8("▶"));

    // Delete asks first.
    questions_.Then(Answer::No).Then(Answer::Yes);
    form->DBGrid1->setCurrentIndex(form->Model()->index(0, 0));
    form->DeleteBtn->click();
    EXPECT_EQ(groups_->RecordCount(), 2);
    form->DeleteBtn->click();
    EXPECT_EQ(groups_->RecordCount(), 1);
    ASSERT_FALSE(questions_.AskedList().empty());
    EXPECT_EQ(Cp932ToUtf8(questions_.AskedList().back().text), "レコードを削除しますか？");
    // Row 0 (佐藤商事) was the one deleted, so the record left is 鈴木.
    EXPECT_EQ(Cp932ToUtf8(groups_->Text(kGroupName)), "鈴木");
    form->reject();
}

TEST_F(FListFormTest, TextShiftJisLacksIsRefusedAndUntouchedTextIsNotWrittenBack) {
    groups_->Append();
    // These bytes are not valid CP932, so the grid shows the replacement character.
    groups_->SetText(kGroupName, "A\xff");  // not Shift-JIS: shows as A\uFFFD
    groups_->SetText(kIncludedName1, sj("山田"));
    groups_->Post();
    auto form = MakeForm();
    form->show();
    // Opened and left unchanged: no message, nothing written.
    Type(*form, 0, kGroupName, "A\xEF\xBF\xBD");
    EXPECT_TRUE(questions_.AskedList().empty());
    EXPECT_EQ(groups_->GetState(), store::State::Browse);
    EXPECT_EQ(groups_->Text(kGroupName), "A\xff");

    // A character Shift-JIS lacks: said so, and the name stays as it was.
    questions_.Then(Answer::Ok);
    // The emoji has no CP932 form, so one message is shown. The field keeps 山田 both in the store
    // and in the cell.
    Type(*form, 0, kIncludedName1, "山田\xF0\x9F\x98\x80");
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_EQ(groups_->GetState(), store::State::Browse);
    EXPECT_EQ(Cp932ToUtf8(groups_->Text(kIncludedName1)), "山田");
    EXPECT_EQ(form->Model()->data(form->Model()->index(0, kIncludedName1), Qt::DisplayRole),
              QString::fromUtf8("山田"));
    form->reject();
}

TEST_F(FListFormTest, PlacementFontAndTheOkButton) {
    // A size stored in the user settings is applied when the form is made.
    settings_.WriteInt(QStringLiteral("Ravelto"), QStringLiteral("FList Width"), 700);
    settings_.WriteInt(QStringLiteral("Ravelto"), QStringLiteral("FList Height"), 400);
    auto form = MakeForm();
    EXPECT_EQ(form->size(), QSize(700, 400));
    EXPECT_EQ(form->font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->OKBtn->width(), 74);
    EXPECT_TRUE(form->OKBtn->isDefault());
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->OKBtn->x(), form->Panel1->width() / 2 - 37);
    form->reject();
    // Closed any way, the placement is kept under its four names.
    for (const char* name : {"FList PosX", "FList PosY", "FList Width", "FList Height"})
        EXPECT_TRUE(settings_.ReadInt(QStringLiteral("Ravelto"), QString::fromLatin1(name)))
            << name;
}

TEST_F(FListFormTest, AWidthsFileThatCannotBeReadOrWrittenIsReportedAndTheWindowStillWorks) {
    // A folder with the file's name cannot be read or written as a file.
    std::filesystem::create_directory(dir_ / "RcItemLen.INI");
    // The first answer is for the message about reading, shown while the form is constructed.
    // Column widths then fall back to their defaults.
    questions_.Then(Answer::Ok);
    auto form = MakeForm();
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_EQ(form->DBGrid1->columnWidth(0), form->PixelsOf(20));
    form->show();
    Type(*form, 0, kGroupName, "佐藤商事");
    // The second answer is for the message about writing on OK. The dialog is accepted and closes
    // all the same.
    questions_.Then(Answer::Ok);
    form->OKBtnClick();
    EXPECT_EQ(questions_.AskedList().size(), 2u);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    // No answers left means both messages were shown and no more were expected.
    EXPECT_EQ(questions_.Pending(), 0u);
}

}  // namespace
}  // namespace ravelto::ui
