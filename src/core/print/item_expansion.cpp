/*
 * Expands one print item, given as a CP932 text with marks, into the text to print. MenuTextCheck
 * strips the trailing marks and the leading #, ! and ^ marks and looks the remaining text up
 * through ItemChange, then shapes the value by those marks. ItemChange either passes a single item
 * name to ChangeItem or evaluates a +, -, * and / expression of items. ChangeItem resolves a name
 * from the total invoice, the clock, the company lines, direct "@" text or the record's fields
 * through RecordFields, and falls back to the name itself. Marks are always searched for in a Mask
 * of the text, so a trail byte is never read as one.
 */
#include "core/print/item_expansion.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "core/ledger/questions.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::print {

namespace {

constexpr size_t npos = std::string::npos;

// A mark's number beyond this (spaces, decimals, cells) is taken as this: no
// printed line is wider, and a wild number must not build a huge text.
constexpr int64_t kMaxMarkNumber = 255;

// The item names and words, CP932, converted once.
struct Words {
    std::string total_name = sj("合計請求書氏名");
    std::string total_post = sj("合計請求書郵便番号");
    std::string total_post_wide = sj("合計請求書郵便番号全角");
    std::string total_address = sj("合計請求書住所");
    std::string total_address_short = sj("合計請求書住所都道府県無");
    // The order matches the indexes of TotalInvoice::totals that ChangeItem reads by position.
    std::array<std::string, 7> totals = {sj("合計先月残"), sj("合計諸費用"), sj("合計売上"),
                                         sj("合計請求"),   sj("合計入金額"), sj("合計調整額"),
                                         sj("合計残金")};
    // The order matches the indexes of TotalInvoice::tax_totals.
    std::array<std::string, 3> tax_totals = {sj("合計10％対象"), sj("合計消費税10％"),
                                             sj("合計立替金")};
    std::string period = sj("請求期間");
    std::string number = sj("請求書番号");
    std::string issue_date = sj("発行日");
    std::string date_setting = sj("日付設定");
    // The index of each word is the number of days DateWord adds to today.
    std::array<std::string, 5> days = {sj("今日"), sj("明日"), sj("明後日"), sj("明々後日"),
                                       sj("弥明後日")};
    std::string this_month = sj("今月");
    std::string last_month = sj("先月");
    std::string month_end = sj("末日");
    std::string address = sj("住所");
    std::string address_short = sj("住所都道府県無");
    std::string post = sj("郵便番号");
    std::string post_wide = sj("郵便番号全角");
    // ChangeItem drops everything through each of these in turn, then through the first 県.
    std::array<std::string, 4> prefectures = {sj("東京都"), sj("北海道"), sj("大阪府"),
                                              sj("京都府")};
    std::string ken = sj("県");
    std::string heisei = sj("平成");
    std::string showa = sj("昭和");
    std::string wide_blanks = sj("　　");
    std::string year = sj("年");
    std::string months = sj("ヶ月");
    std::string month = sj("月");
    std::string day = sj("日");
    // The forms with a leading full-width blank come first, so that the blank is removed along
    // with the honorific.
    std::array<std::string, 4> honorifics = {sj("　様"), sj("　殿"), sj("様"), sj("殿")};
    std::string after = sj("後");
    std::string ask_head = sj("項目名：");
    std::string ask_of = sj("の");
    std::string ask_tail = sj("は印刷しますか？");
};

// A function-local static, built once on first call; every word is converted a single time.
const Words& W() {
    static const Words w;
    return w;
}

// The text with every double-byte character replaced by two spaces: marks are
// looked for here, so that a trail byte is never taken for one.
std::string Mask(std::string_view text) {
    std::string m(text);
    for (size_t i = 0; i < m.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(m[i]))) {
            m[i] = ' ';
            // The mask keeps the text's length, so a position found in it indexes the text
            // directly; a lead byte in the last position becomes one blank.
            if (i + 1 < m.size()) m[++i] = ' ';
        }
    }
    return m;
}

