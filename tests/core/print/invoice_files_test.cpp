/*
 * Customer names are turned into file names for per-customer invoice PDFs. FileNamePart replaces
 * characters unsafe in a file name with "_", trims spaces and dots at both ends, and cuts to a
 * byte limit without splitting a double-byte character. InvoiceFilesPerCustomer groups page
 * indices by customer in order of first appearance and names each group customer_month.pdf. It
 * uses 氏名なし for pages with no name and adds "(n)" when a name exists on disk or was already given.
 */
#include "core/print/invoice_files.h"

#include <gtest/gtest.h>

#include <set>

#include "core/text/cp932.h"

namespace ravelto::print {
namespace {

TEST(InvoiceFiles, FileNamePartKeepsDoubleByteCharactersAndReplacesTheUnsafe) {
    struct Case {
        const char* text;
        const char* part;
    };
    const Case cases[] = {
        {"山田　太郎", "山田　太郎"},
        {"A/B\\C:D*E?F\"G<H>I|J", "A_B_C_D_E_F_G_H_I_J"},
        {"ソフト販売", "ソフト販売"},  // ソ and 表 end in the byte of "\"
        {"表示", "表示"},
        {" ..株式会社. ", "株式会社"},
        {"a\tb", "a_b"},
        {"..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932ToUtf8(FileNamePart(sj(c.text))), c.part) << c.text;
    // Cut to the limit, never inside a character.
    EXPECT_EQ(FileNamePart(sj("山田太郎"), 5), sj("山田"));
    EXPECT_EQ(FileNamePart("abcdef", 3), "abc");
}

// 佐藤 skips the taken name and (2) and gets (3). 山/田 and 山_田 are different customers whose names
// both become 山_田, so the second gets (2).
TEST(InvoiceFiles, OneFilePerCustomerInFirstOrderNamesNeverReused) {
    const std::vector<std::string> pages = {sj("山田"),  sj("佐藤"),  sj("山田"), "",
                                            sj("山/田"), sj("山_田"), ""};
    const std::set<std::string> on_disk = {sj("佐藤_平成14年12月.pdf"),
                                           sj("佐藤_平成14年12月(2).pdf")};
    const std::vector<InvoiceFile> files =
        InvoiceFilesPerCustomer(pages, sj("平成14年12月"),
                                [&](const std::string& name) { return on_disk.count(name) > 0; });
    ASSERT_EQ(files.size(), 5u);
    const std::vector<std::pair<const char*, std::vector<int>>> expected = {
        {"山田_平成14年12月.pdf", {0, 2}},     {"佐藤_平成14年12月(3).pdf", {1}},
        {"氏名なし_平成14年12月.pdf", {3, 6}}, {"山_田_平成14年12月.pdf", {4}},
        {"山_田_平成14年12月(2).pdf", {5}},  // another customer, the same file name
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Cp932ToUtf8(files[i].name), expected[i].first);
        EXPECT_EQ(files[i].pages, expected[i].second) << expected[i].first;
    }
    // Without a month the name is the customer's alone.
    EXPECT_EQ(Cp932ToUtf8(InvoiceFilesPerCustomer({sj("山田")}, "", nullptr)[0].name), "山田.pdf");
}

}  // namespace
}  // namespace ravelto::print
