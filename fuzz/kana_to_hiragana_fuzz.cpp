// The reading of a name turned into hiragana, on any bytes: valid text stays
// valid, no half-width kana is left at a character start, and text without
// kana or hyphens passes unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/cp932.h"
#include "core/text/kana_to_hiragana.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    const std::string_view in = fuzz::Bytes(data, size);
    const std::string out = KanaToHiragana(in);

    bool kana = false;  // a half-width kana or a hyphen at a character start
    for (size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (IsLeadByte(b) && i + 1 < in.size()) {
            ++i;
            continue;
        }
        kana = kana || (b >= 0xA6 && b <= 0xDF) || b == '-';
    }
    if (!kana) FUZZ_CHECK(out == in);

    if (IsValidCp932(in)) {
        FUZZ_CHECK(IsValidCp932(out));
        for (size_t i = 0; i < out.size(); ++i) {
            const auto b = static_cast<unsigned char>(out[i]);
            if (IsLeadByte(b)) {
                ++i;
                continue;
            }
            // Only a voiced mark that joins nothing stays half-width.
            FUZZ_CHECK(!(b >= 0xA6 && b <= 0xDD));
        }
    }
    return 0;
}