size_t CharLength(std::string_view text, size_t i) {
    // A lead byte in the last position has no trail byte and counts as one byte.
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The first occurrence of needle in text at or after `from` that begins on a
// character boundary.
size_t FindText(std::string_view text, std::string_view needle, size_t from = 0) {
    // An empty needle matches at `from` itself when that is within the text. The walk steps by
    // characters from the start even when `from` is later, so a match is only reported where a
    // character begins.
    if (needle.empty()) return from <= text.size() ? from : npos;
    for (size_t i = 0; i + needle.size() <= text.size(); i += CharLength(text, i))
        if (i >= from && text.compare(i, needle.size(), needle) == 0) return i;
    return npos;
}

bool Contains(std::string_view text, std::string_view needle) {
    return FindText(text, needle) != npos;
}

bool EndsWithChars(std::string_view text, std::string_view tail) {
    if (tail.size() > text.size()) return false;
    const size_t start = text.size() - tail.size();
    size_t i = 0;
    // Walking the character starts tells whether the tail begins on a boundary; a double-byte last
    // character whose trail byte equals a single-byte tail gives false.
    while (i < start)
        i += CharLength(text, i);
    return i == start && text.substr(start) == tail;
}

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

bool ReplaceFirst(std::string& text, std::string_view what, std::string_view by) {
    const size_t p = FindText(text, what);
    if (p == npos) return false;
    text.replace(p, what.size(), by);
    return true;
}

// Everything up to and including the first `what` is removed.
void DropThrough(std::string& text, std::string_view what) {
    const size_t p = FindText(text, what);
    if (p != npos) text.erase(0, p + what.size());
}

int64_t Clamp(int64_t v, int64_t limit) {
    // The range is symmetric, from -limit to limit.
    return std::clamp(v, -limit, limit);
}

// The bytes from position `from` (1-based), `count` long, without half a
// character at either end.
std::string CopyBytes(const std::string& text, int64_t from, int64_t count) {
    if (count <= 0) return {};
    const int64_t size = static_cast<int64_t>(text.size());
    // A `from` of zero or below acts as 1. `count` is capped at the text size before it is added,
    // so a huge count cannot overflow.
    int64_t begin = std::max<int64_t>(from, 1) - 1;
    if (begin >= size) return {};
    int64_t end = std::min(size, begin + std::min(count, size));
    // Character starts: a cut that falls inside a character leaves it out.
    size_t i = 0;
    // A begin that falls inside a character moves past it. The end then stops before any character
    // that would run past it. For example, with "AB" followed by one double-byte character, from 2
    // and count 2 give begin 1 and end 3, and the result is "B" alone.
    while (static_cast<int64_t>(i) < begin)
        i += CharLength(text, i);
    begin = static_cast<int64_t>(i);
    size_t last = i;
    while (static_cast<int64_t>(i) < end) {
        last = i + CharLength(text, i);
        if (static_cast<int64_t>(last) > end) break;
        i = last;
    }
    end = static_cast<int64_t>(i);
    if (end <= begin) return {};
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

// Thousands separators in the run of digits the value begins with (after
// blanks and a sign).
void GroupThousands(std::string& value) {
    size_t b = 0;
    while (b < value.size() && value[b] == ' ')
        ++b;
    if (b < value.size() && (value[b] == '-' || value[b] == '+')) ++b;
    size_t e = b;
    while (e < value.size() && value[e] >= '0' && value[e] <= '9')
        ++e;
    // Commas go in from the right while more than three digits remain to their left. "  -1234567"
    // becomes "  -1,234,567", and "1234.5" becomes "1,234.5" because digits after the first
    // non-digit are left alone.
    for (size_t p = e; p > b + 3;) {
        p -= 3;
        value.insert(p, 1, ',');
    }
}

Date AddDays(Date d, int days) {
    // The date is moved forward one day at a time, rolling over the month and the year; zero or a
    // negative count returns the date unchanged.
    for (int i = 0; i < days; ++i) {
        if (++d.day > DaysInMonth(d.year, d.month)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
    }
    return d;
}

// `ok` is false when the operation would overflow or divide by zero; the callers then print an
// empty value.
struct Operation {
    bool ok = true;
    int64_t value = 0;
};

Operation Apply(int64_t a, char op, int64_t b) {
    int64_t r = 0;
    switch (op) {
        case '+':
            if (__builtin_add_overflow(a, b, &r)) return {false, 0};
            return {true, r};
        case '-':
            if (__builtin_sub_overflow(a, b, &r)) return {false, 0};
            return {true, r};
        case '*':
            if (__builtin_mul_overflow(a, b, &r)) return {false, 0};
            return {true, r};
        default:  // '/'
            // A zero divisor and the one quotient that overflows both fail; any other division
            // truncates toward zero.
            if (b == 0 || (a == std::numeric_limits<int64_t>::min() && b == -1)) return {false, 0};
            return {true, a / b};
    }
}

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

}  // namespace

// Leading blanks and one sign are skipped; "$", "x", "X" or "0x" selects hexadecimal, so "$1F"
// reads 31. No digits at all gives 0. A value past the int64 maximum stays at that maximum. When
// the digits stop before the end of the text, the sign is dropped: "-12" reads -12, but "-12 "
// reads 12.
int64_t ReadItemNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t value = 0;
    bool digits = false;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        digits = true;
        value = value > (kMax - d) / base ? kMax : value * base + d;
    }
    if (!digits) return 0;
    if (i < text.size()) negative = false;  // stopped short: the sign is not taken
    return negative ? -value : value;
}

