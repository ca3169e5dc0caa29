#pragma once

#include <QString>

// The smb:// location of a network path \\server\resource[\folder...], each
// part percent-encoded so that no typed character can reach another host,
// port or user; an empty text when the path has no server or no resource,
// or when a part is "." or ".." or holds a control character.
QString smbLocationOf(const QString& networkPath);
