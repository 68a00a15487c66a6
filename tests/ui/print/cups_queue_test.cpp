// Printing through a real CUPS queue, picked in the print dialog as a user
// picks it. Run by tests/app/cups_print.sh, which starts a CUPS of its own
// and names its queues in the environment; skipped elsewhere.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <cstdlib>

#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"
#include "ui/print/print_destination.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

// Reads the queue name the environment gives under `variable`. An unset variable gives an empty
// QString, which SetUp takes as the sign to skip.
QString Queue(const char* variable) {
    const char* name = std::getenv(variable);
    return name ? QString::fromUtf8(name) : QString();
}

// The destination a user gets by choosing `queue` in the print dialog and
// pressing its OK button.
std::optional<PrintDestination> PickInDialog(const QString& queue,
                                             testing::ScriptedQuestions& questions) {
    PrintDestinationDialog dialog(Workspace::StartDir(), questions);
    // Runs with the QPrintDialog once it is shown. It finds the queue list by the object name
    // "printers", selects the queue and presses the dialog's own OK button, so Choose returns what
    // a real acceptance yields.
    dialog.Shown = [&queue](QPrintDialog& shown) {
        auto* printers = shown.findChild<QComboBox*>(QStringLiteral("printers"));
        const int at = printers->findText(queue);
        // findText gives -1 for a queue the dialog does not list. The expectation reports that
        // with the queue's name.
        EXPECT_GE(at, 0) << "the dialog does not list " << queue.toStdString();
        printers->setCurrentIndex(at);
        shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    // An empty optional means the dialog produced no destination.
    return dialog.Choose();
}

class CupsQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without the main queue variable every test here is skipped. GTEST_SKIP in SetUp keeps
        // the test body from running.
        if (Queue("RAVELTO_TEST_QUEUE").isEmpty())
            GTEST_SKIP() << "needs the CUPS of tests/app/cups_print.sh";
        // The refusing and failing cases build their own services and set the same 30 seconds on
        // them.
        services_.settle = std::chrono::seconds(30);
    }

    // Opens the real dialog on the queue named by `variable` and checks that the result is a
    // printer destination for exactly that queue. If the dialog gives nothing, it returns a
    // default PrintDestination, so the caller still prints, and the failure shows in the
    // expectation.
    PrintDestination Picked(const char* variable) {
        const std::optional<PrintDestination> picked = PickInDialog(Queue(variable), questions_);
        EXPECT_TRUE(picked.has_value());
        if (!picked) return {};
        EXPECT_EQ(picked->kind, PrintDestination::Kind::Printer);
        EXPECT_EQ(picked->printer, Queue(variable));
        return *picked;
    }

    // Builds two pages, each with a top rule and one record line. Only the record text differs
    // between the pages.
    static print::ListPrintout TwoPages() {
        print::ListPrintout printout;
        for (const char* text : {"一覧の１頁目　山田　　1,234 ", "一覧の２頁目　佐藤　　　500 "}) {
            print::ListPage page;
            page.lines.push_back({print::ListLineKind::TopRule, sj("┌──────┐"), 9, {}});
            page.lines.push_back({print::ListLineKind::Record, sj(text), 9, {}});
            printout.pages.push_back(page);
        }
        return printout;
    }

    // Declared before services_, which takes a reference to it. Members are built in declaration
    // order.
    testing::ScriptedQuestions questions_;
    // Must stay above services_, which is built from *jobs_. If the order is swapped, services_
    // would dereference a still-empty pointer.
    std::unique_ptr<platform::PrintJobs> jobs_ = platform::MakePrintJobs();
    PrintServices services_{questions_, *jobs_};
};

TEST_F(CupsQueueTest, AListPrintsEachPageAsAJobOfItsOwn) {
    // Success is both the Printed result and no message put to the user.
    EXPECT_EQ(PrintListPrintout(TwoPages(), Picked("RAVELTO_TEST_QUEUE"), services_),
              PrintResult::Printed);
    EXPECT_TRUE(questions_.Messages().empty());
}

TEST_F(CupsQueueTest, AFormPrintsOnItsPage) {
    FormPage page;
    page.header.name = sj("請求書");
    page.header.width_mm = 210;
    page.header.height_mm = 297;
    page.font = sj("ＪＳゴシック");
    page.items.push_back({1, sj("山田　様"), 379, 379, 12, 0});
    page.items.push_back({2, sj("合計　12,000"), 379, 500, 12, 0});
    EXPECT_EQ(PrintFormPage(page, Picked("RAVELTO_TEST_QUEUE"), services_), PrintResult::Printed);
    EXPECT_TRUE(questions_.Messages().empty());
}

TEST_F(CupsQueueTest, AQueueThatRefusesOrFailsIsSaidAndNothingClaimsSuccess) {
    struct Case {
        const char* variable;
        std::string message;
    };
    // Each case pairs a queue variable with the text expected right after the queue's name. Both
    // name page 1, because the first page's job is the one that fails.
    const Case cases[] = {
        {"RAVELTO_TEST_REFUSING_QUEUE", "が印刷を受け付けませんでした（1頁目）。"},
        {"RAVELTO_TEST_FAILING_QUEUE", "での印刷が失敗しました（1頁目）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // A fresh ScriptedQuestions and PrintServices for each case, so the message count of one
        // case never includes the other's. jobs_ is shared.
        testing::ScriptedQuestions questions;
        PrintServices services(questions, *jobs_);
        services.settle = std::chrono::seconds(30);
        // Picked drives the dialog through the fixture's questions_, not this case's questions.
        const PrintDestination destination = Picked(c.variable);
        // Scripts the answer to the one error message that is expected.
        questions.Then(Answer::Ok);
        EXPECT_EQ(PrintListPrintout(TwoPages(), destination, services), PrintResult::Failed);
        // ASSERT leaves the whole test, so a wrong count in the first case also skips the second.
        ASSERT_EQ(questions.Messages().size(), 1u);
        const std::string said = questions.Messages()[0];
        // For the refusing queue "q" the expected text is プリンタ「q」が印刷を受け付けませんでした（1頁目）。
        EXPECT_NE(said.find("プリンタ「" + Queue(c.variable).toStdString() + "」" + c.message),
                  std::string::npos)
            << said;
        // TwoPages has a second page, so the message must also say that later pages were not
        // printed.
        EXPECT_NE(said.find("それより後の頁は印刷していません。"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace ravelto::ui
