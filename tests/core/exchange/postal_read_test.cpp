#include "core/exchange/postal_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exchange/postal_generator.h"
#include "core/exchange/postal_text.h"
#include "core/text/cp932.h"
#include "support/postal_lines.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

namespace fs = std::filesystem;
using testing::KenFile;
using testing::KenLine;
using testing::Workspace;

// Cities in the file's order of prefectures, with names that trip a match
// that looks at the city alone.
std::string Fixture() {
    return KenFile({
        KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
        KenLine("1020072", "東京都", "千代田区", "飯田橋"),
        KenLine("1020082", "東京都", "千代田区", "一番町"),
        KenLine("1020099", "東京都", "千代田区", "一番町東"),
        KenLine("1140000", "東京都", "北区", "以下に掲載がない場合"),
        KenLine("1140002", "東京都", "北区", "王子"),
        KenLine("1830000", "東京都", "府中市", "以下に掲載がない場合"),
        KenLine("1830023", "東京都", "府中市", "宮町"),
        KenLine("1000301", "東京都", "利島村", "利島村一円"),
        KenLine("5140000", "三重県", "津市", "以下に掲載がない場合"),
        KenLine("5140033", "三重県", "津市", "丸之内"),
        KenLine("5300000", "大阪府", "大阪市北区", "以下に掲載がない場合"),
        KenLine("5300001", "大阪府", "大阪市北区", "梅田"),
        KenLine("6950000", "島根県", "江津市", "以下に掲載がない場合"),
        KenLine("6950011", "島根県", "江津市", "江津町"),
        KenLine("9990000", "島根県", "歯", "以下に掲載がない場合"),
        KenLine("7260000", "広島県", "府中市", "以下に掲載がない場合"),
        KenLine("7260002", "広島県", "府中市", "府川町"),
    });
}

struct Case {
    const char* address;
    const char* code;
};

// Every case through both the kept file and the plain walk.
void ExpectCodes(const std::string& bytes, std::initializer_list<Case> cases) {
    const PostCodeFile file(bytes);
    const SequentialPostRead walk(bytes);
    for (const Case& c : cases) {
        EXPECT_EQ(file.Find(sj(c.address)), c.code) << c.address;
        EXPECT_EQ(walk.Find(sj(c.address)), c.code) << c.address;
    }
}

TEST(PostReadTest, AnAreaOfTheCityGivesItsCodeElseThePlaceholdersCode) {
    ExpectCodes(Fixture(), {
                               {"東京都千代田区飯田橋３－１－１", "1020072"},
                               // The first line of the city whose area occurs: a later
                               // line of the same city is not looked at.
                               {"東京都千代田区一番町東１", "1020082"},
                               {"東京都千代田区霞が関１－１", "1000000"},
                               {"東京都北区王子１", "1140002"},
                               {"東京都利島村２４８", "1000301"},
                               {"北海道札幌市中央区", ""},
                               {"", ""},
                           });
}

TEST(PostReadTest, AnAddressWithAPrefectureOnlyMatchesLinesOfThatPrefecture) {
    ExpectCodes(Fixture(), {
                               {"広島県府中市府川町３", "7260002"},
                               {"大阪府大阪市北区梅田１－１", "5300001"},
                               {"大阪府大阪市北区中之島", "5300000"},
                               {"島根県江津市江津町１１", "6950011"},
                               {"三重県津市丸之内１", "5140033"},
                               // The file's last city: its run ends with the file.
                               {"広島県府中市元町", "7260000"},
                               // Without a prefecture the city alone decides, as before.
                               {"府中市宮町１", "1830023"},
                               {"府中市府川町３", "1830000"},
                               {"江津市江津町１１", "5140000"},
                               {"大阪市北区梅田", "1140000"},
                           });
}

TEST(PostReadTest, NamesMatchOnlyWholeCharacters) {
    // 且鼻 is 8A 8E 95 40: the bytes 8E 95 (歯) straddle its two characters.
    ExpectCodes(Fixture(), {{"島根県且鼻", ""}, {"島根県歯", "9990000"}});
    EXPECT_FALSE(ContainsText(sj("且鼻"), sj("歯")));
    EXPECT_TRUE(ContainsText(sj("且鼻歯"), sj("歯")));
}

TEST(PostReadTest, ColumnsPastTheNineteenthAreIgnored) {
    // Columns 9 to 19 all occur in the address; column 20's 0 would end the
    // match on this line if it were read, so the placeholder's code stays.
    std::string wide = "13101,\"100  \",\"1020001\",\"\",\"\",\"\",\"東京都\",\"千代田区\"";
    for (int i = 9; i <= 19; ++i)
        wide += ",\"町\"";
    wide += ",0\r\n";
    const std::string bytes =
        KenFile({KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"), wide,
                 KenLine("1020072", "東京都", "千代田区", "飯田橋")});
    ExpectCodes(bytes, {{"東京都千代田区町", "1000000"}, {"東京都千代田区町飯田橋", "1020072"}});
}

