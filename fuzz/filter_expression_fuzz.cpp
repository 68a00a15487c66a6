// Filter expressions, on any bytes: parsed or refused with StoreError, never
// more; the field names found are whole characters; and any text quoted as the
// program quotes values reads back as itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/filter_expression.h"
#include "core/text/cp932.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    using store::FilterNode;
    const std::string_view bytes = fuzz::Bytes(data, size);

    try {
        const FilterNode node = store::ParseFilter(bytes);
        std::vector<std::string> fields;
        store::CollectFields(node, fields);
        for (const std::string& field : fields) {
            FUZZ_CHECK(!field.empty());
            FUZZ_CHECK(fuzz::EndsWhole(field));
        }
        if (bytes.empty()) FUZZ_CHECK(node.kind == FilterNode::Kind::True);
    } catch (const store::StoreError& e) {
        FUZZ_CHECK(*e.what() != '\0');
    }

    static const std::string field = sj("氏名");
    for (const char* op : {" = ", " <> ", " >= "}) {
        const FilterNode node =
            store::ParseFilter("(" + field + op + store::QuoteValue(bytes) + ")");
        FUZZ_CHECK(node.kind == FilterNode::Kind::Compare);
        FUZZ_CHECK(node.field == field);
        FUZZ_CHECK(!node.is_number);
        FUZZ_CHECK(node.text + (node.prefix ? "*" : "") == bytes);
    }
    return 0;
}
