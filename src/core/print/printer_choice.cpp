#include "core/print/printer_choice.h"

#include "core/settings/settings_file.h"

namespace ravelto::print {

// Lines: "PDF" or "Printer", the printer, the PDF file, the paper, then
// "True" for landscape.

PrinterChoice PrinterChoice::Read(const std::filesystem::path& dir) {
    const SettingsFile file = SettingsFile::Read(dir, kFileName);
    PrinterChoice choice;
    if (!file.Exists()) return choice;
    choice.pdf = file.Text(1) == "PDF";
    choice.printer = file.Text(2);
    choice.pdf_file = file.Text(3);
    choice.paper = file.Text(4);
    choice.landscape = file.Bool(5, false);
    return choice;
}

void PrinterChoice::Write(const std::filesystem::path& dir) const {
    WriteSettingsFile(dir, kFileName,
                      {pdf ? "PDF" : "Printer", printer, pdf_file, paper, BoolText(landscape)});
}

}  // namespace ravelto::print
