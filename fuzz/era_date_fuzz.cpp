// Dates typed or read from files, on any bytes: CharToDate always gives a
// real date, and what TypedEraDate accepts is a whole era date (or month
// label) that reads back as itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    static const FixedClock clock(Date{2003, 3, 15});
    const std::string_view text = fuzz::Bytes(data, size);

    const Date read = CharToDate(text, clock);
    FUZZ_CHECK(IsValidDate(read));

    for (const bool month_label_allowed : {false, true}) {
        const std::optional<std::string> typed = TypedEraDate(text, month_label_allowed);
        if (!typed || typed->empty()) continue;
        FUZZ_CHECK(typed->size() == kEraDateBytes ||
                   (month_label_allowed && typed->size() == kMonthLabelBytes));
        FUZZ_CHECK(IsValidCp932(*typed));
        FUZZ_CHECK(TypedEraDate(*typed, month_label_allowed) == typed);
        const Date date = CharToDate(*typed, clock);
        FUZZ_CHECK(IsValidDate(date));
        FUZZ_CHECK(date >= kFirstEraDate && date <= kLastEraDate);
        if (typed->size() == kEraDateBytes) FUZZ_CHECK(MonthLabel(*typed) == typed->substr(0, 16));
    }
    return 0;
}
