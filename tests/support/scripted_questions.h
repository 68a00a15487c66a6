#pragma once

// Questions answered from a queue, for tests: each question takes the next
// answer, which must be of the type that question returns (a mismatch or an
// empty queue fails the test and answers Cancel / nothing). Everything asked
// is recorded in order.

#include <any>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/ledger/questions.h"
#include "core/print/list_print_questions.h"

namespace ravelto::testing {

class ScriptedQuestions : public Questions, public print::ListPrintQuestions {
  public:
    // The search dialog answered by a function of its request: a test that
    // shows the real dialog in its place.
    using FindAnswer = std::function<FindResult(const FindRequest&)>;

    struct Asked {
        std::string kind;  // "message", "input", "open", "save", "password", "company",
                           // "colors", "list", "version", "date", "batch", "period",
                           // "find"
        std::string text;  // message text, prompt, caption or heading (CP932)
        std::any request;  // the request as given
    };

    // The next answer. Types: Answer (Message), std::optional<std::string>
    // (InputBox, AskPassword, PickDate), std::optional<std::filesystem::path> (file
    // dialogs), CompanyInfoResult, std::optional<TitleColors>,
    // std::optional<std::vector<std::string>>, FindResult or FindAnswer (Find). ShowVersion
    // takes none.
    template <class T>
    ScriptedQuestions& Then(T answer) {
        answers_.emplace_back(std::move(answer));
        return *this;
    }
    ScriptedQuestions& ThenText(std::string cp932) {
        return Then(std::optional<std::string>(std::move(cp932)));
    }
    ScriptedQuestions& ThenClosed() { return Then(std::optional<std::string>()); }

    const std::vector<Asked>& AskedList() const { return asked_; }
    // The texts of the message boxes shown, in UTF-8.
    std::vector<std::string> Messages() const;
    size_t Pending() const { return answers_.size(); }

    Answer Message(const MessageRequest& request) override;
    std::optional<std::string> InputBox(const InputRequest& request) override;
    std::optional<std::filesystem::path> OpenFile(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> AskPassword(const PasswordRequest& request) override;
    CompanyInfoResult EditCompanyInfo(const CompanyInfoRequest& request) override;
    std::optional<TitleColors> EditTitleColors(const TitleColorsRequest& request) override;
    std::optional<std::vector<std::string>> EditList(const ListEditRequest& request) override;
    void ShowVersion() override;
    std::optional<std::string> PickDate(const DatePickRequest& request) override;
    // Answers: std::optional<BatchPaymentResult>, std::optional<PeriodResult>.
    std::optional<BatchPaymentResult> AskBatchPayment(const BatchPaymentRequest& request) override;
    std::optional<PeriodResult> ChoosePeriod(const PeriodRequest& request) override;
    FindResult Find(const FindRequest& request) override;
    // Answer: CarryOverResult ("carry-over").
    CarryOverResult ChooseCarryOver(const CarryOverRequest& request) override;
    // Answer: RestoreColumnsResult ("restore-columns").
    RestoreColumnsResult AssignRestoreColumns(const RestoreColumnsRequest& request) override;

    // Answer: std::optional<PostFormResult> ("post-form").
    std::optional<PostFormResult> ShowPostForm(const PostFormRequest& request) override;

    // Progress is not a question: it takes no answer. A command's progress
    // reports cancel from the `steps`-th step on (-1: never).
    std::unique_ptr<ProgressReport> BeginProgress(const ProgressRequest& request) override;
    ScriptedQuestions& CancelProgressAfter(int steps) {
        cancel_after_ = steps;
        return *this;
    }
    int ProgressShown() const { return progress_shown_; }
    // Answer: std::optional<int> ("print-range").
    std::optional<int> ChoosePrintRange(const PrintRangeRequest& request) override;
    // Answer: int ("date-choice").
    int ChooseDateWord(const DateChoiceRequest& request) override;
    // Answers: std::optional<print::ListPrintSettings> ("list-print-settings"),
    // std::optional<print::WidthGrid> ("print-widths").
    std::optional<print::ListPrintSettings> EditListPrintSettings(
        const print::ListPrintSettingsRequest& request) override;
    std::optional<print::WidthGrid> EditPrintWidths(
        const print::PrintWidthsRequest& request) override;
    // Answer: std::optional<int> ("form-choice"), the entry picked or -1.
    std::optional<int> ChooseForm(const FormChoiceRequest& request) override;

    // Answers: CarFormResult ("car-form"), std::string ("repair-write-item").
    CarFormResult ShowCarForm(const CarFormRequest& request) override;
    std::string EditRepairWriteItem(const RepairWriteItemRequest& request) override;

    // Answers: Answer ("table-question", Yes for はい), std::optional<int>
    // ("choose-row"). The text recorded is TableQuestionText.
    bool AskWithTable(const TableQuestionRequest& request) override;
    std::optional<int> ChooseRow(const TableQuestionRequest& request) override;
    // Takes the next answer as T for a question of `kind`; records the question.
    template <class T>
    T Take(const std::string& kind, const std::string& text, std::any request, T fallback);

  private:
    std::deque<std::any> answers_;
    std::vector<Asked> asked_;
    int cancel_after_ = -1;
    int progress_shown_ = 0;
};

}  // namespace ravelto::testing
