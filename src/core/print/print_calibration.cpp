/*
 * Loads and saves up to three printer calibration profiles, and picks the profile for a printer.
 * Each profile takes five lines of ToolEdit.INI and one line of ToolEdit1.INI, and every number
 * read is forced into its range.
 */
#include "core/print/print_calibration.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/print/item_expansion.h"
#include "core/settings/settings_file.h"

namespace ravelto::print {

namespace {

constexpr const char* kToolEdit = "ToolEdit.INI";
constexpr const char* kToolEdit1 = "ToolEdit1.INI";

// The value is clamped in 64 bits before narrowing, so a huge number gives the bound rather than a
// wrapped int.
int Number(const SettingsFile& file, int line, int low, int high) {
    const int64_t v = ReadItemNumber(file.Text(line));
    return static_cast<int>(std::clamp<int64_t>(v, low, high));
}

}  // namespace

CalibrationProfiles ReadCalibration(const std::filesystem::path& dir) {
    CalibrationProfiles c;
    const SettingsFile tool = SettingsFile::Read(dir, kToolEdit);
    if (tool.Exists()) {
        for (int p = 0; p < 3; ++p) {
            const int first = p * 5 + 1;
            // A file that ends after a profile's numbers leaves the rest as they are.
            if (tool.LineCount() < first + 3) break;
            Calibration& k = c.profiles[static_cast<size_t>(p)];
            k.scale_numerator = Number(tool, first, 1, 1000);
            k.scale_denominator = Number(tool, first + 1, 1, 1000);
            k.offset_y_mm = Number(tool, first + 2, -10, 10);
            k.offset_x_mm = Number(tool, first + 3, -10, 10);
            c.printers[static_cast<size_t>(p)] = tool.Text(first + 4);
        }
    }
    const SettingsFile widths = SettingsFile::Read(dir, kToolEdit1);
    if (widths.Exists())
        for (int p = 0; p < 3 && p < widths.LineCount(); ++p)
            c.profiles[static_cast<size_t>(p)].char_width = Number(widths, p + 1, 0, 1000);
    return c;
}

void WriteCalibration(const std::filesystem::path& dir, const CalibrationProfiles& c) {
    std::vector<std::string> tool;
    std::vector<std::string> widths;
    // All three profiles are always written, so the files hold 15 lines and 3 lines.
    for (size_t p = 0; p < 3; ++p) {
        const Calibration& k = c.profiles[p];
        for (int v : {k.scale_numerator, k.scale_denominator, k.offset_y_mm, k.offset_x_mm})
            tool.push_back(std::to_string(v));
        tool.push_back(c.printers[p]);
        widths.push_back(std::to_string(k.char_width));
    }
    WriteSettingsFile(dir, kToolEdit, tool);
    WriteSettingsFile(dir, kToolEdit1, widths);
}

int CalibrationProfileFor(const std::array<std::string, 3>& profile_printers,
                          const std::string& chosen_printer, bool several_printers) {
    if (!several_printers || profile_printers[0].empty()) return 0;
    // The third profile is tried before the second, so it wins when both name the chosen printer.
    if (chosen_printer == profile_printers[2]) return 2;
    if (chosen_printer == profile_printers[1]) return 1;
    return 0;
}

}  // namespace ravelto::print