// ---- RecordFields -----------------------------------------------------------

RecordFields::RecordFields(const store::TableDef& def, const store::Record* record)
    : record_(record) {
    // With duplicate field names, emplace keeps the first index. The record is held by pointer, so
    // it must outlive this object.
    for (size_t i = 0; i < def.fields.size(); ++i)
        index_.emplace(def.fields[i].name, static_cast<int>(i));
}

const std::string* RecordFields::Field(std::string_view name) const {
    // A missing record or one with no fields finds nothing. The pointer returned points into the
    // record's own text.
    if (!record_ || record_->FieldCount() == 0) return nullptr;
    auto it = index_.find(name);
    if (it == index_.end()) return nullptr;
    return &record_->Text(it->second);
}

// ---- ItemExpansion ----------------------------------------------------------

ItemExpansion::ItemExpansion(ItemSources sources) : sources_(std::move(sources)) {}

// The trailing marks must be written in the order %, $, _, &. Each one is found at its first
// occurrence and the text is cut there, dropping everything after it. For example, "氏名$10%2" gives
// cells 10, because the number read from "10%2" stops at the "%". The %2 is then lost in the cut.
// `n` returns the free room of a right-aligned value when the mode is not Preview, and 0
// otherwise.
void ItemExpansion::MenuTextCheck(std::string& text, int& n, ExpandMode mode) {
    const Words& w = W();
    std::string mask = Mask(text);
    auto cut = [&](size_t at) {
        text.resize(at);
        mask.resize(at);
    };

    // The trailing marks, the last written first.
    int64_t copy_from = 0, copy_count = 0;
    if (size_t amp = mask.find('&'); amp != npos) {
        // An "&" with no comma after it is not a mark and stays in the text. Its two numbers are
        // not clamped; CopyBytes bounds them itself.
        if (size_t comma = mask.find(',', amp + 1); comma != npos) {
            copy_from = ReadItemNumber(std::string_view(text).substr(amp + 1, comma - amp - 1));
            copy_count = ReadItemNumber(std::string_view(text).substr(comma + 1));
            cut(amp);
        }
    }
    // The number after the mark is clamped to ±255, and the text is cut at the mark.
    auto take = [&](char mark) -> int64_t {
        const size_t p = mask.find(mark);
        if (p == npos) return 0;
        const int64_t v = ReadItemNumber(std::string_view(text).substr(p + 1));
        cut(p);
        return Clamp(v, kMaxMarkNumber);
    };
    const int64_t spacing = take('_');
    const int64_t cells = take('$');
    int64_t decimals = take('%');

    // 変換モード / 変換否定モード.
    if (!text.empty() && text[0] == '#') {
        std::string body = text.substr(1);
        const std::string bmask = mask.substr(1);
        bool converted = false;
        // The part after "<": 変換内容, and after the first "/" past it, 否定内容.
        auto branches = [&](size_t lt, std::string& yes, std::string& no) {
            // The branches are split at the first "/" after the "<"; with no "/" the negative
            // branch is empty.
            const size_t slash = bmask.find('/', lt + 1);
            if (slash == npos) {
                yes = body.substr(lt + 1);
                no.clear();
            } else {
                yes = body.substr(lt + 1, slash - lt - 1);
                no = body.substr(slash + 1);
            }
        };
        // A "\0" test takes precedence over an "=0" test, and either one needs a "<" after the
        // two-byte mark.
        const size_t eq0 = bmask.find("=0");
        const size_t ne0 = bmask.find("\\0");
        const size_t num_mark = ne0 != npos ? ne0 : eq0;
        if (num_mark != npos) {
            if (size_t lt = bmask.find('<', num_mark + 2); lt != npos) {
                std::string yes, no, value;
                branches(lt, yes, no);
                int flag = 0;
                ItemChange(body.substr(0, num_mark), value, flag);
                const bool zero = ReadItemNumber(value) == 0;
                // For example, "#売上=0<なし/あり" with 売上 reading 0 gives zero true and no negation, so
                // the text becomes "なし". Written with "\0", the same value gives "あり".
                text = zero != (ne0 != npos) ? yes : no;
                n = 0;
                converted = true;
            }
        }
        if (!converted) {
            // The text test: both sides are expanded as items. An empty wanted value holds only
            // when the value is empty too; otherwise the value must contain it, starting on a
            // character boundary. Without a "<" after the mark, the text keeps its leading "#".
            const size_t eq = bmask.find('=');
            const size_t ne = bmask.find('\\');
            const size_t mark = ne != npos ? ne : eq;
            if (mark != npos) {
                if (size_t lt = bmask.find('<', mark + 1); lt != npos) {
                    std::string yes, no, wanted, value;
                    branches(lt, yes, no);
                    int flag = 0;
                    ItemChange(body.substr(mark + 1, lt - mark - 1), wanted, flag);
                    ItemChange(body.substr(0, mark), value, flag);
                    const bool holds = wanted.empty() ? value.empty() : Contains(value, wanted);
                    text = holds != (ne != npos) ? yes : no;
                    n = 0;
                    converted = true;
                }
            }
        }
    }

    // Honorific, kept aside.
    std::string suffix;
    // The honorific is put back after the value, even after the split that keeps the part after
    // the separator, but not after the part before it.
    for (const std::string& h : w.honorifics) {
        if (EndsWithChars(text, h)) {
            suffix = h;
            text.resize(text.size() - h.size());
            break;
        }
    }

    // 確認モード.
    bool ask = false;
    if (!text.empty() && text[0] == '!') {
        text.erase(0, 1);
        ask = true;
    }

    // 分割モード: ^項目,分割文字,前または後,判定長.
    bool split = false, split_after = false;
    std::string separator;
    int64_t judge = 0;
    // The parts are split at the commas found in the mask. Fewer than three parts, or any of the
    // first three empty, means no split, and the text becomes the first part alone. Any third part
    // other than 後 keeps the part before the separator.
    if (!text.empty() && text[0] == '^') {
        text.erase(0, 1);
        const std::string m = Mask(text);
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            const size_t comma = m.find(',', start);
            parts.push_back(text.substr(start, comma == npos ? npos : comma - start));
            if (comma == npos) break;
            start = comma + 1;
        }
        if (parts.size() >= 3 && !parts[0].empty() && !parts[1].empty() && !parts[2].empty()) {
            split = true;
            separator = parts[1];
            split_after = parts[2] == w.after;
            if (parts.size() >= 4) judge = ReadItemNumber(parts[3]);
        }
        text = parts[0];
    }

    // The value.
    const std::string item = text;
    std::string value;
    if (text.empty()) {
        n = 0;
    } else {
        ItemChange(text, value, n);
    }

    if (split) {
        const size_t p = FindText(value, separator);
        // A split needs the value to be longer in bytes than the 判定長 and to contain the separator.
        // Otherwise "after" prints nothing, while "before" prints the whole value with its
        // honorific. For example, "山田 太郎" split at " " gives "太郎" after and "山田" before.
        if (static_cast<int64_t>(value.size()) > judge && p != npos) {
            if (split_after) {
                value = value.substr(p + separator.size()) + suffix;
            } else {
                value.resize(p);
            }
        } else if (split_after) {
            value.clear();
        } else {
            value += suffix;
        }
    } else {
        value += suffix;
    }

    // 小数点モード.
    if (decimals != 0) {
        // A value of "0" or an empty value prints blank. A positive count pads the decimals with
        // zeros but never shortens them: %2 turns "12" into "12.00" and "1.5" into "1.50". A
        // negative count pads with blanks until the point and the decimals fill that count plus
        // one byte: %-2 turns "12" into "12" followed by three blanks.
        if (value == "0" || value.empty()) {
            value.clear();
        } else {
            const size_t point = value.find('.');
            const int64_t present =
                point == npos ? 0 : static_cast<int64_t>(value.size() - point);  // "." and digits
            if (decimals > 0) {
                if (point == npos) value += '.';
                const int64_t have = point == npos ? 0 : present - 1;
                if (have < decimals) value.append(static_cast<size_t>(decimals - have), '0');
            } else {
                const int64_t want = -decimals + 1;
                if (present < want) value.append(static_cast<size_t>(want - present), ' ');
            }
        }
        decimals = (decimals < 0 ? -decimals : decimals) + 1;
    }

    if (mode == ExpandMode::Print) n = 0;

    // 右揃えモード.
    if (cells != 0) {
        // The thousands separators go in only when the number read is 1000 or more in size. For
        // example, "12345" with $8 becomes "12,345", six bytes, leaving room 2. Preview pads it to
        // "  12,345", while any other mode leaves the value and returns 2 in `n`; a value wider
        // than the cells gives a negative room there.
        if (value == "0" || value.empty()) {
            value.clear();
        } else {
            const int64_t v = ReadItemNumber(value);
            if (v >= 1000 || v <= -1000) GroupThousands(value);
            const int64_t room = cells - static_cast<int64_t>(value.size());
            if (mode == ExpandMode::Preview) {
                if (room > 0) value.insert(0, static_cast<size_t>(room), ' ');
            } else {
                n = static_cast<int>(room);
            }
        }
    }

    // 文字列指定モード.
    if (copy_from != 0 && copy_count != 0) value = CopyBytes(value, copy_from, copy_count);

    if (ask && mode == ExpandMode::Print) {
        Questions* q = sources_.questions;
        // Without a question source the answer counts as no, and the value is cleared. The
        // question is only asked in Print mode.
        const bool yes = q && q->ConfirmYesNo(w.ask_head + item + w.ask_of + value + w.ask_tail);
        if (!yes) value.clear();
    }

    // 間隔モード.
    if (spacing > 0) SpaceSet(value, static_cast<int>(spacing));

    text = std::move(value);
}

