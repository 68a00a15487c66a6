// TSelectDlg, the form chooser of 印刷設定, as the user meets it: the names
// of the forms and 新規追加, a name picked or typed, ｷｬﾝｾﾙ.

#include "ui/print/select_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "core/text/cp932.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

std::vector<std::string> Names() {
    return {sj("請求書"), sj("納品書"), sj("新規追加")};
}

TEST(SelectDlgUi, ShowsTheNamesWithNewFormAsItsText) {
    TSelectDlg dialog;
    dialog.FormShow(Names());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷名"));
    EXPECT_EQ(dialog.Panel1->text(), QStringLiteral("印刷名を指定して下さい。"));
    EXPECT_EQ(dialog.ComboBox1->count(), 3);
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("新規追加"));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.Chosen(), -1);
    // Without the file the list keeps what it showed.
    dialog.FormShow(std::nullopt);
    EXPECT_EQ(dialog.ComboBox1->count(), 3);
}

TEST(SelectDlgUi, APickedNameIsTheChoiceATypedOneIsNone) {
    QtQuestions questions;
    struct Case {
        const char* why;
        int downs;          // Down keys in the list
        const char* typed;  // typed over afterwards
        bool ok;
        std::optional<int> result;
    };
    const Case cases[] = {
        {"left as 新規追加", 0, "", true, -1},
        {"the second picked", 2, "", true, 1},
        {"picked, then typed over", 1, "Mitsumori", true, -1},
        {"ｷｬﾝｾﾙ", 1, "", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTimer::singleShot(0, [&] {
            TSelectDlg* dialog = questions.SelectDlg();
            ASSERT_TRUE(dialog->isVisible());
            dialog->ComboBox1->setFocus();
            for (int i = 0; i < c.downs; ++i)
                QTest::keyClick(dialog->ComboBox1, Qt::Key_Down);
            if (*c.typed != '\0') {
                dialog->ComboBox1->lineEdit()->selectAll();
                QTest::keyClicks(dialog->ComboBox1->lineEdit(), QString::fromUtf8(c.typed));
            }
            QTest::mouseClick(c.ok ? dialog->OKBtn : dialog->CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(questions.ChooseForm({Names()}), c.result);
    }
}

// For scripts/screenshots.sh: the chooser on the screen until closed.
TEST(FormChooserShownTest, TheChooserOnTheScreen) {
    if (!std::getenv("RAVELTO_SHOW_FORM_CHOOSER")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    QtQuestions questions;
    questions.ChooseForm({Names()});
}

}  // namespace
}  // namespace ravelto::ui
