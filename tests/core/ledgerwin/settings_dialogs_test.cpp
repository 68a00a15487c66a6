/*
 * Tests the settings dialogs of the ledger window against scripted answers: the startup password
 * as set and as asked at start, the payment kinds list, the company information with its
 * registration number, the title colors and a settings file that cannot be written. Each test
 * queues answers on ScriptedQuestions with Then, ThenText and ThenClosed, calls one dialog
 * function with the working directory as the settings folder, and then checks what was asked, the
 * messages shown and the INI bytes read back through ReadBytes. All settings files live in that
 * one directory, so a file one test writes is there for the next unless the test removes it.
 */
#include "core/ledgerwin/settings_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/registration_number.h"
#include "core/settings/startup_settings.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"

namespace ravelto {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedQuestions;

// Reads the whole file in binary mode, so the CR LF line ends come back as bytes; a file that
// cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every settings file is written to and read from the working directory.
const fs::path kDir = ".";

TEST(PasswordPath, SetThenAskRight) {
    ScriptedQuestions q;
    // The setting and its confirmation are the same text, so the first call writes the file.
    q.ThenText("s3cret").ThenText("s3cret");
    EXPECT_TRUE(SetStartupPassword(q, kDir));
    ASSERT_EQ(q.AskedList().size(), 2u);
    for (const auto& asked : q.AskedList())
        EXPECT_EQ(asked.kind, "password");
    EXPECT_EQ(q.AskedList()[0].text, sj("パスワードの設定"));
    EXPECT_EQ(q.AskedList()[1].text, sj("パスワードの確認"));
    EXPECT_EQ(ReadBytes("RcPass.INI"), "s3cret\r\n");  // as typed

    // The next start reads it and asks.
    PasswordIni ini;
    // Reading the file back as a new start would, rather than trusting what SetStartupPassword
    // returned.
    ini.Read(kDir);
    ASSERT_EQ(ini.StartupPassword, "s3cret");
    // One answer for the single prompt a start shows when a password is set.
    q.ThenText("s3cret");
    EXPECT_TRUE(AskStartupPassword(q, ini.StartupPassword));
    EXPECT_EQ(q.AskedList().back().text, sj("パスワード"));
    // A right password shows no message at all.
    EXPECT_TRUE(q.Messages().empty());
}

// A wrong password is said so and asked again, three tries in all; the
// comparison is exact, and closing the prompt ends at once.
TEST(PasswordPath, StartAllowsThreeTriesAndSaysSo) {
    using Typed = std::optional<std::string>;
    // An empty Typed stands for a prompt closed without typing.
    struct Case {
        std::vector<Typed> typed;  // each wrong text is followed by its message
        // Whether AskStartupPassword should report the ledger opened.
        bool opened;
    };
    // Traced: the third case has a trailing space and then an empty text, two wrong tries with two
    // messages before the exact text opens; the fourth case spends all three tries and its third
    // message names 終了; the last two cases close the prompt, which brings no message of its own.
    const Case cases[] = {
        {{"s3cret"}, true},
        {{"S3cret", "s3cret"}, true},
        {{"s3cret ", "", "s3cret"}, true},
        {{"S3cret", "s3cret ", "secret"}, false},
        {{Typed()}, false},
        {{"x", Typed()}, false},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        ScriptedQuestions q;
        size_t wrong = 0;
        // Each wrong text brings a message that needs an Ok; a closed prompt brings none, so only
        // wrong texts get an extra answer.
        for (const Typed& typed : c.typed) {
            q.Then(typed);
            // The comparison is exact: a case change or a trailing space counts as wrong.
            if (typed && *typed != "s3cret") {
                q.Then(Answer::Ok);
                ++wrong;
            }
        }
        const std::string name = "case " + std::to_string(n);
        EXPECT_EQ(AskStartupPassword(q, "s3cret"), c.opened) << name;
        // Nothing left pending shows no prompt came after the third wrong try or after a close,
        // and that no scripted answer went unused.
        EXPECT_EQ(q.Pending(), 0u) << name;
        std::vector<std::string> messages = q.Messages();
        ASSERT_EQ(messages.size(), wrong) << name;
        for (size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].rfind("パスワードが違います。", 0), 0u) << messages[i];
            // Only the message after the kPasswordTries-th wrong try says the program ends; with
            // three tries that is messages[2] alone.
            const bool last = i + 1 == static_cast<size_t>(kPasswordTries);
            EXPECT_EQ(messages[i].find("終了") != std::string::npos, last) << messages[i];
        }
    }
}