void ItemExpansion::ItemChange(const std::string& text, std::string& value, int& flag) {
    flag = 0;
    // A direct "@" text goes to ChangeItem whole, so any operators in it stay literal.
    if (!text.empty() && text[0] == '@') {
        ChangeItem(text, value, flag);
        return;
    }
    const std::string mask = Mask(text);
    std::vector<std::string> operands;
    std::string ops;
    size_t start = 0;
    // Any single-byte +, -, * or / outside a double-byte character makes the text an expression.
    for (size_t i = 0; i < mask.size(); ++i) {
        if (IsOperator(mask[i])) {
            operands.push_back(text.substr(start, i - start));
            ops.push_back(mask[i]);
            start = i + 1;
        }
    }
    if (ops.empty()) {
        ChangeItem(text, value, flag);
        return;
    }
    operands.push_back(text.substr(start));
    for (const std::string& o : operands) {
        // An empty operand, as in a leading sign, a doubled operator or a trailing one, makes the
        // whole text a single item name.
        if (o.empty()) {
            ChangeItem(text, value, flag);
            return;
        }
    }
    std::vector<int64_t> numbers;
    numbers.reserve(operands.size());
    for (const std::string& o : operands) {
        std::string v;
        int f = 0;
        // A literal number works as an operand, because a name that is not found comes back as
        // itself and reads as its digits. A text without digits reads as 0.
        ChangeItem(o, v, f);
        flag |= f;
        numbers.push_back(ReadItemNumber(v));
    }
    // * and / first, left to right; then + and -.
    std::vector<int64_t> terms;
    std::string adds;
    // For example, "売上+諸費用*2" with 売上 1000 and 諸費用 300 gives numbers 1000, 300, 2. The "+" pushes
    // 1000, and the "*" makes the current term 600. The sum is 1600.
    int64_t current = numbers[0];
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i] == '*' || ops[i] == '/') {
            const Operation r = Apply(current, ops[i], numbers[i + 1]);
            if (!r.ok) {
                // Overflow or division by zero prints an empty value.
                value.clear();
                return;
            }
            current = r.value;
        } else {
            terms.push_back(current);
            adds.push_back(ops[i]);
            current = numbers[i + 1];
        }
    }
    terms.push_back(current);
    int64_t result = terms[0];
    for (size_t i = 0; i < adds.size(); ++i) {
        const Operation r = Apply(result, adds[i], terms[i + 1]);
        if (!r.ok) {
            value.clear();
            return;
        }
        result = r.value;
    }
    value = std::to_string(result);
}

