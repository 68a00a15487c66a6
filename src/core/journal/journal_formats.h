#pragma once

// The import files of the accounting programs, made from journal entries:
// 弥生会計's インポート形式 (no header, 25 columns, 識別フラグ), freee's
// 取引インポート and マネーフォワード クラウド会計's 仕訳帳. Each is CSV in
// CP932 with CR LF; a value holding a comma, a quote or a line end is quoted
// with its quotes doubled. A value a program cannot hold stops the file
// before anything is written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/journal_entries.h"

namespace ravelto::journal {

enum class JournalFormat { Yayoi, Freee, Mf };

// "yayoi", "freee", "mf" as the command line names them.
std::optional<JournalFormat> FormatOfName(std::string_view name);
const char* FormatName(JournalFormat format);
// 弥生会計, freee, マネーフォワード (UTF-8) as the dialog shows them.
const char* FormatCaption(JournalFormat format);

// The file's bytes. Throws JournalError (naming the customer and the value)
// for a value the program cannot hold.
std::string JournalFileBytes(JournalFormat format, const std::vector<JournalEntry>& entries);

// Writes the file through a temporary one renamed over it: a failed write
// leaves no file and an old file as it was. Throws JournalError.
void WriteJournalFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ravelto::journal
