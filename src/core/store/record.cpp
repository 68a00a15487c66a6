// Record: one record read at a view position, in text and integer form.

#include "core/store/record_store.h"

#include <cstdint>
#include <string>

#include "core/store/store_internals.h"

namespace ravelto::store {

namespace {
const std::string& EmptyString() {
    static const std::string e;
    return e;
}

// A default-constructed Record has no schema, so any lookup by name throws instead of reading.
int IndexIn(const TableSchema* schema, std::string_view field) {
    if (!schema) throw StoreError("レコードがありません。");
    auto it = schema->index.find(std::string(field));
    if (it == schema->index.end())
        throw StoreError("表「" + schema->def.name + "」に項目「" + U(field) + "」はありません。");
    return it->second;
}
}  // namespace

const std::string& Record::Text(std::string_view field) const {
    return Text(IndexIn(schema_.get(), field));
}
int32_t Record::Int(std::string_view field) const {
    return Int(IndexIn(schema_.get(), field));
}

// A field-less Record, such as a default one, reads "" at any index; a record that has fields
// throws for an index outside them.
const std::string& Record::Text(int field_index) const {
    if (field_index < 0 || static_cast<size_t>(field_index) >= text_.size()) {
        if (text_.empty()) return EmptyString();
        throw StoreError("項目の番号 " + std::to_string(field_index) + " は範囲外です。");
    }
    return text_[field_index];
}

int32_t Record::Int(int field_index) const {
    // As with Text, a field-less Record reads 0 at any index, and a record with fields throws when
    // the index is out of range.
    if (field_index < 0 || static_cast<size_t>(field_index) >= int_.size()) {
        if (int_.empty()) return 0;
        throw StoreError("項目の番号 " + std::to_string(field_index) + " は範囲外です。");
    }
    // A non-null text field gets its integer from the text. For example, " 42 " gives 42, while
    // "abc" or "3000000000" throws. A null text field falls through to int_, which reads 0.
    if (schema_ && schema_->def.fields[field_index].type == FieldType::Text &&
        !null_[field_index]) {
        auto v = ParseDecimal(text_[field_index]);
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            throw StoreError("項目「" + U(schema_->def.fields[field_index].name) + "」の値「" +
                             U(text_[field_index]) + "」は数値ではありません。");
        return static_cast<int32_t>(*v);
    }
    return int_[field_index];
}

bool Record::IsNull(int field_index) const {
    // An index outside the record counts as holding nothing.
    if (field_index < 0 || static_cast<size_t>(field_index) >= null_.size()) return true;
    return null_[field_index];
}

}  // namespace ravelto::store
