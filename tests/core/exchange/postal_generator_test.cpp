/*
 * Checks that GeneratePostalFile makes a Shift-JIS postal file whose lines have the standard 15
 * columns and a 7-character code. The area column must show each irregular form the loader
 * handles, at least six times in 30000 lines. The same line count and seed must always give the
 * same bytes, pinned by one hash.
 */
#include "core/exchange/postal_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/exchange/postal_text.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {
namespace {

// The 64-bit FNV-1a hash, with its standard offset basis and prime, so that a whole generated file
// can be pinned by one number.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(PostalGeneratorTest, LinesOfTheStandardFormWithItsQuirks) {
    const std::string bytes = GeneratePostalFile(30000, 4);
    ASSERT_TRUE(IsValidCp932(bytes));
    PostalLines lines(bytes);
    std::string_view line;
    std::vector<std::string_view> c;
    int count = 0, unlisted = 0, whole = 0, split = 0, floors = 0, ranges = 0, others = 0;
    while (lines.Next(line)) {
        ++count;
        SplitColumns(line, 20, c);
        ASSERT_EQ(c.size(), 15u) << count;
        ASSERT_EQ(Unquoted(c[2]).size(), 7u) << count;
        const std::string area = Cp932ToUtf8(Unquoted(c[8]));
        unlisted += area == "以下に掲載がない場合";
        whole += area.ends_with("一円");
        // A full-width opening parenthesis with no closing one marks the first line of a name
        // split over lines.
        split += area.find("（") != std::string::npos && area.find("）") == std::string::npos;
        floors += area.ends_with("階）");
        ranges += area.ends_with("丁目）");
        others += area.ends_with("（その他）");
    }
    EXPECT_EQ(count, 30000);
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    for (int n : {unlisted, whole, split, floors, ranges, others})
        EXPECT_GT(n, 5);
}

TEST(PostalGeneratorTest, TheSameBytesWhateverTheCompiler) {
    // Every draw of the random numbers comes in a fixed order.
    EXPECT_EQ(Fnv1a(GeneratePostalFile(3000, 1)), 2851004813551357923ull);
    EXPECT_EQ(GeneratePostalFile(3000, 1), GeneratePostalFile(3000, 1));
    // Another seed must give another file.
    EXPECT_NE(GeneratePostalFile(3000, 1), GeneratePostalFile(3000, 2));
    // Zero lines give no bytes at all.
    EXPECT_EQ(GeneratePostalFile(0), "");
}

}  // namespace
}  // namespace ravelto::exchange