bool ItemExpansion::CompanyLine(const std::string& name, std::string& value) const {
    static const std::string registration = sj("自社登録番号");
    // 自社登録番号 is checked before the other company names, whose index picks the same position in
    // Lines. A missing company source returns false, so ChangeItem goes on to its later lookups.
    if (name == registration) {
        if (!sources_.company) return false;
        value = sources_.company->RegistrationNumber;
        return true;
    }
    const auto& names = CompanyInfo::ItemNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == names[i]) {
            if (!sources_.company) return false;
            value = sources_.company->Lines[i];
            return true;
        }
    }
    return false;
}

// 今日 … 弥明後日: today plus 0 … 4 days.
bool ItemExpansion::DateWord(const std::string& name, std::string& value) const {
    const Words& w = W();
    for (size_t k = 0; k < w.days.size(); ++k) {
        if (name != w.days[k]) continue;
        // A missing clock or a date that cannot be written returns false, so the name falls
        // through to the later lookups.
        if (!sources_.clock) return false;
        try {
            value = DateToEraString(AddDays(sources_.clock->Today(), static_cast<int>(k)));
        } catch (const DateError&) {
            return false;
        }
        return true;
    }
    return false;
}

// 今月末日, 先月２５日, …: a day of this month or the month before.
bool ItemExpansion::MonthDay(const std::string& name, std::string& value) const {
    const Words& w = W();
    const bool last = StartsWith(name, w.last_month);
    if (!last && !StartsWith(name, w.this_month)) return false;
    // 今月 and 先月 are both two double-byte characters, so the prefix length of either serves.
    std::string rest = name.substr(w.this_month.size());
    if (rest.size() <= w.day.size() || !EndsWithChars(rest, w.day)) return false;
    if (!sources_.clock) return false;
    int64_t day = 31;
    if (rest != w.month_end) {
        // Kind 1 makes full-width digits single-byte, so "２５日" reads 25; 末日 stands for 31 before
        // the clamp below.
        CharCheck(rest, 1);
        day = ReadItemNumber(rest);
    }
    Date d = sources_.clock->Today();
    // The month before January is December of the year before.
    if (last && --d.month == 0) {
        d.month = 12;
        --d.year;
    }
    // The last day of the month where the day is beyond it (29 February in a
    // leap year).
    d.day = static_cast<int>(std::min<int64_t>(day, DaysInMonth(d.year, d.month)));
    try {
        value = DateToEraString(d);
    } catch (const DateError&) {
        return false;
    }
    return true;
}