// The two texts must be the same; a mismatch writes nothing and asks again.
TEST(PasswordPath, SettingRefusesTwoDifferentTexts) {
    ScriptedQuestions q;
    // This first setting is the baseline the refused attempts must leave on disk.
    q.ThenText("abc").ThenText("abc");
    ASSERT_TRUE(SetStartupPassword(q, kDir));
    // The mismatch shows a message, then asks from the first prompt again; closing the
    // confirmation of the retry ends the call with false and nothing written.
    q.ThenText("new1").ThenText("new2").Then(Answer::Ok).ThenText("new3").ThenClosed();
    EXPECT_FALSE(SetStartupPassword(q, kDir));
    EXPECT_EQ(ReadBytes("RcPass.INI"), "abc\r\n");
    ASSERT_EQ(q.Messages().size(), 1u);
    EXPECT_EQ(q.Messages()[0].rfind("パスワードが一致しません。", 0), 0u);
    EXPECT_EQ(q.Pending(), 0u);

    // The same retry, now confirmed, writes the third text.
    q.ThenText("new1").ThenText("new2").Then(Answer::Ok).ThenText("new3").ThenText("new3");
    EXPECT_TRUE(SetStartupPassword(q, kDir));
    EXPECT_EQ(ReadBytes("RcPass.INI"), "new3\r\n");
}

TEST(PasswordPath, EmptyPasswordRemovesThePromptAndClosingChangesNothing) {
    ScriptedQuestions q;
    // Answers for three calls in order: the first setting, a prompt closed at once, and an empty
    // password typed twice.
    q.ThenText("abc").ThenText("abc").ThenClosed().ThenText("").ThenText("");
    SetStartupPassword(q, kDir);
    EXPECT_FALSE(SetStartupPassword(q, kDir));
    EXPECT_EQ(ReadBytes("RcPass.INI"), "abc\r\n");
    EXPECT_TRUE(SetStartupPassword(q, kDir));
    // An empty password is stored as an empty line, not as a missing file.
    EXPECT_EQ(ReadBytes("RcPass.INI"), "\r\n");
    PasswordIni ini;
    ini.Read(kDir);
    EXPECT_TRUE(AskStartupPassword(q, ini.StartupPassword));
    // Two asks for the first call, one for the closed one and two for the empty one: the start
    // asked nothing.
    EXPECT_EQ(q.AskedList().size(), 5u);  // no prompt
}

// A password line that is not valid Shift-JIS is still a password: no typed
// text matches it, and the ledger stays closed rather than open to anyone.
TEST(PasswordPath, PasswordThatIsNotShiftJisIsNotDropped) {
    // Written raw in binary so the bytes reach the file as they are.
    std::ofstream("RcPass.INI", std::ios::binary) << "\x81\x20pw\r\n";
    PasswordIni ini;
    ini.Read(kDir);
    // The bytes are kept as read, with only the line end taken off.
    EXPECT_EQ(ini.StartupPassword, "\x81\x20pw");
    ScriptedQuestions q;
    // Three wrong tries, each with its message: neither the readable tail, the empty text nor the
    // lone lead byte matches the stored line.
    q.ThenText("pw")
        .Then(Answer::Ok)
        .ThenText("")
        .Then(Answer::Ok)
        .ThenText("\x81")
        .Then(Answer::Ok);
    EXPECT_FALSE(AskStartupPassword(q, ini.StartupPassword));
    EXPECT_EQ(q.Pending(), 0u);
}

TEST(PaymentKinds, EditedListIsReturnedAndSavedCancelChangesNothing) {
    ScriptedQuestions q;
    // The current list is what the list editor is shown.
    std::vector<std::string> current = PaymentKindsIni::DefaultKinds();
    // An empty line in the middle is kept as an entry, not dropped.
    std::vector<std::string> edited = {sj("口座振込み"), "", sj("クレジット")};
    q.Then(std::optional<std::vector<std::string>>(edited));
    auto result = EditPaymentKinds(q, kDir, current);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, edited);
    ASSERT_EQ(q.AskedList().size(), 1u);
    EXPECT_EQ(q.AskedList()[0].text, sj("”入金種別”の修正"));
    auto request = std::any_cast<ListEditRequest>(q.AskedList()[0].request);
    EXPECT_EQ(request.lines, current);
    // One kind per line with CR LF, the empty entry as an empty line.
    EXPECT_EQ(ReadBytes("RcInType.INI"), sj("口座振込み") + "\r\n\r\n" + sj("クレジット") + "\r\n");
    PaymentKindsIni ini;
    ini.Read(kDir);
    EXPECT_EQ(ini.Kinds, edited);

    // An empty optional is a cancel: no result and the saved list stays.
    q.Then(std::optional<std::vector<std::string>>());
    EXPECT_FALSE(EditPaymentKinds(q, kDir, edited));
    ini.Read(kDir);
    EXPECT_EQ(ini.Kinds, edited);
}

