/*
 * Makes file names for invoice PDFs, one file per customer, from the page owners and a month
 * label. FileNamePart cleans and shortens a text for use in a file name. InvoiceFilesPerCustomer
 * groups pages by customer in first-seen order and gives each group a name not yet used in this
 * call and not reported by taken.
 */
#include "core/print/invoice_files.h"

#include <map>
#include <set>

#include "core/text/cp932.h"

namespace ravelto::print {

std::string FileNamePart(std::string_view text, size_t max_bytes) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // A lead byte with its trail counts as two bytes and is never split, so truncation at
        // max_bytes falls on a character boundary.
        const size_t width =
            IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (out.size() + width > max_bytes) break;
        if (width == 2) {
            out.append(text.substr(i, 2));
        } else {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Control bytes and the characters Windows forbids in file names become '_'.
            const bool unsafe = c < 0x20 || c == 0x7F ||
                                std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) !=
                                    std::string_view::npos;
            out += unsafe ? '_' : static_cast<char>(c);
        }
        i += width;
    }
    // Spaces and dots are stripped from both ends after truncation; " a:b. " becomes "a_b".
    auto trimmed = [](char c) { return c == ' ' || c == '.'; };
    while (!out.empty() && trimmed(out.back()))
        out.pop_back();
    size_t start = 0;
    while (start < out.size() && trimmed(out[start]))
        ++start;
    return out.substr(start);
}

std::vector<InvoiceFile> InvoiceFilesPerCustomer(
    const std::vector<std::string>& page_customers, std::string_view month,
    const std::function<bool(const std::string&)>& taken) {
    std::vector<InvoiceFile> files;
    std::map<std::string, size_t> by_customer;
    std::set<std::string> used;
    const std::string month_part = FileNamePart(month, 40);
    for (size_t page = 0; page < page_customers.size(); ++page) {
        const std::string& customer = page_customers[page];
        // A repeat customer only adds its page index to its existing file.
        auto [it, added] = by_customer.emplace(customer, files.size());
        if (!added) {
            files[it->second].pages.push_back(static_cast<int>(page));
            continue;
        }
        std::string base = FileNamePart(customer);
        if (base.empty()) base = sj("氏名なし");
        if (!month_part.empty()) base += "_" + month_part;
        std::string name = base + ".pdf";
        // Numbered from (2) until the name is free; a second customer whose cleaned name is also A
        // gets A(2).pdf.
        for (int n = 2; used.count(name) > 0 || (taken && taken(name)); ++n)
            name = base + "(" + std::to_string(n) + ").pdf";
        used.insert(name);
        files.push_back({name, {static_cast<int>(page)}});
    }
    return files;
}

}  // namespace ravelto::print
