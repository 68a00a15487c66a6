#pragma once

// Reading a printed PDF back with poppler's tools: its text as laid out, its
// page count, and a page rendered to pixels.

#include <QImage>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ravelto::testing {

inline std::string Quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The standard output of a shell command.
inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// pdftotext -layout of the whole file, or of one page (1-based).
inline std::string PdfText(const std::filesystem::path& pdf, int page = 0) {
    const std::string pages =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return Output("pdftotext -layout -enc UTF-8" + pages + " " + Quoted(pdf) + " - 2>/dev/null");
}

// The page count pdfinfo reports; -1 when it cannot read the file.
inline int PdfPages(const std::filesystem::path& pdf) {
    const std::string info = Output("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    const size_t at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 6));
}

// An edge of the word `word` on page `page` (points from the left edge), as
// pdftotext -bbox finds it: `edge` "xMin" (where it begins) or "xMax" (where
// it ends); -1 when it is not there.
inline double WordEdge(const std::filesystem::path& pdf, int page, const std::string& word,
                       const std::string& edge) {
    const std::string boxes = Output("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                     std::to_string(page) + " " + Quoted(pdf) + " - 2>/dev/null");
    const size_t at = boxes.find(">" + word + "</word>");
    if (at == std::string::npos) return -1;
    const size_t value = boxes.rfind(edge + "=\"", at);
    return value == std::string::npos ? -1 : std::stod(boxes.substr(value + edge.size() + 2));
}
inline double WordLeft(const std::filesystem::path& pdf, int page, const std::string& word) {
    return WordEdge(pdf, page, word, "xMin");
}
inline double WordRight(const std::filesystem::path& pdf, int page, const std::string& word) {
    return WordEdge(pdf, page, word, "xMax");
}

// Page `page` rendered by pdftoppm at `dpi`.
inline QImage PdfPageImage(const std::filesystem::path& pdf, int page, int dpi) {
    const std::filesystem::path png = pdf.parent_path() / ("page-" + std::to_string(page));
    Output("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
           " -l " + std::to_string(page) + " " + Quoted(pdf) + " " + Quoted(png));
    return QImage(QString::fromStdString(png.string() + ".png"));
}

}  // namespace ravelto::testing