TEST(CompanyInfoDialog, OkWritesCancelKeepsTypedValuesInMemoryOnly) {
    ScriptedQuestions q;
    CompanyInfo current;
    current.CompanyName() = sj("山田自動車");
    // The file's baseline, which the cancel below must leave untouched.
    current.Write(kDir);

    CompanyInfo typed = current;
    typed.CompanyName() = sj("山田モータース");
    // The false flag is a cancel of the dialog.
    q.Then(CompanyInfoResult{false, typed});
    EXPECT_FALSE(EditCompanyInfo(q, kDir, current));
    EXPECT_EQ(current.CompanyName(), sj("山田モータース"));  // printing uses what was typed
    CompanyInfo saved;
    saved.Read(kDir);
    EXPECT_EQ(saved.CompanyName(), sj("山田自動車"));  // the file is untouched

    // The true flag is OK: the typed values go to the file.
    q.Then(CompanyInfoResult{true, typed});
    EXPECT_TRUE(EditCompanyInfo(q, kDir, current));
    saved.Read(kDir);
    EXPECT_EQ(saved, typed);
}

TEST(RegistrationNumber, TypedFormsAndCheckDigit) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    const Case cases[] = {
        {"T7000012050002", "T7000012050002"},
        {"7000012050002", "T7000012050002"},  // the T is added
        {"ｔ7000-0120-50002", "T7000012050002"},
        {"Ｔ７０００　０１２０　５０００２", "T7000012050002"},
        {"T７０００－０１２０ー５０００２", "T7000012050002"},
        {"", ""},
        {"  ", ""},
        {"T700001205000", nullptr},    // 12 digits
        {"T70000120500021", nullptr},  // 14 digits
        {"TT7000012050002", nullptr},
        {"7000012050002T", nullptr},
        {"T", nullptr},
        {"登録T7000012050002", nullptr},
    };
    for (const Case& c : cases) {
        // The typed text is converted to CP932 first, so full-width letters and digits reach the
        // normalizer as the program stores them.
        std::optional<std::string> stored = NormalizeRegistrationNumber(sj(c.typed));
        if (c.stored == nullptr) {
            EXPECT_FALSE(stored) << c.typed;
        } else {
            ASSERT_TRUE(stored) << c.typed;
            EXPECT_EQ(*stored, c.stored) << c.typed;
        }
    }
    // The check digit is tested on the normalized form: a changed first digit, a changed last
    // digit, the last two digits swapped, an empty text and a bare T all fail.
    EXPECT_TRUE(RegistrationCheckDigitFits("T7000012050002"));
    for (const char* wrong : {"T8000012050002", "T7000012050003", "T7000012050020", "", "T"})
        EXPECT_FALSE(RegistrationCheckDigitFits(wrong)) << wrong;
}

TEST(RegistrationNumber, RefusedAskedAgainWarnedKeptOnYesAndStoredApart) {
    ScriptedQuestions q;
    CompanyInfo current;
    current.CompanyName() = sj("山田自動車");
    current.Write(kDir);
    // Kept to show that the registration number never goes into User.INI.
    const std::string user_ini = ReadBytes("User.INI");
    EXPECT_FALSE(fs::exists("RcRegNumber.INI"));  // no number, no file

    CompanyInfo typed = current;
    typed.RegistrationNumber = sj("T123");
    CompanyInfo mended = current;
    mended.RegistrationNumber = sj("Ｔ８０００－０１２０－５０００２");  // check digit wrong
    // Traced: the short number is refused with a message, and the dialog comes back showing it as
    // typed; the full-width number normalizes but its check digit is wrong, so a warning asks to
    // keep it, No brings the dialog back, and Yes keeps it, six asks in all.
    q.Then(CompanyInfoResult{true, typed})
        .Then(Answer::Ok)
        .Then(CompanyInfoResult{true, mended})
        .Then(Answer::No)  // not kept: the dialog again
        .Then(CompanyInfoResult{true, mended})
        .Then(Answer::Yes);
    EXPECT_TRUE(EditCompanyInfo(q, kDir, current));
    EXPECT_EQ(q.Pending(), 0u);
    const auto& asked = q.AskedList();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[1].kind, "message");  // the refusal
    EXPECT_EQ(std::any_cast<CompanyInfoRequest>(asked[2].request).values.RegistrationNumber,
              sj("T123"));  // shown again as typed
    // Kept in normalized form although its check digit is wrong.
    EXPECT_EQ(current.RegistrationNumber, "T8000012050002");
    EXPECT_EQ(ReadBytes("User.INI"), user_ini);  // seven lines as before
    EXPECT_EQ(ReadBytes("RcRegNumber.INI"), "T8000012050002\r\n");
    CompanyInfo saved;
    saved.Read(kDir);
    EXPECT_EQ(saved, current);

    // Emptied: the file says so, and a cancel keeps no malformed number.
    current.RegistrationNumber.clear();
    // The emptied number is saved as an empty line rather than by removing the file.
    q.Then(CompanyInfoResult{true, current});
    EXPECT_TRUE(EditCompanyInfo(q, kDir, current));
    EXPECT_EQ(ReadBytes("RcRegNumber.INI"), "\r\n");
    current.RegistrationNumber = "T7000012050002";
    typed = current;
    typed.RegistrationNumber = "T12";
    // Unlike the company name on a cancel, the registration number in memory keeps its previous
    // value when the typed one is malformed.
    q.Then(CompanyInfoResult{false, typed});
    EXPECT_FALSE(EditCompanyInfo(q, kDir, current));
    EXPECT_EQ(current.RegistrationNumber, "T7000012050002");
    // Removed so that later tests start without the file.
    fs::remove("RcRegNumber.INI");
}