void ItemExpansion::ChangeItem(const std::string& name, std::string& value, int& flag) {
    const Words& w = W();
    flag = 0;
    std::string key = name;
    bool found = true;
    const TotalInvoice* ti = sources_.total_invoice;
    // 日付設定 stands for the form's date word. An empty one prints nothing and returns at once, with
    // flag 0 and no date handling.
    if (key == w.date_setting) {
        key = sources_.date_word;
        if (key.empty()) {
            value.clear();
            return;
        }
    }
    if (key == w.total_name) {
        // Without a total invoice these items are not found and print their own names.
        found = ti != nullptr;
        if (ti) value = ti->name;
    } else if (key == w.total_post || key == w.total_post_wide) {
        found = ti != nullptr;
        if (ti) value = ti->post_code;
    } else if (key == w.total_address || key == w.total_address_short) {
        found = ti != nullptr;
        if (ti) value = ti->address;
    } else if (auto t = std::find(w.totals.begin(), w.totals.end(), key); t != w.totals.end()) {
        found = ti != nullptr;
        if (ti) value = std::to_string(ti->totals[static_cast<size_t>(t - w.totals.begin())]);
    } else if (auto x = std::find(w.tax_totals.begin(), w.tax_totals.end(), key);
               x != w.tax_totals.end()) {
        found = ti != nullptr;
        if (ti)
            value = std::to_string(ti->tax_totals[static_cast<size_t>(x - w.tax_totals.begin())]);
    } else if (key == w.period || key == w.number || key == w.issue_date) {
        found = ti != nullptr;
        if (ti)
            value = key == w.period ? ti->period : key == w.number ? ti->number : ti->issue_date;
    } else if (DateWord(key, value) || MonthDay(key, value) || CompanyLine(key, value)) {
        found = true;
    } else if (!key.empty() && key[0] == '@') {
        value = key.substr(1);
    } else {
        const std::string* field = nullptr;
        if (sources_.record) {
            // 住所都道府県無 reads the 住所 field and 郵便番号全角 the 郵便番号 field; the conversions below then
            // shape them.
            const std::string& field_name = key == w.address_short ? w.address
                                            : key == w.post_wide   ? w.post
                                                                   : key;
            field = sources_.record->Field(field_name);
        }
        found = field != nullptr;
        if (field) value = *field;
    }
    // A name found nowhere prints itself; after 日付設定 that is the substituted date word.
    if (!found) value = key;

    // Kind 3 makes the postcode's single-byte digits double-byte.
    if (key == w.post_wide || key == w.total_post_wide) CharCheck(value, 3);
    if (key == w.address_short || key == w.total_address_short) {
        for (const std::string& p : w.prefectures)
            DropThrough(value, p);
        // This drops everything through the first 県 anywhere in what is left. For example, "東京都港区"
        // becomes "港区".
        DropThrough(value, w.ken);
    }
    // Dates print as the window shows them.
    value = ShowEra(value);
    DateDisplay(value, flag);
}

