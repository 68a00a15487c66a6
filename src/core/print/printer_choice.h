#pragma once

// RcPrinter.INI: where the last print went, so that the print dialog offers
// it again — the printer or a PDF file, and the paper. A file of its own:
// the list print's RcPrint.INI keeps its lines as they are. Text is CP932.

#include <filesystem>
#include <string>

namespace ravelto::print {

struct PrinterChoice {
    static constexpr const char* kFileName = "RcPrinter.INI";

    bool pdf = false;      // "PDFに保存" rather than a printer
    std::string printer;   // the printer's name; empty: the system's default
    std::string pdf_file;  // the last PDF file written
    std::string paper;     // the paper's name as the print system keys it ("A4")
    bool landscape = false;

    // Missing file or lines: the values above. Throws SettingsFileError for
    // a file that exists but cannot be read.
    static PrinterChoice Read(const std::filesystem::path& dir);
    // Throws SettingsFileError.
    void Write(const std::filesystem::path& dir) const;

    bool operator==(const PrinterChoice&) const = default;
};

}  // namespace ravelto::print