TEST(CompanyInfoDialog, AskedAtStartOnlyWithoutUserIni) {
    ScriptedQuestions q;
    CompanyInfo current;
    // A cancel writes nothing, so User.INI is still missing for the next call.
    q.Then(CompanyInfoResult{false, current});
    AskCompanyInfoWhenMissing(q, kDir, current);
    EXPECT_EQ(q.AskedList().size(), 1u);
    EXPECT_FALSE(CompanyInfo::FileExists(kDir));  // ｷｬﾝｾﾙ writes nothing: asked again next time
    q.Then(CompanyInfoResult{true, current});
    AskCompanyInfoWhenMissing(q, kDir, current);
    EXPECT_TRUE(CompanyInfo::FileExists(kDir));
    // The file now exists, so this call asks nothing and the count stays at two.
    AskCompanyInfoWhenMissing(q, kDir, current);
    EXPECT_EQ(q.AskedList().size(), 2u);
}

TEST(TitleColorsDialog, OkSavesTheNamesAsTypedCloseChangesNothing) {
    ScriptedQuestions q;
    TitleColors current;
    // A closed dialog returns nothing and creates no file.
    q.Then(std::optional<TitleColors>());
    EXPECT_FALSE(EditTitleColors(q, kDir, current));
    EXPECT_FALSE(fs::exists("RcTitleColor.INI"));

    TitleColors chosen;
    // Names are saved as typed, full-width spaces included, even when no color has that name.
    chosen.Titles = sj("　黒　色");
    chosen.Borders = sj("手で打った色");
    q.Then(std::optional<TitleColors>(chosen));
    auto result = EditTitleColors(q, kDir, current);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, chosen);
    TitleColors saved;
    saved.Read(kDir);
    EXPECT_EQ(saved, chosen);
    EXPECT_TRUE(ColorByName(saved.Titles).IsNone());  // black is saved, but not applied
}

TEST(SettingsDialogs, WriteFailureIsShownAndTheValuesStayInMemory) {
    // A directory named User.INI makes the write fail.
    fs::create_directory("User.INI");  // the file cannot be replaced
    ScriptedQuestions q;
    CompanyInfo current;
    CompanyInfo typed;
    typed.Address() = sj("東京都");
    // OK in the dialog, then Ok for the error message the failed write brings.
    q.Then(CompanyInfoResult{true, typed}).Then(Answer::Ok);
    // Still true: OK was chosen and the typed values are applied in memory even though the file
    // could not be written.
    EXPECT_TRUE(EditCompanyInfo(q, kDir, current));
    EXPECT_EQ(current, typed);
    ASSERT_EQ(q.AskedList().size(), 2u);
    EXPECT_EQ(q.AskedList()[1].kind, "message");
    auto message = std::any_cast<MessageRequest>(q.AskedList()[1].request);
    EXPECT_EQ(message.kind, MessageKind::Error);
    // The message text is CP932; it is converted to UTF-8 to look for the file name.
    EXPECT_NE(Cp932ToUtf8(message.text).find("User.INI"), std::string::npos);
}

}  // namespace
}  // namespace ravelto
