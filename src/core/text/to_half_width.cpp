/*
 * Narrows full-width digits and Latin letters in CP932 text to ASCII, and copies every other byte
 * or character as it is.
 */
#include "core/text/to_half_width.h"

#include "core/text/cp932.h"

namespace ravelto {

std::string ToHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (!IsLeadByte(lead) || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        ++i;
        // Worked values: ０ is 0x82 0x4F, and the trail minus 0x1F gives '0' (0x30). ａ is 0x82
        // 0x81, and the trail minus 0x20 gives 'a' (0x61).
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x79) {
            out.push_back(static_cast<char>(trail - 0x1F));  // ０–９, Ａ–Ｚ
        } else if (lead == 0x82 && trail >= 0x81 && trail <= 0x9A) {
            out.push_back(static_cast<char>(trail - 0x20));  // ａ–ｚ
        } else {
            out.push_back(static_cast<char>(lead));
            out.push_back(static_cast<char>(trail));
        }
    }
    return out;
}

}  // namespace ravelto
