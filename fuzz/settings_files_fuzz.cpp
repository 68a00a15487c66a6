// The settings files of the start directory, on any bytes. The first byte
// picks the file, the rest is its content: SettingsFile reads it by its rules
// and the structure that owns the file reads it through them. Content never
// makes a reader fail, numbers stay within their ranges, and a file whose
// every line is a settings value is written and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/accounting/name_groups.h"
#include "core/exchange/inspection_lookup.h"
#include "core/exchange/postal_load.h"
#include "core/ledgerwin/ledger_search.h"
#include "core/print/fixed_form_print.h"
#include "core/print/form_name_list.h"
#include "core/print/item_font.h"
#include "core/print/list_print_settings.h"
#include "core/print/print_calibration.h"
#include "core/print/printer_choice.h"
#include "core/settings/company_info.h"
#include "core/settings/registration_number.h"
#include "core/settings/reiwa_option.h"
#include "core/settings/settings_file.h"
#include "core/settings/startup_settings.h"
#include "core/settings/title_colors.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "fuzz_check.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

// Parses the bytes once and checks the result against SplitLines, which stands as the reference
// splitting: the same lines, in the same order, and the same count. The loop below then probes
// every line through each accessor, and the round trip at the end runs only for a file that passed
// those checks.
void CheckSettingsFile(std::string_view bytes) {
    const SettingsFile file = SettingsFile::FromBytes(bytes);
    const std::vector<std::string> split = SplitLines(bytes);
    FUZZ_CHECK(file.Lines() == split);
    FUZZ_CHECK(file.LineCount() == static_cast<int>(split.size()));
    bool all_valid = true;
    // Runs one line past the last so the out-of-range case is probed too. Line LineCount()+1 must
    // read invalid, and its text must be empty even though "fallback" is offered.
    for (int line = 1; line <= file.LineCount() + 1; ++line) {
        const bool valid = file.IsValid(line);
        const std::string text = file.Text(line, "fallback");
        if (line > file.LineCount()) {
            FUZZ_CHECK(!valid && text.empty());
        } else if (valid) {
            FUZZ_CHECK(text == split[static_cast<size_t>(line - 1)]);
            FUZZ_CHECK(text.find_first_of("\r\n") == std::string::npos);
        } else {
            all_valid = false;
        }
        // The default -5 lies outside 1..999, so the result shows which way Int went. It is either
        // the default or a number in range, and an invalid line must give the default.
        const int number = file.Int(line, -5, 1, 999);
        FUZZ_CHECK(number == -5 || (number >= 1 && number <= 999));
        if (!valid) FUZZ_CHECK(number == -5);
        // Bool may give true only for a line whose text is exactly "True".
        if (file.Bool(line, false)) FUZZ_CHECK(text == "True");
    }
    FUZZ_CHECK(file.AllValid() == all_valid);

    // Only a file that exists and whose every line is valid is written to RoundTrip.INI in the
    // scratch directory and read back. Its lines must come back unchanged.
    if (!file.Exists() || !all_valid) return;
    WriteSettingsFile(fuzz::ScratchDir(), "RoundTrip.INI", file.Lines());
    const SettingsFile back = SettingsFile::Read(fuzz::ScratchDir(), "RoundTrip.INI");
    FUZZ_CHECK(back.Exists());
    FUZZ_CHECK(back.Lines() == file.Lines());
}

// Each file and the reader that reads it from the start directory.
struct Reader {
    const char* file;
    // Called with the scratch directory after the file has been written there. Several entries add
    // range checks of their own on what the reader returns.
    void (*read)(const fs::path& dir);
};

