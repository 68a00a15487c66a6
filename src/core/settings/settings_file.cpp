/*
 * Turns the bytes of a settings file into lines and gives each line back as text, a bounded
 * integer or a switch, using the caller's default wherever a line cannot be taken. Read loads the
 * whole file into memory and hands it to FromBytes, which splits it with SplitLines; every typed
 * getter then indexes that one line vector by 1-based number. Writing goes the other way: the
 * lines are joined with CR LF into a temporary file beside the target, which is flushed and
 * renamed over it. Failures reach the caller only as SettingsFileError, whose message joins the
 * file's display name and an errno cause.
 */
#include "core/settings/settings_file.h"

#include <errno.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/store/file_modes.h"
#include "core/store/file_replace.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto {

namespace {

// The cause of a file error in the user's words.
std::string Cause(int err) {
    // Known errno values get a fixed phrase; any other value is shown by its number, so the
    // message always names some cause.
    switch (err) {
        case EACCES:
        case EPERM:
            return "アクセスが拒否されました";
        case ENOENT:
            return "フォルダが見つかりません";
        case EISDIR:
            return "同じ名前のフォルダがあります";
        case ENOSPC:
            return "ディスクの空き容量が足りません";
        case EROFS:
            return "読み取り専用の場所です";
        case EIO:
            return "入出力エラーが起きました";
        case ENAMETOOLONG:
            return "名前が長すぎます";
        default:
            return "エラー番号 " + std::to_string(err);
    }
}

[[noreturn]] void ThrowRead(const std::filesystem::path& file, int err) {
    throw SettingsFileError("設定ファイル「" + DisplayName(file) + "」を読み込めません（" +
                            Cause(err) + "）。");
}

[[noreturn]] void ThrowWrite(const std::filesystem::path& file, int err) {
    throw SettingsFileError("設定ファイル「" + DisplayName(file) + "」を書き込めません（" +
                            Cause(err) + "）。");
}

// The conversion serves only as a test: its result is discarded, and a TextError means the bytes
// are not valid CP932.
bool ValidCp932(std::string_view bytes) {
    try {
        Cp932ToUtf8(bytes);
        return true;
    } catch (const TextError&) {
        return false;
    }
}

}  // namespace

// A value must hold neither CR nor LF as well as be valid CP932, since either byte would split it
// into two lines when written back.
bool IsSettingsValue(std::string_view bytes) {
    return bytes.find_first_of("\r\n") == std::string_view::npos && ValidCp932(bytes);
}

std::string DisplayName(const std::filesystem::path& file) {
    return PathUtf8(file);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Example: "a\r\nb\r\n" gives "a" and "b", because after the last LF the text is empty and the
    // loop ends without an empty line; "a\n\n" gives "a" and "".
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Every CR before the LF is line end: a tool that doubles line ends
        // leaves CR CR LF, and a value keeping a CR could never be written back.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // With no LF left, the rest of the text is the last line, even without a line end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

SettingsFile SettingsFile::FromBytes(std::string_view bytes) {
    SettingsFile file;
    // An empty file counts as not existing, so readers keep every default instead of reading each
    // line as missing.
    file.exists_ = !bytes.empty();
    file.lines_ = SplitLines(bytes);
    return file;
}

SettingsFile SettingsFile::Read(const std::filesystem::path& dir, std::string_view name) {
    return Read(dir / std::filesystem::path(std::string(name)));
}

SettingsFile SettingsFile::Read(const std::filesystem::path& file) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return SettingsFile();
    if (ec) ThrowRead(file, ec.value());
    // A directory with the file's name is reported as EISDIR instead of leaving the open to fail
    // with a less telling code.
    if (status.type() == std::filesystem::file_type::directory) ThrowRead(file, EISDIR);
    std::FILE* f = store::OpenFile(file, "rb");
    if (f == nullptr) ThrowRead(file, errno);
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // errno is read only when ferror shows a read error, and before fclose can change it; a clean
    // end of file leaves err at 0.
    int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (err != 0) ThrowRead(file, err);
    return FromBytes(bytes);
}

// Line numbers start at 1; 0, negatives and numbers past the end are never valid.
bool SettingsFile::IsValid(int line) const {
    return line >= 1 && line <= LineCount() &&
           IsSettingsValue(lines_[static_cast<size_t>(line - 1)]);
}

bool SettingsFile::AllValid() const {
    for (const auto& line : lines_)
        if (!IsSettingsValue(line)) return false;
    return true;
}

std::string SettingsFile::Text(int line, std::string_view fallback) const {
    // A missing line gives empty text, not fallback; fallback only replaces a line that is present
    // but not a settings value.
    if (line < 1 || line > LineCount()) return {};
    const std::string& text = lines_[static_cast<size_t>(line - 1)];
    if (!IsSettingsValue(text)) return std::string(fallback);
    return text;
}

