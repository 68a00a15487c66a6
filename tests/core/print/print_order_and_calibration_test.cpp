/*
 * Covers two features of the start directory. PrintOrder loads the form name list, moves entries
 * up or down, and writes the list back with a trailer numbered afresh; PrintSet then builds its
 * menu from that list. The calibration files are read into profiles, with defaults and limits on
 * their values, and written back as CR LF lines. CalibrationProfileFor picks a profile index from
 * the printer chosen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/print/fixed_form_print.h"
#include "core/print/print_calibration.h"
#include "core/print/print_order.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"
#include "support/workspace.h"

namespace ravelto::print {
namespace {

using testing::ReadFileBytes;
using testing::Workspace;

TEST(PrintOrder, MovedEntriesKeepTheirFormsAndTheTrailerIsWrittenAgain) {
    const auto dir = Workspace::StartDir();
    PrintOrder order(dir);
    order.FormShow();  // no file: nothing
    EXPECT_TRUE(order.ListNames().empty());
    // The file's last pair is treated as the trailer whatever its text, so only three names are
    // listed.
    WriteFormNames(dir, {{sj("一"), "1"}, {sj("二"), "2"}, {sj("三"), "3"}, {sj("古い"), "9"}});
    order.FormShow();
    ASSERT_EQ(order.ListNames().size(), 3u);
    // MoveUp and MoveDown return the entry's new index, or -1 when it is already at that end.
    EXPECT_EQ(order.MoveUp(0), -1);    // the first already
    EXPECT_EQ(order.MoveDown(2), -1);  // the last already
    EXPECT_EQ(order.MoveUp(1), 0);
    order.OKBtnClick();
    // Every entry keeps its form number after the move, and the trailer is written again as 新規追加
    // numbered 4.
    EXPECT_EQ(ReadFileBytes(dir / kFormNameFile),
              sj("二\r\n2\r\n一\r\n1\r\n三\r\n3\r\n新規追加\r\n4\r\n"));
    // The first menu entry now prints form 2.
    EXPECT_EQ(Cp932ToUtf8(PrintSet(dir)[0].caption), "二印刷");
    EXPECT_EQ(order.MoveDown(0), 1);
    EXPECT_EQ(Cp932ToUtf8(order.ListNames()[1]), "二");

    // Without the file the previous list stays.
    std::filesystem::remove(dir / kFormNameFile);
    order.FormShow();
    EXPECT_EQ(order.ListNames().size(), 3u);
}

TEST(Calibration, DefaultsFourLinesFifteenLinesAndValuesOutOfRange) {
    const auto dir = Workspace::StartDir();
    CalibrationProfiles c = ReadCalibration(dir);
    EXPECT_EQ(c.profiles[2].scale_numerator, 1000);
    EXPECT_EQ(c.profiles[2].scale_denominator, 267);
    EXPECT_EQ(c.profiles[0].offset_x_mm, 1);
    EXPECT_EQ(c.profiles[1].char_width, 50);

    // Four lines fill profile 0 as numerator, denominator, Y offset and X offset. The denominator
    // 0 becomes 1, and the X offset 20 is held to 10.
    WriteSettingsFile(dir, "ToolEdit.INI", {"990", "0", "-3", "20"});
    c = ReadCalibration(dir);
    EXPECT_EQ(c.profiles[0].scale_numerator, 990);
    EXPECT_EQ(c.profiles[0].scale_denominator, 1);  // never a division by zero
    EXPECT_EQ(c.profiles[0].offset_y_mm, -3);
    EXPECT_EQ(c.profiles[0].offset_x_mm, 10);
    EXPECT_EQ(c.profiles[1].scale_numerator, 1000);  // profiles 2 and 3 as they were

    c.profiles[1] = {900, 250, 2, -1, 45};
    c.printers = {sj("事務所"), sj("工場"), ""};
    WriteCalibration(dir, c);
    // Each profile's four values are followed by its printer name line: fifteen lines in all,
    // ending with profile 2's empty name. Character widths go one per profile in ToolEdit1.INI.
    EXPECT_EQ(ReadFileBytes(dir / "ToolEdit.INI"),
              "990\r\n1\r\n-3\r\n10\r\n" + sj("事務所") + "\r\n900\r\n250\r\n2\r\n-1\r\n" +
                  sj("工場") + "\r\n1000\r\n267\r\n0\r\n1\r\n\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "ToolEdit1.INI"), "50\r\n45\r\n50\r\n");
    const CalibrationProfiles again = ReadCalibration(dir);
    EXPECT_EQ(again.profiles[1].char_width, 45);
    EXPECT_EQ(again.printers[1], sj("工場"));
}

TEST(Calibration, TheProfileOfThePrinterChosen) {
    // When several printer names match, the last one wins. No match, or false as the third
    // argument, gives profile 0.
    EXPECT_EQ(CalibrationProfileFor({"A", "B", "B"}, "B", true), 2);
    EXPECT_EQ(CalibrationProfileFor({"A", "B", "C"}, "B", true), 1);
    EXPECT_EQ(CalibrationProfileFor({"A", "B", "C"}, "X", true), 0);
    EXPECT_EQ(CalibrationProfileFor({"A", "B", "C"}, "C", false), 0);  // one printer
    EXPECT_EQ(CalibrationProfileFor({"", "B", "C"}, "C", true), 0);
}

}  // namespace
}  // namespace ravelto::print
