#include "core/exchange/postal_load.h"

#include <array>
#include <vector>

#include "core/exchange/postal_text.h"
#include "core/settings/settings_file.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace {

// Lines between two progress reports.
constexpr size_t kProgressEvery = 2000;

const std::string& Unlisted() {
    static const std::string s = sj("\"以下に掲載がない場合\"");
    return s;
}
const std::string& WholeArea() {
    static const std::string s = sj("一円");
    return s;
}

// A column as the load stores it: a placeholder area or a whole-area name
// holds nothing, a quoted text loses its first and last character. The last
// column of a line is taken as it stands.
std::string_view Cleaned(std::string_view column, bool last) {
    if (last) return column;
    if (column == Unlisted() || ContainsText(column, WholeArea())) return {};
    if (!column.empty() && column.front() == '"') {
        column.remove_prefix(1);
        if (!column.empty()) column.remove_suffix(1);
    }
    return column;
}

// The parentheses of text still open at its end, by the offset where each
// begins (base added), pushed onto `opened`; a closing one closes the last
// one open there, also one left open by text before. Both the full-width and
// the ASCII forms count (the kana columns use the ASCII ones). A part joined
// from many lines is tracked piece by piece, never scanned again whole.
void TrackParentheses(std::string_view text, size_t base, std::vector<size_t>& opened) {
    static const std::string open = sj("（");
    static const std::string close = sj("）");
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(b)) {
            if (text.compare(i, 2, open) == 0) opened.push_back(base + i);
            if (text.compare(i, 2, close) == 0 && !opened.empty()) opened.pop_back();
            ++i;
        } else if (b == '(') {
            opened.push_back(base + i);
        } else if (b == ')' && !opened.empty()) {
            opened.pop_back();
        }
    }
}

// True for bytes that hold characters beyond ASCII and are UTF-8 from end to
// end: the postal service also publishes its files in UTF-8, and Shift-JIS
// kanji are never UTF-8 for a whole file.
bool IsUtf8Text(std::string_view bytes) {
    bool beyond_ascii = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        beyond_ascii = true;
        const size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                         : b >= 0xE0 && b <= 0xEF ? 3
                         : b >= 0xF0 && b <= 0xF4 ? 4
                                                  : 0;
        if (n == 0 || i + n > bytes.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return beyond_ascii;
}

std::string LineNo(size_t line) {
    return std::to_string(line) + " 行目";
}

class Loader {
  public:
    Loader(std::string_view bytes, store::Table& table, const PostColumns& columns,
           const PostLoadProgress& progress)
        : bytes_(bytes),
          table_(table),
          wanted_{columns.code, columns.address1, columns.address2, columns.address3},
          progress_(progress) {}

    PostLoadResult Run() {
        const size_t total = CountLines(bytes_);
        store::RecordLoader loader(table_);
        PostalLines lines(bytes_);
        std::string_view text;
        size_t number = 0;
        while (lines.Next(text)) {
            ++number;
            if (number % kProgressEvery == 0 && progress_ && !progress_(number, total))
                throw PostLoadCancelled();
            // A blank line (one left at the end by an editor) names nothing.
            if (text.empty()) continue;
            Take(text, number, loader);
        }
        Flush(loader);
        // Columns that give no line a code would store a table that finds nothing.
        if (!any_code_) throw NoCode();
        if (progress_ && !progress_(total, total)) throw PostLoadCancelled();
        return result_;
    }

  private:
    PostLoadError NoCode() const {
        const std::string tail =
            "PostData.INI の 1 行目に郵便番号の列の番号を書いてください（郵便局の"
            "郵便番号ファイルでは 3）。郵便番号データは変わっていません。";
        if (wanted_[0] < 1) return PostLoadError("郵便番号の列が指定されていません。" + tail);
        return PostLoadError("郵便番号の列（" + std::to_string(wanted_[0]) +
                             " 列目）に値のある行がありません。" + tail);
    }

    // The code and the three address parts of one line.
    using Values = std::array<std::string, 4>;

    Values Read(std::string_view text, size_t number) {
        const bool whole = SplitColumns(text, kMaxLoadColumns, split_);
        Values values;
        for (size_t i = 0; i < wanted_.size(); ++i) {
            const int column = wanted_[i];
            if (column < 1 || static_cast<size_t>(column) > split_.size()) continue;
            const size_t at = static_cast<size_t>(column) - 1;
            const std::string_view value = Cleaned(split_[at], whole && at + 1 == split_.size());
            if (!IsValidCp932(value))
                throw PostLoadError(LineNo(number) + "の " + std::to_string(column) +
                                    " 列目に Shift-JIS として読めない文字があります。"
                                    "郵便番号データは変わっていません。");
            values[i] = std::string(value);
        }
        return values;
    }

    bool Open() const {
        if (!pending_) return false;
        for (size_t i = 1; i < 4; ++i)
            if (!opened_[i].empty()) return true;
        return false;
    }

    // True when next carries on the pending record's open address: the same
    // code, and every part that is not open the same as before.
    bool Continues(const Values& next) const {
        if (!Open() || next[0] != pending_values_[0]) return false;
        for (size_t i = 1; i < 4; ++i) {
            if (opened_[i].empty() && next[i] != pending_values_[i]) return false;
        }
        return true;
    }

    void Take(std::string_view text, size_t number, store::RecordLoader& loader) {
        Values values = Read(text, number);
        if (Continues(values)) {
            for (size_t i = 1; i < 4; ++i) {
                if (opened_[i].empty()) continue;
                TrackParentheses(values[i], pending_values_[i].size(), opened_[i]);
                pending_values_[i] += values[i];
            }
            ++result_.joined_lines;
            return;
        }
        Flush(loader);
        pending_values_ = std::move(values);
        for (size_t i = 1; i < 4; ++i) {
            opened_[i].clear();
            TrackParentheses(pending_values_[i], 0, opened_[i]);
        }
        pending_ = true;
    }

    void Flush(store::RecordLoader& loader) {
        if (!pending_) return;
        pending_ = false;
        std::string address;
        for (size_t i = 1; i < 4; ++i) {
            std::string_view part = pending_values_[i];
            // A name whose closing line never came: what precedes the
            // parenthesis is still the place's name.
            if (!opened_[i].empty()) part = part.substr(0, opened_[i].front());
            address += part;
        }
        if (!pending_values_[0].empty()) any_code_ = true;
        std::string refused;
        if (!loader.Add({pending_values_[0], address}, &refused))
            throw PostLoadError("郵便番号データに書き込めません（" + refused +
                                "）。郵便番号データは変わっていません。");
        ++result_.records;
    }

    std::string_view bytes_;
    store::Table& table_;
    std::array<int, 4> wanted_;
    const PostLoadProgress& progress_;
    std::vector<std::string_view> split_;
    Values pending_values_;
    // The parentheses still open in each part of pending_values_.
    std::array<std::vector<size_t>, 4> opened_;
    bool pending_ = false;
    bool any_code_ = false;
    PostLoadResult result_;
};

}  // namespace

