// PostRead, on any bytes: the first line is the address, the rest the postal
// code file. The indexed lookup gives the code the plain walk over the lines
// gives, and a code found is one of the file's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/exchange/postal_read.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    const std::string_view bytes = fuzz::Bytes(data, size);
    const size_t line_end = bytes.find('\n');
    std::string_view address = bytes.substr(0, line_end);
    if (address.ends_with('\r')) address.remove_suffix(1);
    const std::string_view file =
        line_end == std::string_view::npos ? std::string_view() : bytes.substr(line_end + 1);

    const std::string expected = exchange::SequentialPostRead(file).Find(address);
    const exchange::PostCodeFile parsed{std::string(file)};
    FUZZ_CHECK(parsed.Find(address) == expected);
    if (!expected.empty()) FUZZ_CHECK(file.find(expected) != std::string_view::npos);

    // The same through the file of a start directory, parsed anew.
    fuzz::WriteFile(fuzz::ScratchDir() / "KEN_ALL.CSV", file);
    exchange::PostReader reader(fuzz::ScratchDir());
    FUZZ_CHECK(reader.PostRead(address) == expected);
    return 0;
}