// Without the form's 日付の表示 a date prints as its numbers alone: the era
// name becomes full-width blanks, 年, ヶ月, 月 and 日 each (日付の幅 + 2) blanks,
// and the digits single-byte with the leading zero blank.
void ItemExpansion::DateDisplay(std::string& value, int& flag) const {
    if (sources_.date_words) return;
    const Words& w = W();
    const std::string before = value;
    // The width is clamped to 0 through 10, so each unit word becomes 2 to 12 blanks.
    const std::string pad(static_cast<size_t>(std::clamp(sources_.date_width, 0, 10) + 2), ' ');
    static const std::string reiwa = sj("令和");
    bool replaced = ReplaceFirst(value, w.heisei, w.wide_blanks);
    replaced |= ReplaceFirst(value, reiwa, w.wide_blanks);
    replaced |= ReplaceFirst(value, w.showa, w.wide_blanks);
    replaced |= ReplaceFirst(value, w.year, pad);
    replaced |= ReplaceFirst(value, w.months, pad);
    // ヶ月 is replaced before 月, so its 月 is never replaced on its own. Each word is replaced only
    // at its first occurrence.
    replaced |= ReplaceFirst(value, w.month, pad);
    replaced |= ReplaceFirst(value, w.day, pad);
    if (replaced) flag = 1;
    // The byte search is only a quick test and may hit a trail byte; the comparison after
    // CharCheck decides.
    if (!replaced && before.find('\x82') == npos) return;  // no full-width digit either
    const std::string replaced_text = value;
    CharCheck(value, 0);
    // When CharCheck finds no full-width digit to convert, the original value comes back, words
    // included, though the flag stays 1.
    if (value == replaced_text) value = before;
}

