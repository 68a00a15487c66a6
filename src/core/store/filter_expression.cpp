/*
 * Parses the few filter expressions the program writes, from CP932 text into a FilterNode tree,
 * with a hand-written recursive descent. ParseAll checks for a leading joiner, Sequence chains
 * terms from left to right, and Term reads either a nested group or a comparison through
 * FieldName, an operator and Value. All of them share one byte index into the text. Any mismatch
 * throws StoreError naming the expression and the 1-based byte where reading stopped. QuoteValue
 * writes a value in the form Value reads back, and CollectFields walks a finished tree.
 */
#include "core/store/filter_expression.h"

#include <limits>

#include "core/text/cp932.h"

namespace ravelto::store {

namespace {

// Groups within groups: far more than any filter the program builds, few
// enough that parsing and the SQL made of the tree stay within their stacks.
constexpr int kMaxGroupDepth = 100;

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    FilterNode ParseAll() {
        if (s_.empty()) return FilterNode{};
        // A clause joined to the empty filter (which passes everything), as
        // 残金のみ makes of a view not yet narrowed: the clause alone.
        bool joined = false;
        // Text that does not open with '(' must open with an and joiner, as in "and (残金合計 <> 0)".
        // Passing joined=true to Sequence counts as an and already seen, so a later "or" is
        // refused.
        if (s_.front() != '(') {
            Joiner j = NextJoiner();
            if (j != Joiner::And && j != Joiner::AndTight) {
                // Rewinds to the start so the error points at byte 1.
                i_ = 0;
                Fail();
            }
            joined = true;
        }
        FilterNode node = Sequence(joined);
        // Bytes left over after the last term, such as a stray blank, are refused.
        if (i_ != s_.size()) Fail();
        return node;
    }

  private:
    [[noreturn]] void Fail() const {
        throw StoreError("フィルタ式「" + Cp932ToUtf8Lenient(s_) + "」を解釈できません（" +
                         std::to_string(i_ + 1) + "バイト目）。");
    }

    // substr stops at the end of the text, so a word longer than the bytes left never matches and
    // nothing past the end is read.
    bool Take(std::string_view word) {
        if (s_.substr(i_, word.size()) == word) {
            i_ += word.size();
            return true;
        }
        return false;
    }

    void Expect(std::string_view word) {
        if (!Take(word)) Fail();
    }

    enum class Joiner { None, And, AndTight, Or };

    // After a closing parenthesis: which joiner follows, if any. The joiner
    // must be followed by an opening parenthesis.
    Joiner NextJoiner() {
        size_t save = i_;
        Joiner j = Joiner::None;
        // " and  " must be tried before " and ", which is its prefix. Otherwise its second blank
        // would be left in front of '(' and the check below would fail.
        if (Take(" and  ") || Take(" and "))
            j = Joiner::And;
        else if (Take("and "))
            j = Joiner::AndTight;
        else if (Take("or  "))
            j = Joiner::Or;
        // Every joiner must be followed at once by '('. On failure the error points at where the
        // joiner began.
        if (j != Joiner::None && (i_ >= s_.size() || s_[i_] != '(')) {
            i_ = save;
            Fail();
        }
        return j;
    }

    // Folds terms from left to right, and a run of the same joiner adds children to one node. For
    // example "(A)or  (B)or  (C)and (D)" gives And[Or[A,B,C],D]. Only the tight "and " may follow
    // an or.
    FilterNode Sequence(bool seen_and = false) {
        FilterNode acc = Term();
        bool seen_or = false;
        for (;;) {
            size_t at = i_;
            Joiner j = NextJoiner();
            if (j == Joiner::None) break;
            // An or after any kind of and is refused, and so is a spaced " and " after an or; the
            // error points at the joiner.
            if (j == Joiner::Or && seen_and) {
                i_ = at;
                Fail();
            }
            if (j == Joiner::And && seen_or) {
                i_ = at;
                Fail();
            }
            FilterNode rhs = Term();
            FilterNode::Kind kind = j == Joiner::Or ? FilterNode::Kind::Or : FilterNode::Kind::And;
            if (j == Joiner::Or)
                seen_or = true;
            else
                seen_and = true;
            // Extends a node of the same kind instead of nesting it, so a chain of N names joined
            // by or becomes one Or node with N children.
            if (acc.kind == kind) {
                acc.children.push_back(std::move(rhs));
            } else {
                FilterNode n;
                n.kind = kind;
                n.children.push_back(std::move(acc));
                n.children.push_back(std::move(rhs));
                acc = std::move(n);
            }
        }
        return acc;
    }

