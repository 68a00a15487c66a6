#pragma once

// A postal code file of the postal service's standard form (Shift-JIS, CR LF,
// 15 columns, KEN_ALL.CSV's quoting) with made-up places, for benchmarks,
// tests and demonstrations. It has the standard file's quirks: a
// 以下に掲載がない場合 line first in most cities, villages covered by one
// "一円" line, long area names split over two or three lines, (その他),
// (次のビルを除く), buildings by floor and ranges of 丁目. Some names are
// chosen to trip a lookup that ignores the prefecture: 府中市 in 東京都 and
// 広島県, 津市 in 三重県 beside 江津市 in 島根県, 北区 in 東京都 beside
// 大阪市北区. The same lines and seed give the same bytes everywhere.

#include <cstdint>
#include <filesystem>
#include <string>

namespace ravelto::exchange {

// The file's bytes: exactly `lines` lines (a split name is never cut).
std::string GeneratePostalFile(int lines, uint64_t seed = 1);

// Writes GeneratePostalFile to file (replacing it). Throws std::runtime_error
// with a Japanese UTF-8 message when it cannot be written.
void WritePostalFile(const std::filesystem::path& file, int lines, uint64_t seed = 1);

}  // namespace ravelto::exchange
