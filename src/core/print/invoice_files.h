#pragma once

// Invoices as PDF files, one per customer: which pages of a print go into
// which file, and the files' names (customer and month, CP932), never the
// name of a file that is already there.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::print {

// A part of a file name from any text: characters a file name cannot hold
// (/ \ : * ? " < > | and control characters) become "_", blanks and dots at
// either end are dropped, and the text is cut to `max_bytes` without
// splitting a character. Double-byte characters are kept whole (their second
// byte may be "\").
std::string FileNamePart(std::string_view cp932, size_t max_bytes = 80);

struct InvoiceFile {
    std::string name;        // CP932, "<customer>_<month>.pdf"
    std::vector<int> pages;  // indexes into the print's pages, in order
};

// Groups the pages by customer, in the order each customer first appears;
// a customer without a name is "氏名なし". A name `taken` reports (a file
// already in the folder) or one given to an earlier customer gets "(2)",
// "(3)", … before its extension.
std::vector<InvoiceFile> InvoiceFilesPerCustomer(
    const std::vector<std::string>& page_customers, std::string_view month,
    const std::function<bool(const std::string&)>& taken);

}  // namespace ravelto::print
