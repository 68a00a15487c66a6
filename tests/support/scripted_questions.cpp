/*
 * Stands in for the program's dialogs in tests by replaying a queue of scripted answers and
 * recording every question asked. Each dialog method passes its kind, a text and the request to
 * one shared taker, which logs the question and then consumes the next answer in the queue.
 * Answers are matched by queue order alone, not by kind, so a script must list them in the order
 * the code asks. Progress reports and the version box take no answer; the progress reports instead
 * cancel after a set number of steps.
 */
#include "support/scripted_questions.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto::testing {

// Keeps only the questions of kind "message", in the order they were asked, and turns their CP932
// text into UTF-8; every other kind is skipped.
std::vector<std::string> ScriptedQuestions::Messages() const {
    std::vector<std::string> out;
    for (const auto& asked : asked_)
        if (asked.kind == "message") out.push_back(Cp932ToUtf8(asked.text));
    return out;
}

// The question is recorded before any answer is looked at, so it shows in the log even when the
// script has run dry. A missing answer or one of the wrong type adds a test failure without
// stopping the test, and the caller gets the fallback. A wrong-typed answer is still popped, so
// every later question receives the answer meant for the one before it.
template <class T>
T ScriptedQuestions::Take(const std::string& kind, const std::string& text, std::any request,
                          T fallback) {
    asked_.push_back({kind, text, std::move(request)});
    if (answers_.empty()) {
        ADD_FAILURE() << "no scripted answer for " << kind << ": " << Cp932ToUtf8Lenient(text);
        return fallback;
    }
    std::any answer = std::move(answers_.front());
    answers_.pop_front();
    // The pointer form of any_cast yields null on a mismatch instead of throwing, and the type
    // must be exact: an Answer scripted for a question taking std::optional<std::string> fails
    // here.
    if (T* value = std::any_cast<T>(&answer)) return std::move(*value);
    ADD_FAILURE() << "scripted answer of the wrong type for " << kind << ": "
                  << Cp932ToUtf8Lenient(text) << " (got " << answer.type().name() << ")";
    return fallback;
}

Answer ScriptedQuestions::Message(const MessageRequest& request) {
    // Without a usable answer, a message counts as cancelled.
    return Take<Answer>("message", request.text, request, Answer::Cancel);
}

std::optional<std::string> ScriptedQuestions::InputBox(const InputRequest& request) {
    return Take<std::optional<std::string>>("input", request.prompt, request, std::nullopt);
}

std::optional<std::filesystem::path> ScriptedQuestions::OpenFile(const FileDialogRequest& request) {
    return Take<std::optional<std::filesystem::path>>("open", request.caption, request,
                                                      std::nullopt);
}

std::optional<std::filesystem::path> ScriptedQuestions::SaveFile(const FileDialogRequest& request) {
    return Take<std::optional<std::filesystem::path>>("save", request.caption, request,
                                                      std::nullopt);
}

std::optional<std::string> ScriptedQuestions::AskPassword(const PasswordRequest& request) {
    return Take<std::optional<std::string>>("password", request.caption, request, std::nullopt);
}

CompanyInfoResult ScriptedQuestions::EditCompanyInfo(const CompanyInfoRequest& request) {
    // The fallback reports the dialog as not accepted and hands back the request's own values
    // unchanged.
    return Take<CompanyInfoResult>("company", {}, request,
                                   CompanyInfoResult{false, request.values});
}

std::optional<TitleColors> ScriptedQuestions::EditTitleColors(const TitleColorsRequest& request) {
    return Take<std::optional<TitleColors>>("colors", {}, request, std::nullopt);
}

std::optional<std::vector<std::string>> ScriptedQuestions::EditList(
    const ListEditRequest& request) {
    return Take<std::optional<std::vector<std::string>>>("list", request.heading, request,
                                                         std::nullopt);
}

std::optional<std::string> ScriptedQuestions::PickDate(const DatePickRequest& request) {
    return Take<std::optional<std::string>>("date", request.field_text, request, std::nullopt);
}

std::optional<BatchPaymentResult> ScriptedQuestions::AskBatchPayment(
    const BatchPaymentRequest& request) {
    return Take<std::optional<BatchPaymentResult>>("batch", request.date_text, request,
                                                   std::nullopt);
}

std::optional<PeriodResult> ScriptedQuestions::ChoosePeriod(const PeriodRequest& request) {
    return Take<std::optional<PeriodResult>>("period", {}, request, std::nullopt);
}