int SettingsFile::Int(int line, int fallback, int min, int max) const {
    if (line < 1 || line > LineCount()) return fallback;
    std::string_view text = lines_[static_cast<size_t>(line - 1)];
    // Example: " -25\t" trims to "-25", sets negative and leaves "25", which reads as 25 and then
    // -25; with min 0 the result is fallback.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // At most ten digits keeps value below 10^10, so the long long cannot overflow before the
    // range check, and the cast to int happens only inside [min, max].
    if (text.empty() || text.size() > 10) return fallback;
    long long value = 0;
    for (char c : text) {
        // Any non-digit, such as a second sign or an inner blank, rejects the whole line.
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < min || value > max) return fallback;
    return static_cast<int>(value);
}

bool SettingsFile::Bool(int line, bool fallback) const {
    // A missing line reads as off, not as fallback.
    if (line < 1 || line > LineCount()) return false;
    const std::string& text = lines_[static_cast<size_t>(line - 1)];
    // "True" is matched exactly, with no trimming and with case; only text that is not a settings
    // value gives fallback, and any other valid text is off.
    if (text == "True") return true;
    if (!IsSettingsValue(text)) return fallback;
    return false;
}

void WriteSettingsFile(const std::filesystem::path& dir, std::string_view name,
                       const std::vector<std::string>& lines) {
    WriteSettingsFile(dir / std::filesystem::path(std::string(name)), lines);
}

void WriteSettingsFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    // One value per line: a value holding a line break would shift every
    // value after it when the file is read back.
    for (const auto& line : lines) {
        // Every line is checked before a single byte is written, so a refused value leaves the
        // file untouched.
        if (line.find_first_of("\r\n") != std::string::npos)
            throw SettingsFileError("設定ファイル「" + DisplayName(file) +
                                    "」に改行を含む値は書き込めません。");
    }
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    std::filesystem::path dir = file.parent_path();
    // A bare file name has an empty parent, so the temporary file goes to the current directory,
    // where the target also lies.
    if (dir.empty()) dir = ".";
#ifdef _WIN32
    // A hidden name beside the file, unique to this write, never over a file
    // that is there.
    const std::filesystem::path temp =
        dir / (std::filesystem::path(".") += file.filename() += ".tmp");
    // Mode "x" opens only a file that does not exist yet; on EEXIST the leftover is removed once
    // and the open is tried again.
    std::FILE* f = store::OpenFile(temp, "wbx");
    if (f == nullptr && errno == EEXIST) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);  // left by a write that was stopped
        f = store::OpenFile(temp, "wbx");
    }
    if (f == nullptr) ThrowWrite(file, errno);
    // Empty content skips fwrite; FlushToDisk runs only after a complete write, so the bytes are
    // on disk before the rename.
    const bool written =
        (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) &&
        store::FlushToDisk(f);
    // errno is saved before fclose can overwrite it; when only fclose failed, EIO is reported.
    const int err = errno;
    if ((std::fclose(f) != 0) || !written) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        ThrowWrite(file, written ? EIO : err);
    }
    // ReplaceByRename gives an empty string on success and a reason otherwise; removing the
    // temporary file then leaves only the old file.
    const std::string why = store::ReplaceByRename(temp, file);
    if (!why.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw SettingsFileError("設定ファイル「" + DisplayName(file) + "」を書き込めません。" +
                                why);
    }
#else
    // mkstemp replaces the six X with a unique suffix and creates the file exclusively, so two
    // writes never share a temporary file.
    std::string temp = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) ThrowWrite(file, errno);
    // Each failure after mkstemp closes the descriptor and removes the temporary file before
    // throwing, so the old file stays as it was.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        ThrowWrite(file, err);
    };
    // The file keeps its permissions; a new one is private (or its
    // folder's group's).
    if (::fchmod(fd, static_cast<mode_t>(store::WriteMode(file))) != 0) fail(errno);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may store fewer bytes than asked or be interrupted; the loop resumes at p until
        // every byte is out and retries on EINTR.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The fsync comes before the rename, so the new contents reach the disk before the name points
    // at them.
    if (::fsync(fd) != 0) fail(errno);
    // After a failed close the descriptor is already released, so only the temporary file is
    // removed.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ThrowWrite(file, err);
    }
    // The rename replaces the target in one step within its directory, so a reader sees either the
    // old file or the new one.
    if (::rename(temp.c_str(), file.string().c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ThrowWrite(file, err);
    }
#endif
}

}  // namespace ravelto
