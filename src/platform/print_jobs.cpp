#include "platform/print_jobs.h"

#include <algorithm>
#include <optional>
#include <thread>

#ifdef RAVELTO_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace ravelto::platform {

namespace {

#ifdef RAVELTO_HAVE_CUPS

// This user's jobs on one queue (another user's job sent meanwhile is not
// taken for ours), freed on every way out.
class JobList {
  public:
    JobList(const QByteArray& printer, int which) {
        count_ = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs_, printer.constData(), 1, which);
        if (count_ < 0) count_ = 0;
    }
    ~JobList() { cupsFreeJobs(count_, jobs_); }
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;
    int Count() const { return count_; }
    const cups_job_t& operator[](int i) const { return jobs_[i]; }

  private:
    cups_job_t* jobs_ = nullptr;
    int count_ = 0;
};

class CupsPrintJobs : public PrintJobs {
  public:
    int Mark(const QString& printer) override {
        // Every job ever sent (completed ones too): the next job has a
        // higher id whatever became of the others.
        const JobList jobs(printer.toUtf8(), CUPS_WHICHJOBS_ALL);
        int highest = 0;
        for (int i = 0; i < jobs.Count(); ++i)
            highest = std::max(highest, jobs[i].id);
        return highest;
    }

    JobOutcome Outcome(const QString& printer, int mark,
                       std::chrono::milliseconds settle) override {
        const auto until = std::chrono::steady_clock::now() + settle;
        for (;;) {
            std::optional<ipp_jstate_t> state = NewestState(printer, mark);
            if (!state) return JobOutcome::Refused;
            switch (*state) {
                case IPP_JSTATE_ABORTED:
                // Stopped by an error of the printer or its filters: it
                // waits for someone to mend the queue and has not printed.
                case IPP_JSTATE_STOPPED:
                    return JobOutcome::Failed;
                case IPP_JSTATE_CANCELED:
                    return JobOutcome::Cancelled;
                case IPP_JSTATE_COMPLETED:
                    return JobOutcome::Accepted;
                default:
                    break;
            }
            if (std::chrono::steady_clock::now() >= until) return JobOutcome::Accepted;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

  private:
    // The state of the newest job after the mark; nothing when none arrived.
    static std::optional<ipp_jstate_t> NewestState(const QString& printer, int mark) {
        const JobList jobs(printer.toUtf8(), CUPS_WHICHJOBS_ALL);
        int newest = -1;
        for (int i = 0; i < jobs.Count(); ++i)
            if (jobs[i].id > mark && (newest < 0 || jobs[i].id > jobs[newest].id)) newest = i;
        if (newest < 0) return std::nullopt;
        return jobs[newest].state;
    }
};

#else

class NoPrintJobs : public PrintJobs {
  public:
    int Mark(const QString&) override { return 0; }
    JobOutcome Outcome(const QString&, int, std::chrono::milliseconds) override {
        return JobOutcome::Unknown;
    }
};

#endif

}  // namespace

std::unique_ptr<PrintJobs> MakePrintJobs() {
#ifdef RAVELTO_HAVE_CUPS
    return std::make_unique<CupsPrintJobs>();
#else
    return std::make_unique<NoPrintJobs>();
#endif
}

}  // namespace ravelto::platform
