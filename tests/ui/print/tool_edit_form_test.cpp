// TToolEditForm, the printers' calibration, with its real widgets: what it
// reads, what OK writes and ｷｬﾝｾﾙ keeps, which panels one or several
// printers show, and where its buttons go.

#include "ui/print/tool_edit_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

// The file under the start directory is read as raw bytes, so the \r\n line ends that OK writes
// are compared exactly. A file that does not exist gives an empty string.
std::string FileText(const char* name) {
    std::ifstream in(Workspace::StartDir() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// With a single printer only the first profile's panel shows, and its printer row stays hidden.
// ToolEdit.INI gives that profile's four numbers in file order: numerator 990, denominator 270,
// offset_y -2, offset_x 3.
TEST(ToolEditFormUi, OnePrinterShowsTheFirstProfileAloneReadFromItsFile) {
    std::ofstream(Workspace::StartDir() / "ToolEdit.INI", std::ios::binary)
        << "990\r\n270\r\n-2\r\n3\r\n";
    testing::ScriptedQuestions questions;
    TToolEditForm form(Workspace::StartDir(), {QStringLiteral("Office")}, questions);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("印刷機能修正"));
    EXPECT_EQ(form.Label[1]->text(),
              QStringLiteral("印刷したものが小さい場合は、左側を減少させてください。"));
    EXPECT_TRUE(form.profiles[0].panel->isVisible());
    EXPECT_FALSE(form.profiles[0].printer_row->isVisible());
    EXPECT_FALSE(form.profiles[1].panel->isVisible());
    EXPECT_FALSE(form.profiles[2].panel->isVisible());
    EXPECT_EQ(form.profiles[0].numerator->value(), 990);
    EXPECT_EQ(form.profiles[0].denominator->value(), 270);
    EXPECT_EQ(form.profiles[0].offset_y->value(), -2);
    EXPECT_EQ(form.profiles[0].offset_x->value(), 3);
    EXPECT_EQ(form.profiles[0].char_width->value(), 50);  // no ToolEdit1.INI
    // The second profile is not in the file and shows denominator 267, the same value OK later
    // writes for untouched profiles.
    EXPECT_EQ(form.profiles[1].denominator->value(), 267);
    // A scale of 0 cannot be typed: it would divide by zero.
    form.profiles[0].denominator->setValue(0);
    // The spin box raises the 0 to its minimum, 1.
    EXPECT_EQ(form.profiles[0].denominator->value(), 1);

    // The buttons at a third and two thirds of their band.
    form.resize(600, 300);
    // Worked case: if Panel4 is 600 wide, third is 200, so OK sits at x 163 and ｷｬﾝｾﾙ at x 363.
    const int third = form.Panel4->width() / 3;
    EXPECT_EQ(form.OKBtn->x(), third - 37);
    EXPECT_EQ(form.CancelBtn->x(), third * 2 - 37);
}

// With two printers, every panel and printer row shows. ｷｬﾝｾﾙ hides the form and writes no file,
// yet Values() still returns what was typed, so profile 1 belongs to Counter.
TEST(ToolEditFormUi, OkWritesBothFilesCancelKeepsTheTypedValuesInEffect) {
    testing::ScriptedQuestions questions;
    const QStringList printers = {QStringLiteral("Office"), QStringLiteral("Counter")};
    TToolEditForm form(Workspace::StartDir(), printers, questions);
    form.show();
    EXPECT_TRUE(form.profiles[0].printer_row->isVisible());
    EXPECT_TRUE(form.profiles[2].panel->isVisible());

    form.profiles[1].numerator->setValue(950);
    form.profiles[1].char_width->setValue(60);
    form.profiles[1].printer->setCurrentText(QStringLiteral("Counter"));
    form.profiles[0].printer->setCurrentText(QStringLiteral("Office"));
    form.CancelBtn->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(std::filesystem::exists(Workspace::StartDir() / "ToolEdit.INI"));
    const print::CalibrationProfiles kept = form.Values();
    EXPECT_EQ(kept.profiles[1].scale_numerator, 950);
    EXPECT_EQ(kept.printers[1], "Counter");
    EXPECT_EQ(print::CalibrationProfileFor(kept.printers, "Counter", true), 1);

    // Shown again, OK writes ToolEdit.INI as five lines per profile: numerator, denominator,
    // offset_y, offset_x and printer name. The third profile has no printer, so its name line is
    // empty. ToolEdit1.INI gets one char_width line per profile.
    form.show();
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(FileText("ToolEdit.INI"),
              "1000\r\n267\r\n0\r\n1\r\nOffice\r\n950\r\n267\r\n0\r\n1\r\nCounter\r\n"
              "1000\r\n267\r\n0\r\n1\r\n\r\n");
    EXPECT_EQ(FileText("ToolEdit1.INI"), "50\r\n60\r\n50\r\n");
    const print::CalibrationProfiles read = print::ReadCalibration(Workspace::StartDir());
    EXPECT_EQ(read.profiles[1].char_width, 60);
    EXPECT_EQ(read.printers[0], "Office");
    EXPECT_EQ(questions.Pending(), 0u);
}

// Skipped unless RAVELTO_SHOW_TOOL_EDIT is set; exec() blocks until the window is closed by hand.
TEST(ToolEditFormShownTest, TheWindowOnTheScreen) {
    if (!std::getenv("RAVELTO_SHOW_TOOL_EDIT")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    testing::ScriptedQuestions questions;
    TToolEditForm form(Workspace::StartDir(), {QStringLiteral("Office"), QStringLiteral("Counter")},
                       questions);
    form.exec();
}

}  // namespace
}  // namespace ravelto::ui
