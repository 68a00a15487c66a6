#pragma once

// The furigana-capturing name memo (TYomiDBMemo) without its window: what it
// does with the reading of each conversion the user commits, with the Esc key
// and with the focus. The window hands it the readings (half-width katakana,
// CP932) and its events; the memo that receives the readings directly is
// reached through YomiTarget.

#include <functional>
#include <string>
#include <vector>

namespace ravelto::ledgerwin {

class YomiDBMemo;

// A data-bound memo that can receive readings (the YomiOut of a YomiDBMemo).
// When it is destroyed, every YomiDBMemo pointing at it forgets it.
class YomiTarget {
  public:
    YomiTarget() = default;
    virtual ~YomiTarget();
    YomiTarget(const YomiTarget&) = delete;
    YomiTarget& operator=(const YomiTarget&) = delete;

    virtual bool HasDataSource() const = 0;
    virtual std::string DataField() const = 0;
    virtual bool Enabled() const = 0;
    virtual bool ReadOnly() const = 0;
    // The text the memo shows, and the value of its field.
    virtual std::string DisplayedText() const = 0;
    virtual void SetDisplayedText(const std::string& text) = 0;
    virtual std::string FieldText() const = 0;
    virtual void SetFieldText(const std::string& text) = 0;

    // Bound to a data source, naming a field, enabled and not read-only.
    bool Usable() const;

  private:
    friend class YomiDBMemo;
    std::vector<YomiDBMemo*> memos_;
};

class YomiDBMemo {
  public:
    // Sender, and the reading: the handler may change it.
    using TYomiOutEvent = std::function<void(YomiDBMemo& sender, std::string& yomi)>;

    YomiDBMemo() = default;
    ~YomiDBMemo();
    YomiDBMemo(const YomiDBMemo&) = delete;
    YomiDBMemo& operator=(const YomiDBMemo&) = delete;

    // The memo that receives the readings directly; nullptr: none.
    void SetYomiOut(YomiTarget* target);
    YomiTarget* YomiOut() const { return yomi_out_; }
    TYomiOutEvent OnYomiOut;
    // While the memo has the focus the keyboard's kana toggle is on.
    bool VKkana = true;
    // Sets the kana toggle (the keyboard layer); unset: nothing is switched.
    std::function<void(bool on)> SetKanaToggle;

    // The user committed a conversion and the input method gave its reading.
    // Call before the committed text goes into the memo.
    void ReadingCommitted(std::string reading);
    // The focus came in.
    void Enter();
    // The focus left, after the memo's own exit; `modified`: its text was
    // changed by the user.
    void Exit(bool modified);
    // Esc was pressed in the memo, before the key's own handling.
    void EscKey();

  private:
    friend class YomiTarget;
    bool TargetUsable() const { return yomi_out_ != nullptr && yomi_out_->Usable(); }
    YomiTarget* yomi_out_ = nullptr;
};

}  // namespace ravelto::ledgerwin
