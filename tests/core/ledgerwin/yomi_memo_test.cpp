// The furigana-capturing memo: readings go to the handler, then to the memo
// that receives them; Esc takes them back; leaving stores them.

#include "core/ledgerwin/yomi_memo.h"

#include <gtest/gtest.h>

#include <memory>

namespace ravelto::ledgerwin {
namespace {

// A data-bound memo: what it shows, and its field.
class Memo : public YomiTarget {
  public:
    // Each override reads or writes one public field below, so a case can make the target unusable
    // by changing a single field; shown is what the memo displays and stored is its field's value,
    // kept apart so a test can tell a reading that was only displayed from one that was stored.
    bool HasDataSource() const override { return data_source; }
    std::string DataField() const override { return field; }
    bool Enabled() const override { return enabled; }
    bool ReadOnly() const override { return read_only; }
    std::string DisplayedText() const override { return shown; }
    void SetDisplayedText(const std::string& text) override { shown = text; }
    std::string FieldText() const override { return stored; }
    void SetFieldText(const std::string& text) override { stored = text; }

    bool data_source = true;
    std::string field = "furigana";
    bool enabled = true;
    bool read_only = false;
    std::string shown;
    std::string stored;
};

// The handler sees each reading first and may rewrite it, and only the rewritten text is appended,
// and only to the displayed text: "ya" + "<mada>" + "<taro>" is shown while the stored value stays
// "ya" until the memo is left.
TEST(YomiDBMemo, ReadingsPassTheHandlerThenAppendToTheTarget) {
    YomiDBMemo name;
    Memo kana;
    kana.shown = kana.stored = "ya";
    name.SetYomiOut(&kana);
    std::vector<std::string> seen;
    name.OnYomiOut = [&](YomiDBMemo& sender, std::string& yomi) {
        EXPECT_EQ(&sender, &name);
        seen.push_back(yomi);
        yomi = "<" + yomi + ">";
    };
    name.ReadingCommitted("mada");
    name.ReadingCommitted("taro");
    EXPECT_EQ(seen, (std::vector<std::string>{"mada", "taro"}));
    EXPECT_EQ(kana.shown, "ya<mada><taro>");
    EXPECT_EQ(kana.stored, "ya");

    // A reading the handler empties reaches the handler only.
    name.OnYomiOut = [&](YomiDBMemo&, std::string& yomi) {
        seen.push_back(yomi);
        yomi.clear();
    };
    // Both "x", which the handler clears, and the empty reading still reach the handler, so seen
    // grows from 2 to 4 while nothing is appended.
    name.ReadingCommitted("x");
    name.ReadingCommitted("");
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(kana.shown, "ya<mada><taro>");
}

// Each case spoils one condition of the target; the handler is still called once, but the reading
// is neither shown nor stored.
TEST(YomiDBMemo, OnlyAUsableTargetTakesReadings) {
    struct Case {
        const char* what;
        void (*spoil)(Memo&);
    } cases[] = {
        {"no data source", [](Memo& m) { m.data_source = false; }},
        {"no field", [](Memo& m) { m.field.clear(); }},
        {"disabled", [](Memo& m) { m.enabled = false; }},
        {"read-only", [](Memo& m) { m.read_only = true; }},
    };
    for (const auto& c : cases) {
        YomiDBMemo name;
        Memo kana;
        kana.shown = kana.stored = "a";
        c.spoil(kana);
        name.SetYomiOut(&kana);
        int calls = 0;
        name.OnYomiOut = [&](YomiDBMemo&, std::string&) { ++calls; };
        name.ReadingCommitted("b");
        // Typing over the display after the reading checks that Esc does not reset an unusable
        // target to "a" and that Exit(true) stores nothing into it.
        kana.shown = "typed";
        name.EscKey();
        name.Exit(true);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(kana.shown, "typed") << c.what;
        EXPECT_EQ(kana.stored, "a") << c.what;
    }
    // Without a target and without a handler a reading goes nowhere.
    YomiDBMemo alone;
    // With neither a target nor a handler, these three calls must simply return.
    alone.ReadingCommitted("c");
    alone.EscKey();
    alone.Exit(true);
}

TEST(YomiDBMemo, EscDropsUnstoredReadingsAndLeavingAModifiedMemoStoresThem) {
    YomiDBMemo name;
    Memo kana;
    kana.shown = kana.stored = "sa";
    name.SetYomiOut(&kana);
    name.ReadingCommitted("to");
    name.EscKey();
    EXPECT_EQ(kana.shown, "sa");

    // Esc has reset the display to "sa", so this reading shows "satou"; Exit(false) leaves the
    // field alone and Exit(true) then stores the shown text.
    name.ReadingCommitted("tou");
    name.Exit(false);  // the name was not changed: nothing stored
    EXPECT_EQ(kana.stored, "sa");
    name.Exit(true);
    EXPECT_EQ(kana.stored, "satou");
    // After the store there is nothing left to drop, so Esc resets the display to the stored
    // "satou".
    name.EscKey();
    EXPECT_EQ(kana.shown, "satou");
}

// Enter switches the toggle on and Exit switches it off, whether or not the memo was changed; with
// VKkana false neither call reaches the toggle.
TEST(YomiDBMemo, KanaToggleFollowsTheFocusOnlyWithVKkana) {
    std::vector<bool> toggles;
    YomiDBMemo name;
    name.SetKanaToggle = [&](bool on) { toggles.push_back(on); };
    name.Enter();
    name.Exit(false);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));

    name.VKkana = false;
    name.Enter();
    name.Exit(true);
    EXPECT_EQ(toggles.size(), 2u);
}

// Both memos point at one target; destroying it must clear both, and the later calls on first must
// not touch the freed memo.
TEST(YomiDBMemo, ATargetDestroyedIsForgotten) {
    YomiDBMemo first, second;
    auto kana = std::make_unique<Memo>();
    first.SetYomiOut(kana.get());
    second.SetYomiOut(kana.get());
    kana.reset();
    EXPECT_EQ(first.YomiOut(), nullptr);
    EXPECT_EQ(second.YomiOut(), nullptr);
    first.ReadingCommitted("a");
    first.EscKey();

    // A memo destroyed first leaves the target clean.
    Memo other;
    {
        // gone is destroyed at the end of this block while still pointing at other, and first is
        // detached again, so other must end up referring to neither memo.
        YomiDBMemo gone;
        gone.SetYomiOut(&other);
        first.SetYomiOut(&other);
        first.SetYomiOut(nullptr);
    }
    first.SetYomiOut(&other);
    EXPECT_EQ(first.YomiOut(), &other);

    // The handler may take the target away.
    first.OnYomiOut = [&](YomiDBMemo& sender, std::string&) { sender.SetYomiOut(nullptr); };
    // Because the handler detaches the target during the call, the reading is not appended and
    // other stays empty.
    first.ReadingCommitted("b");
    EXPECT_EQ(other.shown, "");
}

}  // namespace
}  // namespace ravelto::ledgerwin
