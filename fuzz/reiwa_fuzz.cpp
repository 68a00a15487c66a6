// 令和 as shown and typed, on any bytes: showing a text in 令和 keeps its
// length, and reading it back gives the text that was shown.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    static const std::string reiwa = sj("令和");
    const std::string_view text = fuzz::Bytes(data, size);

    const std::string shown = ToReiwa(text);
    FUZZ_CHECK(shown.size() == text.size());
    if (IsValidCp932(text)) FUZZ_CHECK(IsValidCp932(shown));
    if (text.find(reiwa) == std::string_view::npos) FUZZ_CHECK(FromReiwa(shown) == text);

    // A text typed in 令和 (any text) read back: never cut inside a character.
    const std::string stored = FromReiwa(text);
    if (fuzz::EndsWhole(text)) FUZZ_CHECK(fuzz::EndsWhole(stored));
    if (IsValidCp932(text)) FUZZ_CHECK(IsValidCp932(stored));
    return 0;
}
