// The CP932 conversion both ways, on any bytes: a text that converts once
// converts again to the same characters, the lenient reading never fails and
// agrees with the strict one on valid text, and a text of our own encoding is
// always whole characters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/cp932.h"
#include "fuzz_check.h"

namespace {

// Well-formed UTF-8 without surrogates or overlong forms.
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1, cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2, cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3, cp = b & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    const std::string_view bytes = fuzz::Bytes(data, size);

    // The bytes as CP932.
    const bool valid = IsValidCp932(bytes);
    const std::string lenient = Cp932ToUtf8Lenient(bytes);
    FUZZ_CHECK(IsUtf8(lenient));
    try {
        const std::string utf8 = Cp932ToUtf8(bytes);
        FUZZ_CHECK(valid);
        FUZZ_CHECK(utf8 == lenient);
        FUZZ_CHECK(IsUtf8(utf8));
        FUZZ_CHECK(fuzz::EndsWhole(bytes));
        // Characters with two codes (the NEC and IBM rows) come back as one of
        // them, so the bytes may differ, but never the characters.
        const std::string back = Utf8ToCp932(utf8);
        FUZZ_CHECK(IsValidCp932(back));
        FUZZ_CHECK(Cp932ToUtf8(back) == utf8);
    } catch (const TextError&) {
        FUZZ_CHECK(!valid);
    }

    // The bytes as UTF-8.
    try {
        const std::string cp932 = Utf8ToCp932(bytes);
        FUZZ_CHECK(IsValidCp932(cp932));
        FUZZ_CHECK(fuzz::EndsWhole(cp932));
        FUZZ_CHECK(Utf8ToCp932(Cp932ToUtf8(cp932)) == cp932);
    } catch (const TextError& e) {
        FUZZ_CHECK(*e.what() != '\0');
    }
    return 0;
}
