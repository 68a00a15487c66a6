// The character conversions of item texts (CharCheck) and their letter
// spacing (SpaceSet).

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/print/item_expansion.h"
#include "core/text/cp932.h"

namespace ravelto::print {

namespace {

// Letter spacing given to SpaceSet is clamped to 0 through this many blanks per character.
constexpr int kMaxLetterSpacing = 47;

// The full-width characters kind 1 makes half-width, by their two bytes.
const std::unordered_map<uint16_t, std::string>& HalfWidthTable() {
    // Built once, on first use. Each key is a double-byte character's lead byte shifted left eight
    // bits and OR'd with its trail byte, the same form CharCheck looks up.
    static const std::unordered_map<uint16_t, std::string> table = [] {
        std::unordered_map<uint16_t, std::string> t;
        auto code = [](const std::string& s, size_t i) {
            return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) << 8 |
                                         static_cast<unsigned char>(s[i + 1]));
        };
        // Pairs of a double-byte text and a single-byte one, character by character.
        auto pairs = [&](const char* wide_utf8, const char* narrow_utf8, const std::string& mark) {
            const std::string wide = sj(wide_utf8);
            const std::string narrow = sj(narrow_utf8);
            // Both texts are walked by the same character index, so each wide text must be all
            // double-byte and each narrow text all single-byte; the walk stops at the shorter one.
            for (size_t i = 0; i * 2 + 1 < wide.size() && i < narrow.size(); ++i)
                t[code(wide, i * 2)] = std::string(1, narrow[i]) + mark;
        };
        pairs("！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［￥］＾＿～", "!#$%&()*+,-./:;<=>?@[\\]^_~",
              "");
        pairs("。「」、・ー", "｡｢｣､･ｰ", "");
        pairs("　", " ", "");
        pairs(
            "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリ"
            "ルレロワヲンァィゥェォャュョッ",
            "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｬｭｮｯ", "");
        const std::string voiced = sj("ﾞ");
        const std::string semi_voiced = sj("ﾟ");
        // A voiced or semi-voiced kana becomes its plain half-width kana followed by the separate
        // half-width mark, two bytes in all.
        pairs("ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ", "ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎｳ", voiced);
        pairs("パピプペポ", "ﾊﾋﾌﾍﾎ", semi_voiced);
        return t;
    }();
    return table;
}

}  // namespace

// Kind 0 turns double-byte digits single-byte, kind 1 turns listed double-byte characters
// single-byte, and kind 3 turns single-byte digits double-byte. Any other kind copies the text
// unchanged.
void ItemExpansion::CharCheck(std::string& text, int kind) {
    std::string out;
    out.reserve(text.size() + 8);
    bool in_digits = false;
    for (size_t i = 0; i < text.size();) {
        const auto b1 = static_cast<unsigned char>(text[i]);
        // A lead byte in the last position has no trail byte and is handled, and copied, as a
        // single byte.
        const bool wide = IsLeadByte(b1) && i + 1 < text.size();
        const auto b2 = wide ? static_cast<unsigned char>(text[i + 1]) : 0;
        switch (kind) {
            case 0: {
                const bool digit = wide && b1 == 0x82 && b2 >= 0x4F && b2 <= 0x58;
                if (digit) {
                    // In a run of double-byte digits, only a first digit that is the zero (trail
                    // 0x4F) becomes a blank. Every other digit becomes its trail byte minus 0x1F,
                    // so 0x82 0x4F 0x82 0x52 gives " 3".
                    out.push_back(!in_digits && b2 == 0x4F ? ' ' : static_cast<char>(b2 - 0x1F));
                    in_digits = true;
                    i += 2;
                    continue;
                }
                // Any other character ends the run, so a zero after it is blank again.
                in_digits = false;
                break;
            }
            case 1: {
                if (!wide) break;
                // Trail bytes 0x4F through 0x79 after lead 0x82 map to single bytes by subtracting
                // 31, so 0x4F gives 0x30, '0'. Trail bytes 0x81 through 0x9A map by subtracting
                // 32.
                if (b1 == 0x82 && b2 >= 0x4F && b2 <= 0x79) {
                    out.push_back(static_cast<char>(b2 - 31));
                    i += 2;
                    continue;
                }
                if (b1 == 0x82 && b2 >= 0x81 && b2 <= 0x9A) {
                    out.push_back(static_cast<char>(b2 - 32));
                    i += 2;
                    continue;
                }
                // A character outside both ranges is looked up in the table; a miss copies its two
                // bytes as they are.
                const auto& table = HalfWidthTable();
                if (auto it = table.find(static_cast<uint16_t>(b1 << 8 | b2)); it != table.end()) {
                    out += it->second;
                    i += 2;
                    continue;
                }
                break;
            }
            case 3:
                // This is the inverse of kind 0's mapping: 0x82 followed by the digit plus 31, so
                // '0' (0x30) becomes 0x82 0x4F.
                if (!wide && b1 >= '0' && b1 <= '9') {
                    out.push_back('\x82');
                    out.push_back(static_cast<char>(b1 + 31));
                    ++i;
                    continue;
                }
                break;
            default:
                break;
        }
        // Unconverted characters are copied whole, so a trail byte is never split from its lead.
        out.append(text, i, wide ? 2 : 1);
        i += wide ? 2 : 1;
    }
    text = std::move(out);
}

void ItemExpansion::SpaceSet(std::string& text, int s) {
    // Every character, the last included, gets s blanks after it, so "AB" with s = 2 gives "A  B
    // ". An s of 0 or below leaves the text as it is.
    s = std::clamp(s, 0, kMaxLetterSpacing);
    if (s == 0) return;
    std::string out;
    // Each byte followed by s blanks is the most the output can need, since there are never more
    // characters than bytes.
    out.reserve(text.size() * static_cast<size_t>(s + 1));
    for (size_t i = 0; i < text.size();) {
        const size_t len =
            IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.append(text, i, len);
        out.append(static_cast<size_t>(s), ' ');
        i += len;
    }
    text = std::move(out);
}

}  // namespace ravelto::print
