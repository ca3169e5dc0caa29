#include "reporting/ui/reporting_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"
#include "reporting/program_path.h"
#include "windows/ui/info_window.h"
#include "windows/ui/network_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

constexpr int pathRole = Qt::UserRole;
const QString indentStep = QStringLiteral("  ");

// The directories from the root down to the directory itself.
QStringList wayDownTo(const QString& directory) {
    QStringList way;
    for (QString path = directory; !path.isEmpty(); path = parentDirectory(path))
        way.prepend(path);
    return way;
}

// A root shows its whole path ("c:\"), any other directory its last name.
QString shownName(const QString& path) {
    if (parentDirectory(path).isEmpty())
        return path;
    const QChar separator = isNativePath(path) ? u'/' : u'\\';
    return path.mid(path.lastIndexOf(separator) + 1);
}

QListWidgetItem* addDirectory(QListWidget& list, const QString& path, const QString& name,
                              qsizetype depth, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, indentStep.repeated(depth) + name, &list);
    item->setData(pathRole, path);
    item->setToolTip(path);
    return item;
}

} // namespace

ReportingWindow::ReportingWindow(ProgramWindows& program)
    : Form(dialogLayout()), windows(program), model(program.services.dosPaths),
      drive1(control<QComboBox>(QStringLiteral("Drive1"))),
      dir1(control<QListWidget>(QStringLiteral("Dir1"))),
      file1(control<QListWidget>(QStringLiteral("File1"))),
      rfile(control<QLineEdit>(QStringLiteral("rfile"))),
      command1(control<QPushButton>(QStringLiteral("Command1"))),
      command2(control<QPushButton>(QStringLiteral("Command2"))) {
    connect(drive1, &QComboBox::currentIndexChanged, this, &ReportingWindow::drive1Change);
    connect(dir1, &QListWidget::itemActivated, this, &ReportingWindow::dir1Change);
    // A click chooses, as does Enter for the keyboard.
    connect(file1, &QListWidget::itemClicked, this, &ReportingWindow::file1Click);
    connect(file1, &QListWidget::itemActivated, this, &ReportingWindow::file1Click);
    connect(command1, &QPushButton::clicked, this, &ReportingWindow::command1Click);
    connect(command2, &QPushButton::clicked, this, &ReportingWindow::command2Click);
    connect(control<QPushButton>(QStringLiteral("Command3")), &QPushButton::clicked, this,
            &ReportingWindow::command3Click);
    connect(control<QPushButton>(QStringLiteral("Command4")), &QPushButton::clicked, this,
            &ReportingWindow::command4Click);
    // An action ends later than its click: it waits for the spreadsheet's window.
    connect(&windows.spreadsheet, &SpreadsheetDriver::actionFinished, this,
            &ReportingWindow::finishAction);
}

bool ReportingWindow::setDrive(const QString& localName) {
    if (!model.setDrive(localName))
        return false;
    // A drive connected just now is new to the list.
    showDrives();
    showDirectory();
    showFiles();
    return true;
}

void ReportingWindow::load() {
    model.load(windows.settings);
    showDrives();
    showDirectory();
    showFiles();
    showChosen();
}

void ReportingWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    showDrives();
}

void ReportingWindow::drive1Change(int index) {
    // A drive that has gone since the list was filled leaves the old one shown.
    model.setDrive(drive1->itemText(index));
    showDrives();
    showDirectory();
    showFiles();
}

void ReportingWindow::dir1Change(QListWidgetItem* item) {
    // An entry that has gone since the list was filled simply drops out.
    model.setDirectory(item->data(pathRole).toString());
    showDirectory();
    showFiles();
}

void ReportingWindow::file1Click(QListWidgetItem* item) {
    model.chooseFile(item->text());
    showChosen();
}

void ReportingWindow::command1Click() {
    windows.spreadsheet.runChartAction(chosenJournal());
}

void ReportingWindow::command2Click() {
    windows.spreadsheet.runReportAction(chosenJournal());
}

void ReportingWindow::command3Click() {
    hide();
    windows.info.hide();
}

void ReportingWindow::command4Click() {
    windows.network.show();
}

void ReportingWindow::showDrives() {
    const QSignalBlocker quiet(drive1);
    drive1->clear();
    drive1->addItems(model.drives());
    drive1->setCurrentIndex(drive1->findText(model.currentDrive(), Qt::MatchFixedString));
}

void ReportingWindow::showDirectory() {
    const QSignalBlocker quiet(dir1);
    dir1->clear();
    const QString& current = model.directoryPath();
    if (current.isEmpty())
        return;
    const QStringList way = wayDownTo(current);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QListWidgetItem* currentItem = nullptr;
    for (qsizetype depth = 0; depth < way.size(); ++depth)
        currentItem = addDirectory(*dir1, way[depth], shownName(way[depth]), depth, open);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& name : model.subdirectories())
        addDirectory(*dir1, joinPath(current, name), name, way.size(), closed);
    dir1->setCurrentItem(currentItem);
}

void ReportingWindow::showFiles() {
    file1->clear();
    file1->addItems(model.journalFiles());
}

void ReportingWindow::showChosen() {
    rfile->setText(model.chosenText());
    command1->setEnabled(model.actionsEnabled());
    command2->setEnabled(model.actionsEnabled());
}

ChosenJournal ReportingWindow::chosenJournal() const {
    return ChosenJournal{rfile->text(), model.directoryPath()};
}

void ReportingWindow::finishAction(SpreadsheetActionResult result) {
    if (result != SpreadsheetActionResult::Completed)
        return;
    // Unloaded, not hidden: the next "&Costs" starts again from the load step.
    windows.dialog.unload();
    windows.info.unload();
}