class PostReaderTest : public ::testing::Test {
  protected:
    fs::path File() const { return Workspace::StartDir() / "KEN_ALL.CSV"; }
    PostReader reader_{Workspace::StartDir()};
};

TEST_F(PostReaderTest, WithoutTheFileThereIsNoCode) {
    EXPECT_EQ(reader_.PostRead(sj("東京都千代田区飯田橋")), "");
    fs::create_directory(File());
    EXPECT_THROW(reader_.PostRead(sj("東京都千代田区飯田橋")), PostReadError);
}

TEST_F(PostReaderTest, TheFileIsReadAgainWhenItChanges) {
    const std::string address = sj("東京都千代田区飯田橋");
    testing::WriteFileBytes(File(), KenFile({KenLine("1020072", "東京都", "千代田区", "飯田橋")}));
    EXPECT_EQ(reader_.PostRead(address), "1020072");

    // Another size.
    testing::WriteFileBytes(File(), KenFile({KenLine("1029999", "東京都", "千代田区", "飯田橋"),
                                             KenLine("1020082", "東京都", "千代田区", "一番町")}));
    EXPECT_EQ(reader_.PostRead(address), "1029999");

    // The same size, written later.
    const fs::file_time_type before = fs::last_write_time(File());
    testing::WriteFileBytes(File(), KenFile({KenLine("1028888", "東京都", "千代田区", "飯田橋"),
                                             KenLine("1020082", "東京都", "千代田区", "一番町")}));
    fs::last_write_time(File(), before + std::chrono::seconds(2));
    EXPECT_EQ(reader_.PostRead(address), "1028888");

    // Gone.
    fs::remove(File());
    EXPECT_EQ(reader_.PostRead(address), "");
}

// Addresses made of the lines of a file: prefecture, city, the area without
// what stands in parentheses, and a house number.
std::vector<std::string> AddressesOf(const std::string& bytes) {
    static const std::string open = sj("（");
    static const std::string house = sj("１－２－３");
    std::vector<std::string> out;
    PostalLines lines(bytes);
    std::string_view line;
    std::vector<std::string_view> c;
    while (lines.Next(line)) {
        SplitColumns(line, 15, c);
        if (c.size() < 9) continue;
        std::string area(Unquoted(c[8]));
        if (const size_t at = area.find(open); at != std::string::npos) area.resize(at);
        out.push_back(std::string(Unquoted(c[6])) + std::string(Unquoted(c[7])) + area + house);
    }
    return out;
}

TEST(PostReadTokyoTest, EveryAddressOfTheTokyoFileGetsACode) {
    const std::string bytes = testing::ReadFileBytes(testing::TokyoFile());
    fs::copy_file(testing::TokyoFile(), Workspace::StartDir() / "KEN_ALL.CSV");
    PostReader reader(Workspace::StartDir());
    const SequentialPostRead walk(bytes);
    const std::vector<std::string> addresses = AddressesOf(bytes);
    ASSERT_EQ(addresses.size(), 4165u);
    for (const std::string& address : addresses) {
        const std::string code = reader.PostRead(address);
        EXPECT_EQ(code.size(), 7u) << Cp932ToUtf8(address);
        EXPECT_EQ(code, walk.Find(address)) << Cp932ToUtf8(address);
    }
    EXPECT_EQ(reader.PostRead(sj("東京都千代田区飯田橋３－１０")), "1020072");
    EXPECT_EQ(reader.PostRead(sj("東京都府中市宮町１－５０")), "1830023");
    EXPECT_EQ(reader.PostRead(sj("東京都府中市どこか１")), "1830000");
    EXPECT_EQ(reader.PostRead(sj("東京都利島村２４８")), "1000301");
    EXPECT_EQ(reader.PostRead(sj("東京都北区王子１")), "1140002");
}

TEST(PostReadDifferentialTest, KeptFileAgreesWithThePlainWalkOnAGeneratedFile) {
    const std::string bytes = GeneratePostalFile(100000, 11);
    const PostCodeFile file(bytes);
    const SequentialPostRead walk(bytes);
    std::vector<std::string> addresses = AddressesOf(bytes);
    ASSERT_EQ(addresses.size(), 100000u);
    // Hard cases: cities inside other cities' names, the same city in two
    // prefectures, no prefecture, no city, an address cut inside a character.
    for (const char* a :
         {"広島県府中市", "東京都府中市", "府中市", "大阪府大阪市北区", "東京都北区", "北区",
          "島根県江津市", "三重県津市", "江津市", "津市", "大阪市北区", "埼玉県北区",
          "愛知県中村区", "中村区", "東京都", "", "１－２"})
        addresses.push_back(sj(a));
    addresses.push_back(sj("東京都府中市").substr(0, 7));
    size_t found = 0;
    for (const std::string& address : addresses) {
        const std::string code = file.Find(address);
        ASSERT_EQ(code, walk.Find(address)) << Cp932ToUtf8Lenient(address);
        found += !code.empty();
    }
    EXPECT_GT(found, 98000u);
}

}  // namespace
}  // namespace ravelto::exchange
