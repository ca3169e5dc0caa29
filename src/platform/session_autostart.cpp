#include "platform/session_autostart.h"

#include "platform/desktop_entry_id.h"
#include "platform/durable_file.h"
#include "platform/file_primitives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Far larger than the entry the program writes; a larger file is not its own.
constexpr qint64 largestEntry = 64 * 1024;

// A % would have to be doubled to stay out of the launcher's field codes, but
// GLib looks for the program before it undoes the doubling and so would not
// find it: such a path cannot be written so that every launcher starts it.
bool entryCanHold(const QString& path) {
    return std::none_of(path.begin(), path.end(),
                        [](QChar c) { return c == u'%' || c.category() == QChar::Other_Control; });
}

// Inside a quoted argument the launcher takes ", `, $ and \ literally only
// behind a backslash.
QString quotedArgument(const QString& argument) {
    QString quoted(u'"');
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

} // namespace

QString SessionAutostart::defaultEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + QLatin1String(desktopEntryId) +
           QStringLiteral(".desktop");
}

SessionAutostart::SessionAutostart(QString entryPath) : entryPath_(std::move(entryPath)) {}

QString SessionAutostart::execLine(const QString& programPath) {
    if (!QDir::isAbsolutePath(programPath) || !entryCanHold(programPath))
        return {};
    // The value is a desktop-entry string as well, whose own escape is the
    // backslash: the quoting's backslashes are written doubled.
    QString value = quotedArgument(programPath);
    value.replace(u'\\', QStringLiteral("\\\\"));
    return value;
}

// Read without waiting and only as a regular file: a FIFO in the entry's
// place would otherwise hold up the menu that shows it.
bool SessionAutostart::isEnabled() const {
    const std::optional<QByteArray> entry = readRegularFile(entryPath_, largestEntry);
    if (!entry)
        return false;
    for (const QByteArray& line : entry->split('\n')) {
        if (line.trimmed() == "Hidden=true")
            return false;
    }
    return true;
}

bool SessionAutostart::enable(const QString& programPath) const {
    const QString exec = execLine(programPath);
    if (exec.isEmpty())
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tarvio\n"
                                        "Comment=Meters the connect time and cost of a dial-up "
                                        "online service\n"
                                        "Exec=%1\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec, QLatin1String(desktopEntryId));
    if (!QDir().mkpath(QFileInfo(entryPath_).absolutePath()))
        return false;
    return replaceFileDurably(entryPath_, text.toUtf8());
}

bool SessionAutostart::disable() const {
    const QFileInfo entry(entryPath_);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return QFile::remove(entryPath_);
}
