/*
 * Maps backslash keys onto QSettings groups in one INI file. A key's non-empty parts, joined by
 * slashes, form the group, and the value name is appended to it. Each write is synced to disk, and
 * its success is read from the store's status. Reads tell the three value kinds apart by what
 * QVariant holds: byte arrays count only as bytes, other convertible values as text, and text that
 * parses as a decimal within 32-bit range as a number.
 */
#include "base/ui/QtSettingsStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <limits>

namespace orvane {

QtSettingsStore::QtSettingsStore(const QString& filePath) : settings_(filePath, QSettings::IniFormat) {}

QString QtSettingsStore::FileForRoot(const std::string& root) {
    QStringList parts = QString::fromStdString(root).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // The registry's "Software" level has no counterpart in a config home.
    if (!parts.isEmpty() && parts.front() == QLatin1String("Software"))
        parts.removeFirst();
    // A root of "" or "Software" alone leaves no parts, so the file becomes settings.ini in the
    // config location.
    if (parts.isEmpty())
        parts << QStringLiteral("settings");
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QStringLiteral(".ini");
}

QString QtSettingsStore::Group(const std::string& key) {
    return QString::fromStdString(key).split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString QtSettingsStore::Path(const std::string& key, const std::string& name) {
    const QString group = Group(key);
    const QString value = QString::fromStdString(name);
    // A key of "" or "\\" gives an empty group, so the name stands at the top level of the file.
    return group.isEmpty() ? value : group + QLatin1Char('/') + value;
}

bool QtSettingsStore::Write(const QString& path, const QVariant& value) {
    settings_.setValue(path, value);
    settings_.sync();
    // sync writes the file now, and an access or format error then shows in status as false.
    return settings_.status() == QSettings::NoError;
}

bool QtSettingsStore::GetString(const std::string& key, const std::string& name, std::string& value) const {
    const QVariant v = settings_.value(Path(key, name));
    // A byte array also converts to QString, so it is turned away explicitly; otherwise bytes
    // would read as text.
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray || !v.canConvert<QString>())
        return false;
    value = v.toString().toStdString();
    return true;
}

bool QtSettingsStore::SetString(const std::string& key, const std::string& name, const std::string& value) {
    return Write(Path(key, name), QString::fromStdString(value));
}

bool QtSettingsStore::KeyExists(const std::string& key) const {
    const QString group = Group(key);
    if (group.isEmpty())
        return !settings_.allKeys().isEmpty();
    // A group exists in the file only while it holds a value; an empty key has no written form.
    const QString prefix = group + QLatin1Char('/');
    for (const QString& k : settings_.allKeys())
        if (k.startsWith(prefix))
            return true;
    return false;
}

bool QtSettingsStore::GetNumber(const std::string& key, const std::string& name, std::uint32_t& value) const {
    const QVariant v = settings_.value(Path(key, name));
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray)
        return false;
    bool ok = false;
    // Surrounding spaces are trimmed. The accepted range covers both the signed and unsigned
    // readings: "-1" reads as 4294967295, while "4294967296" or "12a" is rejected and leaves value
    // untouched.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 10);
    // Text that is no 32-bit number is no number value.
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
        return false;
    value = static_cast<std::uint32_t>(n);
    return true;
}

bool QtSettingsStore::SetNumber(const std::string& key, const std::string& name, std::uint32_t value) {
    return Write(Path(key, name), QVariant::fromValue(static_cast<quint32>(value)));
}

bool QtSettingsStore::GetBytes(const std::string& key, const std::string& name,
                               std::vector<std::uint8_t>& value) const {
    const QVariant v = settings_.value(Path(key, name));
    // A missing value gives an invalid QVariant, whose type is not QByteArray, so it also returns
    // false without touching value.
    if (v.typeId() != QMetaType::QByteArray)
        return false;
    const QByteArray bytes = v.toByteArray();
    value.assign(bytes.begin(), bytes.end());
    return true;
}

bool QtSettingsStore::SetBytes(const std::string& key, const std::string& name,
                               std::span<const std::uint8_t> value) {
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size()));
    return Write(Path(key, name), bytes);
}

} // namespace orvane
