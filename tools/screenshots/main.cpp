// Renders each window of the program, as it looks when it is created, into a
// PNG file named after its form, and the program icon into icon.png.
// Usage: tarvio_screenshots <folder>

#include "layouts/ui/form.h"
#include "layouts/ui/program_icon.h"
#include "layouts/window_layouts.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

namespace {

bool save(const QPixmap& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = save(programIcon().pixmap(32, 32), folder, QStringLiteral("icon"));
    for (const WindowLayout* layout : allWindowLayouts()) {
        Form window(*layout);
        window.show();
        QApplication::processEvents();
        ok = save(window.grab(), folder, layout->formName.toLower()) && ok;
    }
    return ok ? 0 : 1;
}