const std::vector<std::string>& ItemVocabulary() {
    // The item names and mark descriptions, converted to CP932 once and kept in the order written.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> v;
        for (const char* s : {"自住所",
                              "自社名",
                              "自社名付",
                              "自電話番号",
                              "自社情報追加１",
                              "自社情報追加２",
                              "自社情報追加３",
                              "合計請求書氏名",
                              "合計請求書郵便番号",
                              "合計請求書郵便番号全角",
                              "合計請求書住所",
                              "合計請求書住所都道府県無",
                              "合計先月残",
                              "合計諸費用",
                              "合計売上",
                              "合計請求",
                              "合計入金額",
                              "合計調整額",
                              "合計残金",
                              "今日",
                              "明日",
                              "明後日",
                              "明々後日",
                              "弥明後日",
                              "先月末日",
                              "先月２５日",
                              "今月末日",
                              "今月２５日",
                              "日付設定",
                              "売上日",
                              "入庫日",
                              "出庫日",
                              "ふりがな",
                              "氏名",
                              "タイトル",
                              "登録番号",
                              "車種",
                              "郵便番号",
                              "郵便番号全角",
                              "住所",
                              "住所都道府県無",
                              "電話番号",
                              "先月立替残",
                              "先月売掛残",
                              "先月残合計",
                              "諸費用",
                              "売上",
                              "請求合計",
                              "お預り日",
                              "お預り",
                              "入金日1",
                              "入金額1",
                              "入金日2",
                              "入金額2",
                              "調整額",
                              "立替残金",
                              "売掛残金",
                              "残金合計",
                              "!    （確認モード）",
                              "#項目=確認内容<変換内容/否定内容 （変換モード）",
                              "#項目\\確認内容<変換内容/否定内容 （変換否定モード）",
                              "_数値 （間隔モード）",
                              "&位置,桁数 （文字列指定モード）",
                              "%桁数（小数点モード）",
                              "$桁数（右揃えモード）",
                              "@文字（ダイレクトモード）",
                              "^項目,分割文字,前または後,判定長（分割モード）",
                              "自社登録番号",
                              "合計10％対象",
                              "合計消費税10％",
                              "合計立替金",
                              "請求期間",
                              "請求書番号",
                              "発行日"})
            v.push_back(sj(s));
        return v;
    }();
    return words;
}

}  // namespace ravelto::print
