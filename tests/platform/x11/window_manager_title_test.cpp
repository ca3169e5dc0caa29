#include "x11_desktop_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// A client that sets only WM_NAME, as xterm does, marked with a cost that is
// not Latin-1: the title that the window manager itself shows holds the
// cost, and the next one too. Where the window manager says which title it
// shows (_NET_WM_VISIBLE_NAME, sway's tree) that is read; where it does not
// (xfwm4, twm), what it draws in the title bar is read back by OCR.

namespace {

const QString clientTitle = QStringLiteral("WinCIM +");

class WindowManagerTitle : public X11DesktopBase,
                           public testing::WithParamInterface<WindowManager> {
protected:
    WindowManager windowManager() const override { return GetParam(); }

    // Mutter names the title it shows only for a client of another host
    // ("… (on elsewhere)"), KWin only for the second of two windows of the
    // same title ("… <2>").
    xcb_window_t clientWindow(int y) {
        const xcb_window_t window = client->createWindow(100, y, 600, 80);
        client->setLatin1Name(window, clientTitle);
        if (GetParam() == WindowManager::Mutter)
            client->setProperty(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, "elsewhere");
        client->map(window);
        settle(window);
        return window;
    }

    bool drawnOnly() const {
        return GetParam() == WindowManager::Xfwm4 || GetParam() == WindowManager::Twm;
    }

    // The title the window manager shows for the window, as far as it tells.
    QString shownTitle(xcb_window_t window) {
        if (GetParam() == WindowManager::Sway)
            return swayTitle(window);
        if (drawnOnly())
            return drawnTitle(window);
        return QString::fromUtf8(
            client->property(window, client->atom("_NET_WM_VISIBLE_NAME")).second);
    }

    QString swayTitle(xcb_window_t window) {
        QProcess swaymsg;
        swaymsg.start(QStringLiteral("swaymsg"),
                      {QStringLiteral("-s"), QString::fromStdString(server.swaySocket()),
                       QStringLiteral("-t"), QStringLiteral("get_tree")});
        if (!swaymsg.waitForFinished(5000))
            return {};
        return nodeTitle(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), window);
    }
    static QString nodeTitle(const QJsonObject& node, xcb_window_t window) {
        if (node.value(QStringLiteral("window")).toInteger() == qint64(window))
            return node.value(QStringLiteral("name")).toString();
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                if (QString found = nodeTitle(child.toObject(), window); !found.isEmpty())
                    return found;
        return {};
    }

    // The strip of the frame above the client window, read by OCR.
    QString drawnTitle(xcb_window_t window) {
        xcb_window_t frame = window;
        while (client->parent(frame) != client->root())
            frame = client->parent(frame);
        xcb_connection_t* c = client->xcb();
        xcb_get_geometry_reply_t* outer =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
        xcb_translate_coordinates_reply_t* inner = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, frame, 0, 0), nullptr);
        QString text;
        if (outer && inner && inner->dst_y > 0) {
            const QString strip = folder.filePath(QStringLiteral("title.png"));
            const QString crop = QStringLiteral("%1x%2+%3+%4")
                                     .arg(outer->width)
                                     .arg(inner->dst_y)
                                     .arg(outer->x)
                                     .arg(outer->y);
            const QString shot = folder.filePath(QStringLiteral("shot.png"));
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-display"), QString::fromLatin1(server.display()),
                               QStringLiteral("-window"), QStringLiteral("root"),
                               QStringLiteral("-crop"), crop, shot});
            // Larger and black on white, whatever the colours of the frame.
            QProcess::execute(QStringLiteral("convert"),
                              {shot, QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                               QStringLiteral("-resize"), QStringLiteral("300%"),
                               QStringLiteral("-threshold"), QStringLiteral("60%"), strip});
            QProcess tesseract;
            tesseract.start(QStringLiteral("tesseract"), {strip, QStringLiteral("-")});
            if (tesseract.waitForFinished(20000))
                text = QString::fromUtf8(tesseract.readAllStandardOutput()).simplified();
        }
        free(outer);
        free(inner);
        return text;
    }

    bool shows(const std::vector<xcb_window_t>& windows, const QString& cost) {
        return eventually([&] {
            for (const xcb_window_t window : windows)
                if (shownTitle(window).contains(cost))
                    return true;
            return false;
        });
    }

    QTemporaryDir folder;
};

TEST_P(WindowManagerTitle, ShowsTheCostInTheTitleOfAClientThatSetsOnlyWmName) {
    if (drawnOnly() && (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty() ||
                        QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty() ||
                        QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()))
        GTEST_SKIP() << "reading what " << windowManagerName(GetParam())
                     << " draws needs tesseract and ImageMagick's import";
    std::vector<xcb_window_t> windows{clientWindow(100)};
    if (GetParam() == WindowManager::Kwin)
        windows.push_back(clientWindow(300));
    ASSERT_EQ(walkOf(windows).value(0).title, clientTitle);

    // The figures differ in every digit, so that a title shown from before
    // cannot pass for the next one.
    for (const QString& cost : {QStringLiteral("12,34 €"), QStringLiteral("56,78 €")}) {
        for (const xcb_window_t window : windows)
            ASSERT_TRUE(
                desktop->setWindowTitle(window, clientTitle + QStringLiteral("  Kosten ") + cost));
        const QString expected = drawnOnly() ? cost.left(5) : QStringLiteral("Kosten ") + cost;
        EXPECT_TRUE(shows(windows, expected)) << "shown: " << qPrintable(shownTitle(windows.back()))
                                              << ", expected " << qPrintable(expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowManagerTitle,
                         testing::Values(WindowManager::Openbox, WindowManager::Twm,
                                         WindowManager::Mutter, WindowManager::Kwin,
                                         WindowManager::Xfwm4, WindowManager::Sway),
                         [](const testing::TestParamInfo<WindowManager>& row) {
                             return std::string(windowManagerName(row.param));
                         });

} // namespace
