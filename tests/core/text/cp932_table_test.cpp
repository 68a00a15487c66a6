// Every CP932 code and every character CP932 has, held to the table glibc's
// iconv gives (tests/data/text/cp932_glibc.txt): the Windows build converts
// through the system's code page and must read and write the same text.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/cp932.h"

namespace ravelto {
namespace {

// Encodes one code point as one to three UTF-8 bytes; the tests pass only code points below
// 0x10000, so no four-byte form is built. For example, 0xA5 takes the two-byte branch and gives C2
// A5.
std::string Utf8(unsigned cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Turns hex text into bytes, two digits per byte, so "8160" gives the bytes 0x81 0x60; a final odd
// digit is skipped because the loop needs both digits of a pair.
std::string Bytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Prints each byte as two uppercase hex digits; reading the bytes as unsigned char makes 0xFF
// print as "FF" rather than a sign-extended value. The buffer holds two digits and the terminator.
std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

// Holds the data file's three views of CP932, which the tests below compare against the converter.
struct Table {
    std::map<std::string, std::string> reads;            // code bytes → UTF-8
    std::map<std::string, std::string> writes;           // UTF-8 → code bytes
    std::map<std::string, std::set<std::string>> homes;  // UTF-8 → every code read as it
};

// Parses the data file once, on first use, through a function-local static. A "D" line is a code
// in hex followed by one or more code points that are joined into its text. Any other kind of line
// maps one code point to one code, with "-" stored as an empty code.
const Table& Glibc() {
    static const Table table = [] {
        Table t;
        // If the file cannot be opened, the loop reads nothing and the table stays empty; the size
        // assertion in the first test catches that.
        std::ifstream in(std::string(RAVELTO_TEST_DATA_DIR) + "/text/cp932_glibc.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string kind, key, value;
            fields >> kind >> key;
            if (kind == "D") {
                std::string text;
                while (fields >> value)
                    text += Utf8(static_cast<unsigned>(std::stoul(value, nullptr, 16)));
                t.reads[Bytes(key)] = text;
                // Collects every code that reads as the same text, so a character with several
                // codes shows up as a set with more than one member.
                t.homes[text].insert(Bytes(key));
            } else {
                fields >> value;
                t.writes[Utf8(static_cast<unsigned>(std::stoul(key, nullptr, 16)))] =
                    value == "-" ? std::string() : Bytes(value);
            }
        }
        return t;
    }();
    return table;
}

// Bytes below 0x80 must read as themselves. For each byte from 0x80 up, a lead byte is paired with
// every trail from 0x40 to 0xFC, and any other byte is tried alone. Mismatches are gathered so
// that one run reports them all.
TEST(Cp932Table, EveryCodeReadsAsGlibcReadsIt) {
    const Table& t = Glibc();
    // More than 9000 entries shows the data file was found and read, so an empty table cannot pass
    // as zero mismatches.
    ASSERT_GT(t.reads.size(), 9000u);
    std::vector<std::string> wrong;
    for (int b = 0; b < 0x80; ++b) {
        const std::string c(1, static_cast<char>(b));
        if (Cp932ToUtf8(c) != c) wrong.push_back(Hex(c));
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        const bool double_byte = IsLeadByte(static_cast<unsigned char>(lead));
        // For a byte that is not a lead, the loop runs once with trail 0, and that trail is never
        // appended to the code.
        for (int trail = double_byte ? 0x40 : 0; trail < (double_byte ? 0xFD : 1); ++trail) {
            std::string code(1, static_cast<char>(lead));
            if (double_byte) code += static_cast<char>(trail);
            const auto expected = t.reads.find(code);
            // A code missing from the table must fail IsValidCp932; it is not passed to
            // Cp932ToUtf8 at all.
            if (expected == t.reads.end()) {
                if (IsValidCp932(code)) wrong.push_back(Hex(code) + " read, glibc refuses it");
                continue;
            }
            try {
                if (Cp932ToUtf8(code) != expected->second) wrong.push_back(Hex(code));
            } catch (const TextError&) {
                wrong.push_back(Hex(code) + " refused");
            }
            // Even when the text matches, the validity check must agree that the code is valid.
            if (!IsValidCp932(code)) wrong.push_back(Hex(code) + " not valid");
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " codes differ, first " << wrong.front();
}

// A character with two codes (the NEC-selected IBM extensions, NEC row 13)
// is written as glibc writes it, so that text typed on either system is the
// same bytes in the ledger.
TEST(Cp932Table, EveryCharacterIsWrittenAsGlibcWritesIt) {
    // A character with an explicit write entry must be written as that code. Otherwise exactly one
    // code may read as it, and that code is the expected output. Write entries for text that no
    // code reads as are checked last.
    const Table& t = Glibc();
    std::vector<std::string> wrong;
    auto expect = [&](const std::string& text, const std::string& code) {
        try {
            const std::string written = Utf8ToCp932(text);
            if (written != code)
                wrong.push_back(Hex(text) + " → " + Hex(written) + ", not " + Hex(code));
        } catch (const TextError&) {
            wrong.push_back(Hex(text) + " refused");
        }
    };
    for (const auto& [text, codes] : t.homes) {
        const auto w = t.writes.find(text);
        if (w != t.writes.end()) {
            expect(text, w->second);
        } else {
            ASSERT_EQ(codes.size(), 1u) << Hex(text);
            expect(text, *codes.begin());
        }
    }
    for (const auto& [text, code] : t.writes)
        if (!t.homes.contains(text)) expect(text, code);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " characters differ, first " << wrong.front();
}

// What glibc cannot write, Windows must not write either (it would write a
// look-alike, or the private-use codes of its own table).
TEST(Cp932Table, EveryCharacterGlibcRefusesIsRefused) {
    // Walks every code point from 0x80 to 0xFFFF that neither map knows, and each one must throw
    // TextError. Any output it does produce is recorded next to its input.
    const Table& t = Glibc();
    std::vector<std::string> wrong;
    for (unsigned cp = 0x80; cp < 0x10000; ++cp) {
        // Code points 0xD800 to 0xDFFF are surrogates, which are not characters on their own in
        // UTF-8, so they are skipped.
        if (cp >= 0xD800 && cp < 0xE000) continue;
        const std::string text = Utf8(cp);
        if (t.homes.contains(text) || t.writes.contains(text)) continue;
        try {
            wrong.push_back(Hex(text) + " → " + Hex(Utf8ToCp932(text)));
        } catch (const TextError&) {
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " characters written, first " << wrong.front();
}

// Each message must name the offending byte in hex and its position counted from 1. In the third
// case the first pair is accepted, so only the third byte is named.
TEST(Cp932Table, WhatNeitherHasIsRefusedAtItsPlace) {
    struct Case {
        std::string cp932;
        const char* message;
    } cases[] = {
        {"A\x81", "0x81（2 バイト目）"},  // a lead byte at the end
        {"AB\x80", "0x80（3 バイト目）"},
        {"\x82\xA0\xFF", "0xFF（3 バイト目）"},
        {"\x85\x40", "0x85（1 バイト目）"},  // an empty row
    };
    for (const auto& c : cases) {
        try {
            Cp932ToUtf8(c.cp932);
            ADD_FAILURE() << Hex(c.cp932) << " read";
        } catch (const TextError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(IsValidCp932(c.cp932)) << Hex(c.cp932);
    }
    // These inputs hold a code point above 0xFFFF, a code point CP932 lacks, and a UTF-8 sequence
    // cut off after its first byte. Each must throw.
    for (const char* utf8 : {"あ\U0001F600い", "あ\u00B7", "ｱ\xC3"}) {
        EXPECT_THROW(Utf8ToCp932(utf8), TextError) << utf8;
    }
    try {
        Utf8ToCp932("山田\u00B7太郎");
        ADD_FAILURE();
    } catch (const TextError& e) {
        EXPECT_NE(std::string(e.what()).find("U+00B7"), std::string::npos) << e.what();
    }
    // The lenient reader replaces only the bad byte with U+FFFD and carries on with the bytes
    // after it.
    EXPECT_EQ(Cp932ToUtf8Lenient("\x82\xA0\xFF\x82\xA2"), "あ\uFFFDい");
}

}  // namespace
}  // namespace ravelto