PostColumns ReadPostColumns(const std::filesystem::path& start_dir) {
    const SettingsFile ini = SettingsFile::Read(start_dir, "PostData.INI");
    // Without the file, the postal service's own layout.
    if (!ini.Exists()) return kStandardPostColumns;
    const int max = static_cast<int>(kMaxLoadColumns);
    return PostColumns{ini.Int(1, 0, 0, max), ini.Int(2, 0, 0, max), ini.Int(3, 0, 0, max),
                       ini.Int(4, 0, 0, max)};
}

std::string ReadPostFile(const std::filesystem::path& file) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
        throw PostLoadError("ファイル「" + DisplayName(file) +
                            "」を読めません。郵便番号データは変わっていません。");
    return bytes;
}

PostLoadResult LoadPostData(std::string_view bytes, store::Database& db, store::Table& table,
                            const PostColumns& columns, const PostLoadProgress& progress) {
    // An empty file chosen by mistake would empty the table.
    if (bytes.find_first_not_of("\r\n") == std::string_view::npos)
        throw PostLoadError("ファイルに行がありません。郵便番号データは変わっていません。");
    if (IsUtf8Text(bytes))
        throw PostLoadError(
            "このファイルは UTF-8 で書かれています。Shift-JIS "
            "の郵便番号ファイルを指定してください。"
            "郵便番号データは変わっていません。");
    PostLoadResult result;
    {
        store::Transaction tx(db);
        table.DeleteAll();
        result = Loader(bytes, table, columns, progress).Run();
        tx.Commit();
    }
    table.First();
    return result;
}

PostLoadResult LoadPostFile(const std::filesystem::path& file, store::Database& db,
                            store::Table& table, const PostColumns& columns,
                            const PostLoadProgress& progress) {
    return LoadPostData(ReadPostFile(file), db, table, columns, progress);
}

}  // namespace ravelto::exchange