FindResult ScriptedQuestions::Find(const FindRequest& request) {
    // A FindAnswer at the front of the queue is called with the request, so the script can build
    // its result from what was actually asked. It is logged only once it has been taken. Any other
    // front answer goes through the ordinary path, whose fallback is "not found" and echoes the
    // request's field, text and method.
    if (!answers_.empty()) {
        if (auto* answer = std::any_cast<FindAnswer>(&answers_.front())) {
            const FindAnswer shown = std::move(*answer);
            answers_.pop_front();
            asked_.push_back({"find", request.field, request});
            return shown(request);
        }
    }
    return Take<FindResult>("find", request.field, request,
                            FindResult{false, request.field, request.text, request.method});
}

CarryOverResult ScriptedQuestions::ChooseCarryOver(const CarryOverRequest& request) {
    return Take<CarryOverResult>("carry-over", {}, request, CarryOverResult{request.method});
}

RestoreColumnsResult ScriptedQuestions::AssignRestoreColumns(const RestoreColumnsRequest& request) {
    return Take<RestoreColumnsResult>("restore-columns", {}, request,
                                      RestoreColumnsResult{false, request.left, request.right});
}

std::optional<PostFormResult> ScriptedQuestions::ShowPostForm(const PostFormRequest& request) {
    return Take<std::optional<PostFormResult>>("post-form", request.search_text, request,
                                               std::nullopt);
}

CarFormResult ScriptedQuestions::ShowCarForm(const CarFormRequest& request) {
    return Take<CarFormResult>("car-form", request.label1, request, CarFormResult{});
}

std::string ScriptedQuestions::EditRepairWriteItem(const RepairWriteItemRequest& request) {
    // The fallback leaves the item as it was.
    return Take<std::string>("repair-write-item", request.item, request, request.item);
}

namespace {

class ScriptedProgress : public ProgressReport {
  public:
    explicit ScriptedProgress(int cancel_after) : cancel_after_(cancel_after) {}
    // A negative limit never cancels. Otherwise the count is raised before the comparison, so the
    // step that reaches the limit returns false. For example, a limit of 3 continues on steps 1
    // and 2 and cancels on step 3, while a limit of 0 cancels on the very first step.
    bool Step(size_t, size_t) override { return cancel_after_ < 0 || ++steps_ < cancel_after_; }

  private:
    int cancel_after_;
    int steps_ = 0;
};

}  // namespace

std::unique_ptr<ProgressReport> ScriptedQuestions::BeginProgress(const ProgressRequest&) {
    // Each report shown is counted, and no scripted answer is used. Every report starts its own
    // step count from the limit in force when it begins.
    ++progress_shown_;
    return std::make_unique<ScriptedProgress>(cancel_after_);
}

bool ScriptedQuestions::AskWithTable(const TableQuestionRequest& request) {
    // Only a scripted Yes gives true; No, Cancel, a missing answer or a mistyped one all give
    // false.
    return Take<Answer>("table-question", TableQuestionText(request), request, Answer::No) ==
           Answer::Yes;
}

std::optional<int> ScriptedQuestions::ChooseRow(const TableQuestionRequest& request) {
    return Take<std::optional<int>>("choose-row", TableQuestionText(request), request,
                                    std::nullopt);
}

std::optional<int> ScriptedQuestions::ChoosePrintRange(const PrintRangeRequest& request) {
    return Take<std::optional<int>>("print-range", request.label, request, std::nullopt);
}

int ScriptedQuestions::ChooseDateWord(const DateChoiceRequest& request) {
    // The fallback keeps the choice the request already had selected.
    return Take<int>("date-choice", {}, request, request.selected);
}

std::optional<print::ListPrintSettings> ScriptedQuestions::EditListPrintSettings(
    const print::ListPrintSettingsRequest& request) {
    return Take<std::optional<print::ListPrintSettings>>("list-print-settings", {}, request,
                                                         std::nullopt);
}

std::optional<print::WidthGrid> ScriptedQuestions::EditPrintWidths(
    const print::PrintWidthsRequest& request) {
    return Take<std::optional<print::WidthGrid>>("print-widths", {}, request, std::nullopt);
}

void ScriptedQuestions::ShowVersion() {
    // Logged for the record only; the queue is left untouched.
    asked_.push_back({"version", {}, {}});
}

std::optional<int> ScriptedQuestions::ChooseForm(const FormChoiceRequest& request) {
    return Take<std::optional<int>>("form-choice", {}, request, std::nullopt);
}

}  // namespace ravelto::testing
