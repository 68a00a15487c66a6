#pragma once

// A flag of the main-window state (BulkUpdate, HoldTotals, TabSwitching…)
// gets its earlier value back on every way out of a command, errors included.

namespace ravelto::ledgerwin {

class FlagRestore {
  public:
    explicit FlagRestore(int& flag) : flag_(flag), saved_(flag) {}
    ~FlagRestore() { flag_ = saved_; }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;
    // The value the flag holds now is the one it keeps.
    void Keep() { saved_ = flag_; }

  private:
    int& flag_;
    int saved_;
};

}  // namespace ravelto::ledgerwin
