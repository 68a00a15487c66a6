#pragma once

// What became of a print job once it left the program. Qt hands the job to
// the print system and says nothing of it afterwards (QPainter::end() is true
// even when CUPS refused the job), so the program asks the print system
// itself. Replaceable in tests.

#include <QString>
#include <chrono>
#include <memory>

namespace ravelto::platform {

enum class JobOutcome {
    Accepted,   // queued, printing or printed
    Refused,    // no job arrived: the queue did not take it
    Failed,     // the job was aborted, or stopped by an error, in the print system
    Cancelled,  // the job was cancelled
    Unknown,    // the print system cannot be asked (no CUPS)
};

class PrintJobs {
  public:
    virtual ~PrintJobs() = default;
    // A mark taken before a job is sent to `printer`: the jobs the print
    // system knew of then.
    virtual int Mark(const QString& printer) = 0;
    // The outcome of the job sent to `printer` after `mark`. Waits up to
    // `settle` for a job that is still pending or printing to end, so that
    // a failure of its filters is seen; a job still queued then counts as
    // accepted.
    virtual JobOutcome Outcome(const QString& printer, int mark,
                               std::chrono::milliseconds settle) = 0;
};

// The print system of this machine: CUPS where the program was built with
// it (reached through CUPS_SERVER as Qt is), else a stand-in that can tell
// nothing (Unknown).
std::unique_ptr<PrintJobs> MakePrintJobs();

// A stand-in with a fixed answer, for tests.
class FixedPrintJobs : public PrintJobs {
  public:
    explicit FixedPrintJobs(JobOutcome outcome) : outcome_(outcome) {}
    int Mark(const QString&) override { return ++marks_; }
    JobOutcome Outcome(const QString&, int, std::chrono::milliseconds) override { return outcome_; }
    int Marks() const { return marks_; }

  private:
    JobOutcome outcome_;
    int marks_ = 0;
};

}  // namespace ravelto::platform