    FilterNode Term() {
        Expect("(");
        // A second '(' starts a group. Only groups count toward the depth limit, and the depth
        // drops again once the group's ')' is read.
        if (i_ < s_.size() && s_[i_] == '(') {
            if (++depth_ > kMaxGroupDepth)
                throw StoreError("フィルタ式の括弧の入れ子が深すぎます（" +
                                 std::to_string(kMaxGroupDepth) + "段まで、" +
                                 std::to_string(i_ + 1) + "バイト目）。");
            FilterNode inner = Sequence();
            Expect(")");
            --depth_;
            return inner;
        }
        FilterNode n;
        n.kind = FilterNode::Kind::Compare;
        // The layout is fixed: field, exactly one blank, operator, exactly one blank, value, ')'.
        // "(F='v')" is refused.
        n.field = FieldName();
        Expect(" ");
        if (Take("<>"))
            n.op = FilterOp::Ne;
        else if (Take(">="))
            n.op = FilterOp::Ge;
        else if (Take("<="))
            n.op = FilterOp::Le;
        else if (Take("="))
            n.op = FilterOp::Eq;
        else
            Fail();
        Expect(" ");
        Value(n);
        Expect(")");
        return n;
    }

    // Steps over a two-byte CP932 character whole, so its second byte is never taken for a
    // delimiter. A lead byte as the last byte fails. The name ends at a blank, a control byte, a
    // parenthesis, a quote or a comparison sign.
    std::string FieldName() {
        size_t start = i_;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (IsLeadByte(c)) {
                if (i_ + 1 >= s_.size()) Fail();
                i_ += 2;
                continue;
            }
            if (c <= ' ' || c == '(' || c == ')' || c == '\'' || c == '=' || c == '<' || c == '>')
                break;
            ++i_;
        }
        if (i_ == start) Fail();
        return std::string(s_.substr(start, i_ - start));
    }

    void Value(FilterNode& n) {
        if (Take("'")) {
            std::string v;
            for (;;) {
                if (i_ >= s_.size()) Fail();
                // A quote byte never occurs inside a double-byte character
                // (second bytes start at 0x40), so the text is walked bytewise.
                char c = s_[i_++];
                // Two quotes in a row stand for one quote in the value; a single quote ends it.
                if (c == '\'') {
                    if (i_ < s_.size() && s_[i_] == '\'') {
                        v.push_back('\'');
                        ++i_;
                        continue;
                    }
                    break;
                }
                v.push_back(c);
            }
            // The star marks a prefix only with = and <>. For example (F = '山*') gives text 山 with
            // prefix set, but (F >= '山*') keeps the star as part of the text.
            if ((n.op == FilterOp::Eq || n.op == FilterOp::Ne) && !v.empty() && v.back() == '*') {
                v.pop_back();
                n.prefix = true;
            }
            n.text = std::move(v);
            return;
        }
        // Otherwise the value is an optional '-' and at least one decimal digit. The check keeps
        // value × 10 + 9 within int64 before each digit is added, so negating the result cannot
        // overflow.
        bool negative = Take("-");
        size_t start = i_;
        int64_t value = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) Fail();
            value = value * 10 + (s_[i_] - '0');
            ++i_;
        }
        if (i_ == start) Fail();
        n.is_number = true;
        n.number = negative ? -value : value;
    }

    // The whole expression; the parser only reads it, so the caller's text must outlive the parse.
    std::string_view s_;
    // Byte offset of the next unread byte, and 0-based in the error messages' byte count.
    size_t i_ = 0;
    // Groups open at the moment, checked against kMaxGroupDepth.
    int depth_ = 0;
};

}  // namespace

FilterNode ParseFilter(std::string_view expression) {
    return Parser(expression).ParseAll();
}

// The inverse of Value's quoted branch: "a'b" becomes "'a''b'".
std::string QuoteValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

// Goes depth first in the order the text was written. A name that appears twice is listed twice.
void CollectFields(const FilterNode& node, std::vector<std::string>& out) {
    if (node.kind == FilterNode::Kind::Compare) out.push_back(node.field);
    for (const auto& c : node.children)
        CollectFields(c, out);
}

}  // namespace ravelto::store
