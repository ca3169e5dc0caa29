/*
 * Checks path functions that work on strings, with drive paths and native paths going through the
 * same calls.
 */
#include "fakes/qt_printers.h"
#include "reporting/program_path.h"

#include <QList>
#include <gtest/gtest.h>
#include <utility>

TEST(ProgramPath, GivesOneSpellingPerDirectory) {
    // In c:\a\.\b\.. the "." drops out and ".." removes b, leaving c:\a. At a root ".." has no
    // effect, a bare "c:" means its root, and an empty path stays empty.
    const QList<std::pair<QString, QString>> cases{
        {"C:\\data\\", "c:\\data"}, {"c:", "c:\\"},
        {"c:\\", "c:\\"},           {"c:/data//x", "c:\\data\\x"},
        {"c:\\..\\..", "c:\\"},     {"c:\\a\\.\\b\\..", "c:\\a"},
        {"/home/me/", "/home/me"},  {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(normalizedDirectory(path), expected) << path.toStdString();
}

TEST(ProgramPath, FindsTheParentAndJoinsNames) {
    EXPECT_EQ(parentDirectory(QStringLiteral("c:\\data\\x")), QStringLiteral("c:\\data"));
    EXPECT_EQ(parentDirectory(QStringLiteral("c:\\data")), QStringLiteral("c:\\"));
    // A root has no parent and yields an empty string.
    EXPECT_EQ(parentDirectory(QStringLiteral("c:\\")), QString());
    EXPECT_EQ(parentDirectory(QStringLiteral("/home/me")), QStringLiteral("/home"));
    EXPECT_EQ(parentDirectory(QStringLiteral("/home")), QStringLiteral("/"));
    EXPECT_EQ(parentDirectory(QStringLiteral("/")), QString());

    EXPECT_EQ(joinPath(QStringLiteral("c:\\data"), QStringLiteral("a.tvc")),
              QStringLiteral("c:\\data\\a.tvc"));
    // A root already ends in its separator, so none is added.
    EXPECT_EQ(joinPath(QStringLiteral("c:\\"), QStringLiteral("a.tvc")),
              QStringLiteral("c:\\a.tvc"));
    EXPECT_EQ(joinPath(QStringLiteral("/"), QStringLiteral("a.tvc")), QStringLiteral("/a.tvc"));
    EXPECT_EQ(joinPath(QStringLiteral("/home"), QStringLiteral("a.tvc")),
              QStringLiteral("/home/a.tvc"));
}
