/*
 * Lays a table question out as padded plain lines, turns UTF-8 into CP932 without ever failing,
 * and shows an exception's message in an error box. ShowError builds on the lossy conversion and
 * keeps the UTF-8 original beside it when something was lost.
 */
#include "core/ledger/questions.h"

#include <algorithm>

#include "core/text/cp932.h"

namespace ravelto {

std::string TableQuestionText(const TableQuestionRequest& request) {
    // Widths are byte counts, one per column, grown to the widest heading or cell; for columns
    // {"A","BBB"} and one row {"CC","D"} they come out {2,3}.
    std::vector<size_t> widths(request.columns.size(), 0);
    auto widen = [&widths](const std::vector<std::string>& cells) {
        // A row with more cells than there are headings adds columns instead of running past the
        // end.
        if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
        for (size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    };
    widen(request.columns);
    for (const auto& row : request.rows)
        widen(row);
    std::string text;
    auto line = [&](const std::vector<std::string>& cells) {
        std::string out;
        for (size_t i = 0; i < cells.size(); ++i) {
            out += cells[i];
            // Every cell but the last is padded to its column's width plus two spaces, so the
            // example reads "A   BBB" and "CC  D".
            if (i + 1 < cells.size()) out += std::string(widths[i] - cells[i].size() + 2, ' ');
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        text += out + "\r";
    };
    if (!request.columns.empty()) line(request.columns);
    for (const auto& row : request.rows)
        line(row);
    // Each line already ends in "\r", so this leaves an empty line between the table and the text.
    if (!request.text.empty()) text += "\r" + request.text;
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

std::string Utf8ToCp932Lossy(std::string_view utf8) {
    try {
        return Utf8ToCp932(utf8);
    } catch (const TextError&) {
    }
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // A lead byte gives the sequence length; a stray continuation byte is taken alone, so each
        // piece that cannot be converted becomes exactly one "?".
        size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + len > utf8.size()) len = utf8.size() - i;
        try {
            out += Utf8ToCp932(utf8.substr(i, len));
        } catch (const TextError&) {
            out += '?';
        }
        i += len;
    }
    return out;
}

void ShowError(Questions& questions, const std::exception& error) {
    MessageRequest request{
        MessageKind::Error, Utf8ToCp932Lossy(error.what()), MessageButtons::Ok, {}, {}};
    // utf8_text is set only when reading the CP932 text back does not give what() again.
    if (Cp932ToUtf8Lenient(request.text) != error.what()) request.utf8_text = error.what();
    questions.Message(request);
}

}  // namespace ravelto
