#pragma once

#include <QString>

// Whether the program starts with the user's desktop session: an XDG autostart
// entry, $XDG_CONFIG_HOME/autostart/<desktop entry id>.desktop, that the
// session reads when it starts.
class SessionAutostart {
public:
    // $XDG_CONFIG_HOME/autostart/<id>.desktop, or ~/.config/autostart/<id>.desktop.
    static QString defaultEntryPath();

    explicit SessionAutostart(QString entryPath = defaultEntryPath());

    // True while the entry is there and not hidden (Hidden=true turns an entry
    // off without removing it).
    bool isEnabled() const;

    // Writes the entry, replacing one that is there, so that the session starts
    // programPath, an absolute path. False when the path is not absolute, holds
    // a control character or a %, or the entry cannot be written.
    bool enable(const QString& programPath) const;

    // Removes the entry. True when no entry is left.
    bool disable() const;

    // The Exec value that starts programPath and nothing else, whatever
    // characters the path holds; empty for a path that no entry can hold.
    static QString execLine(const QString& programPath);

    const QString& entryPath() const { return entryPath_; }

private:
    QString entryPath_;
};
