#include "layouts/forms/program_icon.h"

#include <QPixmap>

// Drawn by tools/icon/draw_program_icon.py; compiled in, so the icon needs no
// resource file and cannot go missing at run time.
#include "layouts/forms/tarvio_icon.xpm"

QIcon programIcon() {
    return QIcon(QPixmap(tarvio_icon));
}
