#include "core/text/cp932.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <iconv.h>
#endif

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace ravelto {

namespace {

#ifndef _WIN32

class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw TextError(std::string("文字コード変換を準備できません: ") + from + " → " + to);
    }
    ~Iconv() { ::iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much as possible; returns the offset of the first input byte
    // that could not be converted, or npos when all went through.
    size_t Convert(std::string_view in, std::string& out) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t src_left = in.size();
        out.clear();
        char buffer[1024];
        while (src_left > 0) {
            char* dst = buffer;
            size_t dst_left = sizeof buffer;
            size_t rc = ::iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return static_cast<size_t>(src - in.data());
        }
        return std::string_view::npos;
    }

  private:
    iconv_t cd_;
};

Iconv& ToCp932() {
    thread_local Iconv cd("CP932", "UTF-8");
    return cd;
}
Iconv& FromCp932() {
    thread_local Iconv cd("UTF-8", "CP932");
    return cd;
}

#else

// Windows's code page 932 through UTF-16, holding to what the Linux build's
// iconv does: the characters that input methods and other systems use for
// the wave dash, minus, double bar, yen sign, overline, cent, pound, not sign
// and em dash are written as the CP932 codes glibc gives them, where Windows
// would refuse them (or write a look-alike of its own choosing).
class CodePage {
  public:
    enum class Direction { ToCp932, FromCp932 };
    explicit CodePage(Direction direction) : direction_(direction) {}

    // As Iconv::Convert: as much as possible; the offset of the first input
    // byte that could not be converted, or npos.
    size_t Convert(std::string_view in, std::string& out) {
        out.clear();
        if (Whole(in, out)) return std::string_view::npos;
        // Character by character, to find where it stops.
        out.clear();
        std::string piece;
        for (size_t at = 0; at < in.size();) {
            const size_t len = std::min(CharLength(in, at), in.size() - at);
            if (!Whole(in.substr(at, len), piece)) return at;
            out += piece;
            at += len;
        }
        return std::string_view::npos;
    }

  private:
    size_t CharLength(std::string_view in, size_t at) const {
        const unsigned char b = static_cast<unsigned char>(in[at]);
        if (direction_ == Direction::FromCp932) return IsLeadByte(b) ? 2 : 1;
        if (b >= 0xF0 && b <= 0xF4) return 4;
        if (b >= 0xE0 && b <= 0xEF) return 3;
        if (b >= 0xC2 && b < 0xE0) return 2;
        return 1;
    }

    static std::wstring Wide(UINT code_page, std::string_view in, bool& ok) {
        std::wstring wide;
        ok = true;
        if (in.empty()) return wide;
        const int n = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(),
                                            static_cast<int>(in.size()), nullptr, 0);
        if (n <= 0) {
            ok = false;
            return wide;
        }
        wide.resize(static_cast<size_t>(n));
        ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(),
                              static_cast<int>(in.size()), wide.data(), n);
        return wide;
    }

    static bool Narrow(UINT code_page, const std::wstring& wide, std::string& out) {
        out.clear();
        if (wide.empty()) return true;
        const DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        BOOL defaulted = FALSE;
        BOOL* used_default = code_page == CP_UTF8 ? nullptr : &defaulted;
        const int n =
            ::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                                  nullptr, 0, nullptr, used_default);
        if (n <= 0 || defaulted) return false;
        out.resize(static_cast<size_t>(n));
        ::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                              out.data(), n, nullptr, used_default);
        return !defaulted;
    }

    // The whole text, or false.
    bool Whole(std::string_view in, std::string& out) const {
        bool ok = false;
        if (direction_ == Direction::FromCp932) {
            if (HasWindowsOnlyByte(in)) return false;
            const std::wstring wide = Wide(932, in, ok);
            return ok && Narrow(CP_UTF8, wide, out);
        }
        std::wstring wide = Wide(CP_UTF8, in, ok);
        if (!ok) return false;
        for (wchar_t& c : wide) {
            if (IsWindowsOnlyCharacter(c)) return false;
            c = AsWindowsWrites(c);
        }
        return Narrow(932, wide, out);
    }

    // Windows reads the single byte 0x80 (as U+0080) where glibc refuses it;
    // 0xA0 and 0xFD to 0xFF, which Windows's table maps to private-use
    // characters, as well.
    static bool IsWindowsOnlySingle(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }
    static bool HasWindowsOnlyByte(std::string_view in) {
        for (size_t i = 0; i < in.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(in[i]);
            if (IsLeadByte(b))
                ++i;
            else if (IsWindowsOnlySingle(b))
                return true;
        }
        return false;
    }
    static bool IsWindowsOnlyCharacter(wchar_t c) {
        return c == L'\u0080' || (c >= L'\uF8F0' && c <= L'\uF8F3');
    }

    // The character Windows writes as the code glibc writes `c` as.
    static wchar_t AsWindowsWrites(wchar_t c) {
        switch (c) {
            case L'\u301C':
                return L'\uFF5E';  // wave dash → ～ 0x8160
            case L'\u2212':
                return L'\uFF0D';  // minus → － 0x817C
            case L'\u2016':
                return L'\u2225';  // double vertical line → ∥ 0x8161
            case L'\u00A5':
                return L'\\';  // yen sign → 0x5C
            case L'\u203E':
                return L'~';  // overline → 0x7E
            case L'\u00A2':
                return L'\uFFE0';  // cent → ￠ 0x8191
            case L'\u00A3':
                return L'\uFFE1';  // pound → ￡ 0x8192
            case L'\u00AC':
                return L'\uFFE2';  // not sign → ￢ 0x81CA
            case L'\u2014':
                return L'\u2015';  // em dash → ― 0x815C
            default:
                return c;
        }
    }

    Direction direction_;
};