// The first input byte, taken modulo the table's size, picks an entry. Some readers appear more
// than once because one structure reads several files: StartupSettings for six files and
// CompanyInfo for two.
const Reader kReaders[] = {
    {kReiwaOptionFile, [](const fs::path& d) { ReadReiwaOption(d); }},
    {"PostData.INI",
     [](const fs::path& d) {
         // Every column read from PostData.INI, whatever the content, must lie within
         // 0..kMaxLoadColumns.
         const exchange::PostColumns c = exchange::ReadPostColumns(d);
         for (int column : {c.code, c.address1, c.address2, c.address3})
             FUZZ_CHECK(column >= 0 && column <= static_cast<int>(exchange::kMaxLoadColumns));
     }},
    {exchange::kCarFormFile,
     [](const fs::path& d) { FUZZ_CHECK(!exchange::SecondLookupOf(d).key.empty()); }},
    {TitleColors::kFileName, [](const fs::path& d) { TitleColors().Read(d); }},
    {CompanyInfo::kFileName, [](const fs::path& d) { CompanyInfo().Read(d); }},
    {kRegistrationNumberFile, [](const fs::path& d) { CompanyInfo().Read(d); }},
    {PaymentKindsIni::kFileName, [](const fs::path& d) { StartupSettings().Read(d); }},
    {ReceiveIni::kFileName, [](const fs::path& d) { StartupSettings().Read(d); }},
    {BackupNameIni::kFileName, [](const fs::path& d) { StartupSettings().Read(d); }},
    {RepairWriteIni::kFileName, [](const fs::path& d) { StartupSettings().Read(d); }},
    {PasswordIni::kFileName, [](const fs::path& d) { StartupSettings().Read(d); }},
    {BackupDirectoryIni::kFileName, [](const fs::path& d) { StartupSettings().Read(d); }},
    {accounting::kItemLenFile,
     [](const fs::path& d) {
         // Each column width read must keep its field number in 1..255 and its width in 1..999.
         for (const accounting::ColumnWidth& w : accounting::ReadColumnWidths(d)) {
             FUZZ_CHECK(w.field_number >= 1 && w.field_number <= 255);
             FUZZ_CHECK(w.width >= 1 && w.width <= 999);
         }
     }},
    {"RcFind.INI",
     [](const fs::path& d) {
         // The find settings never come back without fields, and the chosen field is the first of
         // them.
         const ledgerwin::FindSettings s = ledgerwin::CreateFindDialog(d);
         FUZZ_CHECK(!s.fields.empty() && s.field == s.fields.front());
     }},
    {"RcFType.INI", [](const fs::path& d) { ledgerwin::CreateFindDialog(d); }},
    {"ToolEdit.INI",
     [](const fs::path& d) {
         // Both scale terms must be at least 1. BackgroundExtent is then run on every profile for
         // a 210 by 297 extent, and for 297 by 420 in ToolEdit1.INI, so any failure in it shows up
         // under fuzzing.
         for (const print::Calibration& c : print::ReadCalibration(d).profiles) {
             FUZZ_CHECK(c.scale_numerator >= 1 && c.scale_denominator >= 1);
             print::BackgroundExtent(c, 210, 297);
         }
     }},
    {"ToolEdit1.INI",
     [](const fs::path& d) {
         for (const print::Calibration& c : print::ReadCalibration(d).profiles)
             print::BackgroundExtent(c, 297, 420);
     }},
    {print::kFormNameFile, [](const fs::path& d) { print::ReadFormNames(d); }},
    {print::ListPrintSettings::kFileName,
     [](const fs::path& d) { print::ListPrintSettings().Read(d); }},
    {print::ListPrintSettings::kDateFileName,
     [](const fs::path& d) { print::ListPrintSettings().Read(d); }},
    {print::kItemFontFile, [](const fs::path& d) { print::ReadItemFont(d); }},
    {"DateSelect.INI",
     [](const fs::path& d) {
         // The date choices are never empty, whatever DateSelect.INI holds.
         const print::DateChoices choices = print::ReadDateChoices(d);
         FUZZ_CHECK(!choices.words.empty());
     }},
    {print::PrinterChoice::kFileName, [](const fs::path& d) { print::PrinterChoice::Read(d); }},
};

}  // namespace

// An empty input carries no selector byte and is skipped. The rest of the bytes go first to the
// generic SettingsFile checks and then to the picked reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
    CheckSettingsFile(bytes);

    // For example, a first byte of 0 picks the first entry, the 令和 option file, and a byte equal
    // to the table's size picks it again.
    const Reader& reader = kReaders[data[0] % std::size(kReaders)];
    const fs::path file = fuzz::ScratchDir() / reader.file;
    // The content is written under the picked file's name, read, and removed, so later inputs
    // start from a directory without it.
    fuzz::WriteFile(file, bytes);
    reader.read(fuzz::ScratchDir());
    fs::remove(file);
    return 0;
}
