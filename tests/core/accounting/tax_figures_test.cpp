#include "core/accounting/tax_figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravelto::accounting {
namespace {

struct Job {
    int32_t sales, fees, insurance, weight, stamp, adjustment;
    JobAmounts Amounts() const { return {sales, fees, insurance, weight, stamp, adjustment}; }
};

struct Case {
    const char* what;
    std::vector<Job> jobs;
    bool rest_is_advance;
    TaxRounding rounding;
    int64_t taxable, tax, advance, adjustment;
};

TEST(TaxFigures, DocumentFiguresOfTheCases) {
    const Case cases[] = {
        // 11,000 tax included holds exactly 1,000.
        {"sales only", {{11000, 0, 0, 0, 0, 0}}, false, TaxRounding::Down, 11000, 1000, 0, 0},
        // 10,001 × 10 / 110 = 909.18…
        {"down", {{10001, 0, 0, 0, 0, 0}}, false, TaxRounding::Down, 10001, 909, 0, 0},
        {"half up below", {{10001, 0, 0, 0, 0, 0}}, false, TaxRounding::HalfUp, 10001, 909, 0, 0},
        // 10,006 × 10 / 110 = 909.63…
        {"half up above", {{10006, 0, 0, 0, 0, 0}}, false, TaxRounding::HalfUp, 10006, 910, 0, 0},
        {"up", {{10001, 0, 0, 0, 0, 0}}, false, TaxRounding::Up, 10001, 910, 0, 0},
        // Once per document: three jobs of 105 yen each carry 9.54… yen of
        // tax apiece (9 each, 27, when rounded per line); their total 315
        // carries 28.63… — 28.
        {"once per document",
         {{105, 0, 0, 0, 0, 0}, {105, 0, 0, 0, 0, 0}, {105, 0, 0, 0, 0, 0}},
         false,
         TaxRounding::Down,
         315,
         28,
         0,
         0},
        // The import filled the statutory fees: 自賠責 + 重量税 + 印紙代 is
        // 立替金, the rest of 諸費用 (a 代行手数料 of 11,000) is taxable.
        {"statutory fees given",
         {{55000, 61000, 20010, 24600, 5390, 0}},
         false,
         TaxRounding::Down,
         55000 + 11000,
         6000,
         50000,
         0},
        {"rest of fees as advance",
         {{55000, 61000, 20010, 24600, 5390, 0}},
         true,
         TaxRounding::Down,
         55000,
         5000,
         61000,
         0},
        // Without statutory fees the whole 諸費用 is 立替金.
        {"statutory fees missing",
         {{22000, 30000, 0, 0, 0, 0}},
         false,
         TaxRounding::Down,
         22000,
         2000,
         30000,
         0},
        {"advance only", {{0, 45000, 0, 0, 0, 0}}, false, TaxRounding::Down, 0, 0, 45000, 0},
        // 諸費用 typed smaller than the imported fees: all of it is 立替金,
        // nothing taxable appears that the ledger does not bill.
        {"fees below statutory",
         {{0, 10000, 20010, 0, 0, 0}},
         false,
         TaxRounding::Down,
         0,
         0,
         10000,
         0},
        // 調整額 lowers the 10% part; a negative one raises it.
        {"discount", {{33000, 0, 0, 0, 0, 3000}}, false, TaxRounding::Down, 30000, 2727, 0, 3000},
        {"negative adjustment",
         {{33000, 0, 0, 0, 0, -1100}},
         false,
         TaxRounding::Down,
         34100,
         3100,
         0,
         -1100},
        // A credit rounds as a charge does, mirrored.
        {"credit", {{-10001, 0, 0, 0, 0, 0}}, false, TaxRounding::Down, -10001, -909, 0, 0},
        {"credit up", {{-10001, 0, 0, 0, 0, 0}}, false, TaxRounding::Up, -10001, -910, 0, 0},
        // A name group: the jobs of several names on one document.
        {"name group",
         {{11000, 0, 0, 0, 0, 0}, {5500, 16000, 6000, 8200, 1800, 500}, {0, 0, 0, 0, 0, 0}},
         false,
         TaxRounding::Down,
         11000 + 5500 - 500,
         1454,
         16000,
         500},
    };
    for (const Case& c : cases) {
        std::vector<JobTaxFigures> jobs;
        for (const Job& j : c.jobs)
            jobs.push_back(JobFigures(j.Amounts(), c.rest_is_advance));
        const DocumentTaxFigures d = DocumentFigures(jobs, c.rounding);
        EXPECT_EQ(d.taxable, c.taxable) << c.what;
        EXPECT_EQ(d.tax, c.tax) << c.what;
        EXPECT_EQ(d.advance, c.advance) << c.what;
        EXPECT_EQ(d.adjustment, c.adjustment) << c.what;
        EXPECT_EQ(d.job_taxable - d.adjustment, d.taxable) << c.what;
    }
}

TEST(TaxFigures, EveryJobYenIsTaxableOrAdvance) {
    // Whatever the import filled, taxable + 立替金 is what the job bills.
    for (bool rest : {false, true})
        for (const Job& j : std::vector<Job>{{1000, 500, 300, 0, 0, 0},
                                             {1000, 500, 600, 0, 0, 0},
                                             {1000, -500, 300, 0, 0, 0},
                                             {0, 0, 300, 200, 100, 0}}) {
            const JobTaxFigures f = JobFigures(j.Amounts(), rest);
            EXPECT_EQ(f.taxable + f.advance, int64_t{j.sales} + j.fees);
        }
}

TEST(TaxFigures, ATotalBeyondThirtyTwoBitsIsRefused) {
    std::vector<JobTaxFigures> jobs(3, JobFigures({2000000000, 0, 0, 0, 0, 0}, false));
    EXPECT_THROW(DocumentFigures(jobs, TaxRounding::Down), AmountRangeError);
}

TEST(TaxFigures, RoundingNamesGoBothWays) {
    for (TaxRounding r : {TaxRounding::Down, TaxRounding::HalfUp, TaxRounding::Up})
        EXPECT_EQ(TaxRoundingOf(TaxRoundingName(r)), r);
    EXPECT_FALSE(TaxRoundingOf("x").has_value());
}

}  // namespace
}  // namespace ravelto::accounting