CodePage& ToCp932() {
    thread_local CodePage cd(CodePage::Direction::ToCp932);
    return cd;
}
CodePage& FromCp932() {
    thread_local CodePage cd(CodePage::Direction::FromCp932);
    return cd;
}

#endif

// Length of the UTF-8 sequence starting with b (1 for a stray byte).
size_t Utf8Length(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC2 && b < 0xE0) return 2;
    return 1;
}

std::string CodePointLabel(std::string_view utf8) {
    uint32_t cp = 0;
    size_t len = Utf8Length(static_cast<unsigned char>(utf8[0]));
    if (len > utf8.size()) len = 1;
    if (len == 1) {
        cp = static_cast<unsigned char>(utf8[0]);
    } else {
        cp = static_cast<unsigned char>(utf8[0]) & (0x7F >> len);
        for (size_t i = 1; i < len; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", cp);
    return std::string(utf8.substr(0, len)) + "」(" + hex + ")";
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    // glibc's CP932 (and the Windows branch above) takes the input methods' wave dash (U+301C),
    // minus (U+2212), double bar (U+2016) and yen sign (U+00A5) onto 0x8160, 0x817C, 0x8161 and
    // 0x5C.
    std::string out;
    size_t bad = ToCp932().Convert(utf8, out);
    if (bad != std::string_view::npos)
        throw TextError("Shift-JIS で表せない文字です: 「" + CodePointLabel(utf8.substr(bad)));
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    size_t bad = FromCp932().Convert(cp932, out);
    if (bad != std::string_view::npos) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(cp932[bad]));
        throw TextError(std::string("Shift-JIS として読めないバイトがあります: 0x") + hex + "（" +
                        std::to_string(bad + 1) + " バイト目）");
    }
    return out;
}

std::string Cp932ToUtf8Lenient(std::string_view cp932) {
    std::string out;
    std::string piece;
    while (!cp932.empty()) {
        size_t bad = FromCp932().Convert(cp932, piece);
        out += piece;
        if (bad == std::string_view::npos) break;
        out += "\uFFFD";
        cp932.remove_prefix(bad + 1);
    }
    return out;
}

namespace {

// Every code CP932 can read: single bytes by their value, double-byte
// characters by lead * 256 + trail. Built once from the converter itself, so
// that a check agrees with what Cp932ToUtf8 accepts.
class ValidCodes {
  public:
    ValidCodes() {
        std::string out;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            if (!IsLeadByte(static_cast<unsigned char>(b)))
                codes_[static_cast<size_t>(b)] =
                    FromCp932().Convert(std::string_view(&c, 1), out) == std::string_view::npos;
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                codes_[static_cast<size_t>(lead * 256 + trail)] =
                    FromCp932().Convert(std::string_view(pair, 2), out) == std::string_view::npos;
            }
        }
    }
    bool Has(size_t code) const { return codes_[code]; }

  private:
    std::bitset<65536> codes_;
};

}  // namespace

bool IsValidCp932(std::string_view cp932) {
    static const auto codes = std::make_unique<ValidCodes>();
    for (size_t i = 0; i < cp932.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) continue;
        if (!IsLeadByte(b)) {
            if (!codes->Has(b)) return false;
            continue;
        }
        if (i + 1 >= cp932.size()) return false;
        if (!codes->Has(b * 256u + static_cast<unsigned char>(cp932[i + 1]))) return false;
        ++i;
    }
    return true;
}

std::string sj(std::string_view utf8_literal) {
    return Utf8ToCp932(utf8_literal);
}

}  // namespace ravelto
