#pragma once

// Lines of postal code files in the postal service's standard form, written
// in UTF-8 in the tests and turned into the file's Shift-JIS bytes.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "core/text/cp932.h"
#include "support/workspace.h"

namespace ravelto::testing {

// One standard line (15 columns, CR LF): code, prefecture, city, area, and
// the flag of column 10.
inline std::string KenLine(const std::string& code, const std::string& prefecture,
                           const std::string& city, const std::string& area, int flag = 0) {
    return "13101,\"100  \",\"" + code + "\",\"ﾄｳｷｮｳﾄ\",\"ｶﾅ\",\"ｶﾅ\",\"" + prefecture + "\",\"" +
           city + "\",\"" + area + "\"," + std::to_string(flag) + ",0,0,0,0,0\r\n";
}

// UTF-8 text to the file's bytes.
inline std::string KenFile(std::initializer_list<std::string> lines) {
    std::string utf8;
    for (const std::string& l : lines)
        utf8 += l;
    return Utf8ToCp932(utf8);
}

// The postal service's Tokyo file as the project keeps it.
inline std::filesystem::path TokyoFile() {
    return std::filesystem::path(RAVELTO_TEST_DATA_DIR) / "postal" / "13TOKYO.CSV";
}

}  // namespace ravelto::testing
