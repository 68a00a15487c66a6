#include "core/exchange/postal_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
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
// that looks for names anywhere in the address.
std::string Fixture() {
    return KenFile({
        KenLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
        KenLine("1020072", "東京都", "千代田区", "飯田橋"),
        KenLine("1020082", "東京都", "千代田区", "一番町"),
        KenLine("1020099", "東京都", "千代田区", "一番町東"),
        KenLine("1000004", "東京都", "千代田区", "大手町（次のビルを除く）"),
        KenLine("1006890", "東京都", "千代田区", "大手町ＪＡビル（地階・階層不明）"),
        KenLine("1006801", "東京都", "千代田区", "大手町ＪＡビル（１階）"),
        KenLine("1140000", "東京都", "北区", "以下に掲載がない場合"),
        KenLine("1140002", "東京都", "北区", "王子"),
        KenLine("1400000", "東京都", "品川区", "以下に掲載がない場合"),
        KenLine("1400014", "東京都", "品川区", "大井"),
        KenLine("1400015", "東京都", "品川区", "西大井"),
        KenLine("1400011", "東京都", "品川区", "東大井"),
        KenLine("1400013", "東京都", "品川区", "南大井"),
        KenLine("1830000", "東京都", "府中市", "以下に掲載がない場合"),
        KenLine("1830023", "東京都", "府中市", "宮町"),
        KenLine("1000301", "東京都", "利島村", "利島村一円"),
        KenLine("5140000", "三重県", "津市", "以下に掲載がない場合"),
        KenLine("5140033", "三重県", "津市", "丸之内"),
        KenLine("5300000", "大阪府", "大阪市北区", "以下に掲載がない場合"),
        KenLine("5300001", "大阪府", "大阪市北区", "梅田"),
        // 一円 is also a place's name: the area matches as a name, and the
        // city's 以下に掲載がない場合 stays the code of the rest.
        KenLine("5221341", "滋賀県", "犬上郡多賀町", "一円"),
        KenLine("5221700", "滋賀県", "犬上郡多賀町", "以下に掲載がない場合"),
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

TEST(PostReadTest, TheLongestAreaAfterTheCityGivesTheCodeElseThePlaceholder) {
    ExpectCodes(Fixture(), {
                               {"東京都千代田区飯田橋３－１－１", "1020072"},
                               // Not the first area found in the address: the one it
                               // goes on with, and of those the longest.
                               {"東京都品川区西大井１－２", "1400015"},
                               {"東京都品川区南大井３", "1400013"},
                               {"東京都品川区東大井５－１", "1400011"},
                               {"東京都品川区大井１", "1400014"},
                               {"東京都千代田区一番町東１", "1020099"},
                               {"東京都千代田区一番町１", "1020082"},
                               // Parentheses say which part of an area a code covers.
                               {"東京都千代田区大手町１－１", "1000004"},
                               {"東京都千代田区大手町ＪＡビル（１階）", "1006801"},
                               {"東京都千代田区霞が関１－１", "1000000"},
                               {"東京都北区王子１", "1140002"},
                               {"東京都利島村２４８", "1000301"},
                               {"滋賀県犬上郡多賀町一円３", "5221341"},
                               {"滋賀県犬上郡多賀町多賀６０４", "5221700"},
                               // Spaces between the parts.
                               {"　東京都 品川区　西大井１", "1400015"},
                               {"北海道札幌市中央区", ""},
                               {"", ""},
                           });
}

TEST(PostReadTest, TheAddressBeginsWithTheCityOrWithItsPrefecture) {
    ExpectCodes(Fixture(), {
                               {"広島県府中市府川町３", "7260002"},
                               {"大阪府大阪市北区梅田１－１", "5300001"},
                               {"大阪府大阪市北区中之島", "5300000"},
                               {"島根県江津市江津町１１", "6950011"},
                               {"三重県津市丸之内１", "5140033"},
                               // The file's last city.
                               {"広島県府中市元町", "7260000"},
                               // Without a prefecture: a city that ends inside
                               // another's name (津市 in 江津市, 北区 in 大阪市北区)
                               // is not the address's city.
                               {"品川区西大井１", "1400015"},
                               {"府中市宮町１", "1830023"},
                               {"江津市江津町１１", "6950011"},
                               {"大阪市北区梅田", "5300001"},
                               // A city of two prefectures: the one whose area follows,
                               // else the first.
                               {"府中市府川町３", "7260002"},
                               {"府中市元町", "1830000"},
                               // A prefecture binds its city; a city must come first.
                               {"東京都江津市江津町", ""},
                               {"住所東京都品川区西大井１", ""},
                           });
}

TEST(PostReadTest, NamesMatchOnlyWholeCharacters) {
    // 且鼻 is 8A 8E 95 40: the bytes 8E 95 (歯) straddle its two characters.
    ExpectCodes(Fixture(), {{"島根県且鼻", ""}, {"島根県歯", "9990000"}});
    EXPECT_FALSE(ContainsText(sj("且鼻"), sj("歯")));
    EXPECT_TRUE(ContainsText(sj("且鼻歯"), sj("歯")));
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

TEST(PostReadTokyoTest, EveryLineOfTheTokyoFileGivesItsOwnCode) {
    const std::string bytes = testing::ReadFileBytes(testing::TokyoFile());
    fs::copy_file(testing::TokyoFile(), Workspace::StartDir() / "KEN_ALL.CSV");
    PostReader reader(Workspace::StartDir());
    const SequentialPostRead walk(bytes);

    // The address of each line: prefecture, city and area as the line has
    // them, and the same without the prefecture. An address that several
    // lines share has no code of its own.
    std::map<std::string, std::set<std::string>> codes_of;
    std::vector<std::pair<std::string, std::string>> own;
    PostalLines lines(bytes);
    std::string_view line;
    std::vector<std::string_view> c;
    while (lines.Next(line)) {
        SplitColumns(line, 15, c);
        ASSERT_GE(c.size(), 9u);
        const std::string code(Unquoted(c[2]));
        const std::string city_area = std::string(Unquoted(c[7])) + std::string(Unquoted(c[8]));
        for (const std::string& address : {std::string(Unquoted(c[6])) + city_area, city_area}) {
            codes_of[address].insert(code);
            own.emplace_back(address, code);
        }
    }
    ASSERT_EQ(own.size(), 2 * 4165u);
    size_t checked = 0;
    for (const auto& [address, code] : own) {
        if (codes_of[address].size() != 1) continue;
        ++checked;
        EXPECT_EQ(reader.PostRead(address), code) << Cp932ToUtf8(address);
        EXPECT_EQ(walk.Find(address), code) << Cp932ToUtf8(address);
    }
    EXPECT_EQ(checked, 2 * 4165u);

    // With a house number, without the parentheses: a code, the walk's.
    for (const std::string& address : AddressesOf(bytes)) {
        const std::string code = reader.PostRead(address);
        EXPECT_EQ(code.size(), 7u) << Cp932ToUtf8(address);
        EXPECT_EQ(code, walk.Find(address)) << Cp932ToUtf8(address);
    }
    for (const Case& hand : {
             Case{"東京都千代田区飯田橋３－１０", "1020072"},
             Case{"東京都府中市宮町１－５０", "1830023"},
             Case{"東京都府中市どこか１", "1830000"},
             Case{"東京都利島村２４８", "1000301"},
             Case{"東京都北区王子１", "1140002"},
             Case{"東京都品川区西大井１", "1400015"},
             Case{"東京都品川区南大井６－２０", "1400013"},
             Case{"東京都千代田区大手町１－３", "1000004"},
         })
        EXPECT_EQ(reader.PostRead(sj(hand.address)), hand.code) << hand.address;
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
