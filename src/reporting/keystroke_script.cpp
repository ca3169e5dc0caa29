#include "reporting/keystroke_script.h"

bool usesEnglishMenus(const QString& spreadsheetLanguage) {
    return spreadsheetLanguage == QStringLiteral("E");
}

QStringList spreadsheetScript(const QString& spreadsheetLanguage, const QString& macroPath,
                              const QString& workingCopyPath) {
    const bool english = usesEnglishMenus(spreadsheetLanguage);
    const QString fileMenu = english ? QStringLiteral("%F") : QStringLiteral("%D");
    const QString open = QStringLiteral("O");
    const QString enter = QStringLiteral("{Enter}");
    return {
        fileMenu,
        open,
        escapeKeystrokeText(macroPath),
        enter,
        fileMenu,
        open,
        escapeKeystrokeText(workingCopyPath),
        enter,
        QStringLiteral("%M"),
        english ? QStringLiteral("r") : QStringLiteral("A"),
        QStringLiteral("{tab}"),
        QStringLiteral(" "),
        enter,
        english ? QStringLiteral("%Y") : QStringLiteral("%J"),
        enter,
        QStringLiteral("%N"),
        enter,
    };
}
