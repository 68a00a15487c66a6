/*
 * Keeps integer user settings, such as window placement, through QSettings. On Windows they live
 * under HKEY_CURRENT_USER\Software; elsewhere they go to an INI file in the user's config folder,
 * with each key as a group. Every call opens a fresh QSettings for its key, so no state is carried
 * between reads and writes. MemoryUserSettings keeps the same values in a map indexed by the key
 * and name pair.
 */
#include "platform/user_settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/store/file_modes.h"

namespace ravelto::platform {

namespace {

// The registry needs no file name, so the name stays empty; the error message in WriteInt then
// names the key instead.
QString DefaultFile() {
#ifdef _WIN32
    return {};
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ravelto/Ravelto.ini");
#endif
}

// The settings of "\Software\" + key, opened as a group.
std::unique_ptr<QSettings> Open(const QString& file, const QString& key) {
    std::unique_ptr<QSettings> settings;
#ifdef _WIN32
    (void)file;
    settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + key,
                                           QSettings::NativeFormat);
#else
    settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // The group stands in for the registry subkey, so the values of different keys stay apart in
    // one INI file.
    settings->beginGroup(key);
#endif
    return settings;
}

}  // namespace

QtUserSettings::QtUserSettings() : file_(DefaultFile()) {}

QtUserSettings::QtUserSettings(QString file) : file_(std::move(file)) {}

bool QtUserSettings::KeyExists(const QString& key) const {
    // A key counts as present only when it holds at least one value; an empty group reads as
    // absent.
    return !Open(file_, key)->childKeys().isEmpty();
}

std::optional<int32_t> QtUserSettings::ReadInt(const QString& key, const QString& name) const {
    QVariant value = Open(file_, key)->value(name);
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    // Read as 64-bit so that a stored value outside the int32 range, such as 3000000000, is
    // refused rather than wrapped; non-numeric text also gives nullopt.
    qlonglong number = value.toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(number);
}

void QtUserSettings::WriteInt(const QString& key, const QString& name, int32_t value) {
#ifndef _WIN32
    // encodeName gives the path in the local 8-bit form the file system uses.
    const std::filesystem::path path(QFile::encodeName(file_).toStdString());
    std::error_code ec;
    store::MakeFolders(path.parent_path(), ec);
    // Taken before writing, so that permissions are set only on a file this call created.
    const bool existed = std::filesystem::exists(path, ec);
#endif
    auto settings = Open(file_, key);
    settings->setValue(name, static_cast<int>(value));
    settings->sync();
#ifndef _WIN32
    // A new file gets the umask's permissions from Qt; a file that is there
    // keeps its own.
    if (!existed && std::filesystem::exists(path, ec))
        std::filesystem::permissions(path, store::NewFileMode(path.parent_path()), ec);
#endif
    // Checked after sync, so a failed flush to disk is reported as well as a failed set.
    if (settings->status() != QSettings::NoError)
        throw UserSettingsError("ウィンドウの位置を保存できません（" +
                                (file_.isEmpty() ? key : file_).toStdString() + "）。");
}

void QtUserSettings::RemoveValue(const QString& key, const QString& name) {
    auto settings = Open(file_, key);
    settings->remove(name);
    settings->sync();
}

bool MemoryUserSettings::KeyExists(const QString& key) const {
    // Any stored name under the key is enough.
    for (const auto& [k, v] : values)
        if (k.first == key) return true;
    return false;
}

std::optional<int32_t> MemoryUserSettings::ReadInt(const QString& key, const QString& name) const {
    auto it = values.find({key, name});
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemoryUserSettings::WriteInt(const QString& key, const QString& name, int32_t value) {
    values[{key, name}] = value;
}

void MemoryUserSettings::RemoveValue(const QString& key, const QString& name) {
    // Erasing a name that is not stored does nothing.
    values.erase({key, name});
}

}  // namespace ravelto::platform
