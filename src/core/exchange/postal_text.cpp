/*
 * CP932 text helpers for the postal code file: character-start maps, character-aligned search, CSV
 * column splitting and a line walk over a whole file held in memory. PostalLines and CountLines
 * agree on the number of lines, so a count can size storage before the walk.
 */
#include "core/exchange/postal_text.h"

#include <algorithm>
#include <fstream>

#include "core/text/cp932.h"

namespace ravelto::exchange {

std::vector<bool> CharStarts(std::string_view text) {
    std::vector<bool> starts(text.size(), false);
    // A lead byte takes the next byte with it, and that byte stays false. For a lead byte, its
    // trail byte and 'A', the result is true, false, true.
    for (size_t i = 0; i < text.size(); ++i) {
        starts[i] = true;
        if (IsLeadByte(static_cast<unsigned char>(text[i]))) ++i;
    }
    return starts;
}

bool ContainsText(std::string_view text, const std::vector<bool>& starts, std::string_view needle) {
    if (needle.empty()) return false;
    // Every occurrence is tried, because an early one may sit on a trail byte while a later one
    // starts a character.
    for (size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + 1)) {
        if (starts[at]) return true;
    }
    return false;
}

bool ContainsText(std::string_view text, std::string_view needle) {
    if (needle.empty()) return false;
    const size_t at = text.find(needle);
    if (at == std::string_view::npos) return false;
    // Text without a double-byte character needs no walk.
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return IsLeadByte(static_cast<unsigned char>(c)); }))
        return true;
    return ContainsText(text, CharStarts(text), needle);
}

std::string_view Unquoted(std::string_view column) {
    if (!column.empty() && column.front() == '"') column.remove_prefix(1);
    if (!column.empty() && column.back() == '"') column.remove_suffix(1);
    return column;
}

bool SplitColumns(std::string_view line, size_t max_columns, std::vector<std::string_view>& out) {
    out.clear();
    // For "a,b,c" with max_columns 2, out is "a", "b" and the result is false; "a,b" gives both
    // columns and true.
    while (out.size() < max_columns) {
        const size_t comma = line.find(',');
        out.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return true;
        line.remove_prefix(comma + 1);
    }
    return false;
}

bool PostalLines::Next(std::string_view& line) {
    if (pos_ >= bytes_.size()) return false;
    size_t end = bytes_.find('\n', pos_);
    const size_t next = end == std::string_view::npos ? bytes_.size() : end + 1;
    if (end == std::string_view::npos) end = bytes_.size();
    size_t stop = end;
    // Every trailing CR is dropped, so "ab\r\n" gives "ab"; an empty line gives an empty view.
    while (stop > pos_ && bytes_[stop - 1] == '\r')
        --stop;
    line = bytes_.substr(pos_, stop - pos_);
    pos_ = next;
    return true;
}

size_t CountLines(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const size_t breaks = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // A last line without LF counts too: "a\nb" is 2 lines and "a\n" is 1, matching Next.
    return bytes.back() == '\n' ? breaks : breaks + 1;
}

}  // namespace ravelto::exchange

namespace ravelto::exchange {

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), size);
    // A file that shrank meanwhile gives what it still holds.
    bytes.resize(static_cast<size_t>(in.gcount()));
    // Reaching end of file during the short read sets eof, not bad, so a file that shrank still
    // succeeds.
    return !in.bad();
}

}  // namespace ravelto::exchange
