#pragma once

// The postal code table PostData.db: a postal code and the address it names,
// searched only by the prefix of one field at a time, so it has no index.

#include "core/store/table_schema.h"

namespace ravelto::exchange {

namespace post {
inline constexpr int kCode = 0;     // 郵便番号７桁
inline constexpr int kAddress = 1;  // 住所
}  // namespace post

const store::TableDef& PostDataTable();

}  // namespace ravelto::exchange
