/*
 * Types text through the keystroke sender into a recorder window on a private Xvfb server and
 * compares the keys that arrive with the expected list. Every test runs twice, once without a
 * window manager and once under Openbox, since focus is obtained differently in each. Setup
 * prepares the server, then connects a test client and the recorder, and finally waits until the
 * recorder has the focus, because the sent keys go to the focused window. The client connection
 * also serves to inspect the keyboard map and to inject a held key.
 */
#include "key_recorder.h"
#include "platform/keystroke_notation.h"
#include "platform/x11/x11_desktop_windows.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "x11_test_client.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>

namespace {

// X11 writes a Unicode character without a legacy keysym as 0x01000000 plus its code point, here
// U+263A, the ☺ typed below.
constexpr xcb_keysym_t smiley = 0x01000000 + 0x263a;

class X11Keystrokes : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        const std::string problem = server.prepare(GetParam());
        ASSERT_TRUE(problem.empty()) << problem;
        client = std::make_unique<X11TestClient>(server.display());
        recorder = std::make_unique<KeyRecorder>(server.display());
        ASSERT_TRUE(client->isOpen());
        ASSERT_NE(recorder->window(), XCB_WINDOW_NONE);
        focusRecorder();
    }

    void focusRecorder() {
        if (GetParam() == WindowManager::Openbox) {
            // Under a window manager the activation is retried, as the recorder's window may not
            // be listed yet on the first attempt.
            X11DesktopWindows desktop(server.display());
            ASSERT_TRUE(eventually(
                [&] { return desktop.activateWindowByTitle(QStringLiteral("Key recorder")); }));
        } else {
            xcb_set_input_focus(client->xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, recorder->window(),
                                XCB_CURRENT_TIME);
        }
        // Both branches only request the focus, and the change arrives later. Typing before the
        // server reports it could send keys elsewhere.
        ASSERT_TRUE(eventually([&] { return client->inputFocus() == recorder->window(); }));
    }

    // Reads the map from the server afresh on each call, so a test can compare its state before
    // and after sending.
    X11KeyboardMap keyboard() {
        const xcb_setup_t* setup = xcb_get_setup(client->xcb());
        // X11 keycodes lie between 8 and 255, so the count is at most 248 and fits in the byte the
        // request takes.
        const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            client->xcb(), xcb_get_keyboard_mapping(client->xcb(), setup->min_keycode, count),
            nullptr);
        const xcb_keysym_t* data = xcb_get_keyboard_mapping_keysyms(reply);
        X11KeyboardMap map(
            setup->min_keycode, reply->keysyms_per_keycode,
            std::vector<xcb_keysym_t>(data, data + xcb_get_keyboard_mapping_keysyms_length(reply)),
            {});
        // The keysyms pointer leads into this reply, so it is freed only after the vector has
        // copied them.
        free(reply);
        return map;
    }

    // Members are destroyed in reverse order, so the sender, recorder and client go before the
    // server they were given.
    XvfbServer server;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<KeyRecorder> recorder;
    X11KeystrokeSender sender{server.display(), std::chrono::milliseconds(5)};
};

TEST_P(X11Keystrokes, TypesCharactersNamedKeysAndAltIntoTheFocusedWindow) {
    ASSERT_FALSE(keyboard().find(smiley)) << "the test needs a character the map lacks";
    // A percent sign applies Alt to the next character, so "%x" arrives as "Alt+x", while braces
    // name a key, so "{Enter}" arrives as "Return". The smiley has no keycode in the map and needs
    // a temporary one.
    ASSERT_TRUE(sender.sendKeystrokes(QStringLiteral("c:\\Ab%x%F{Enter}{tab} ☺"), true));

    const QStringList expected = {
        QStringLiteral("c"),     QStringLiteral(":"),      QStringLiteral("\\"),
        QStringLiteral("A"),     QStringLiteral("b"),      QStringLiteral("Alt+x"),
        QStringLiteral("Alt+F"), QStringLiteral("Return"), QStringLiteral("Tab"),
        QStringLiteral("space"), QStringLiteral("☺")};
    EXPECT_EQ(recorder->waitForKeys(static_cast<int>(expected.size())), expected);
    EXPECT_FALSE(keyboard().find(smiley)) << "the spare keycode is cleared again";
}

TEST_P(X11Keystrokes, TypesAnEscapedPathLiterally) {
    const QString path = QStringLiteral("c:\\100%\\{a}");
    // Unescaped, the percent sign and the braces would be read as notation; here each must arrive
    // as a plain character.
    ASSERT_TRUE(sender.sendKeystrokes(escapeKeystrokeText(path), false));
    const QStringList expected = {QStringLiteral("c"), QStringLiteral(":"),  QStringLiteral("\\"),
                                  QStringLiteral("1"), QStringLiteral("0"),  QStringLiteral("0"),
                                  QStringLiteral("%"), QStringLiteral("\\"), QStringLiteral("{"),
                                  QStringLiteral("a"), QStringLiteral("}")};
    EXPECT_EQ(recorder->waitForKeys(static_cast<int>(expected.size())), expected);
}

TEST_P(X11Keystrokes, ReleasesAModifierTheUserStillHolds) {
    const std::optional<KeyPosition> control = keyboard().find(0xffe3); // Control_L
    ASSERT_TRUE(control);
    // Only a press is injected, with no release, so the server regards Control as held while the
    // sender types.
    xcb_test_fake_input(client->xcb(), XCB_KEY_PRESS, control->keycode, XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    client->sync();
    ASSERT_TRUE(sender.sendKeystrokes(QStringLiteral("a"), true));
    EXPECT_EQ(recorder->waitForKeys(1), QStringList{QStringLiteral("a")});
}

INSTANTIATE_TEST_SUITE_P(Keystrokes, X11Keystrokes,
                         testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const testing::TestParamInfo<WindowManager>& row) {
                             return std::string(row.param == WindowManager::None ? "NoWindowManager"
                                                                                 : "Openbox");
                         });

} // namespace
