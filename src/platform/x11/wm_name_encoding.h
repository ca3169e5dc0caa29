#pragma once

#include <QString>

// How WM_NAME carries a marked title. A client that writes it in UTF-8 gets
// UTF-8 back. Otherwise Latin-1 goes as STRING, which every window manager
// reads; any other title goes as UTF8_STRING, which the window managers of
// today read and show, where some show COMPOUND_TEXT blank (KWin) or never
// anew (sway). Those two carry no control characters but tab and newline
// (ICCCM), so such a title leaves WM_NAME as it is.
enum class WmNameEncoding { Keep, Latin1, Utf8 };

WmNameEncoding wmNameEncodingFor(const QString& title, bool clientWritesUtf8);
