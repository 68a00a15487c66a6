#pragma once

// The printer calibration of fixed-form printing (印刷機能修正): for up to three
// printers a scale m/q from layout units to printer pixels, offsets in mm and
// the character width that moves right-aligned amounts. Kept in ToolEdit.INI
// (m, q, oy, ox, printer name for each profile: 15 lines; a file of 4 lines
// holds profile 1 only) and ToolEdit1.INI (c of each profile: 3 lines).

#include <array>
#include <filesystem>
#include <string>

namespace ravelto::print {

struct Calibration {
    int scale_numerator = 1000;   // m, プリンタ尺度 (1 … 1000)
    int scale_denominator = 267;  // q (1 … 1000)
    int offset_y_mm = 0;          // oy, 印字位置縦 (-10 … 10)
    int offset_x_mm = 1;          // ox, 横 (-10 … 10)
    int char_width = 50;          // c, 印字幅 in tenths (0 … 1000)
};

struct CalibrationProfiles {
    std::array<Calibration, 3> profiles;
    std::array<std::string, 3> printers;  // CP932; empty: none chosen
};

// Missing files give the defaults. Numbers are read as the item expressions
// read them and kept within their ranges: a scale of 0 would divide by zero.
CalibrationProfiles ReadCalibration(const std::filesystem::path& dir);
// Both files whole. Throws SettingsFileError (the old files are kept).
void WriteCalibration(const std::filesystem::path& dir, const CalibrationProfiles& calibration);

// The profile for the printer chosen: with several printers set up and a
// first profile naming a printer, the third, then the second profile whose
// printer name is the chosen one; otherwise the first.
int CalibrationProfileFor(const std::array<std::string, 3>& profile_printers,
                          const std::string& chosen_printer, bool several_printers);

}  // namespace ravelto::print
