/*
 * Ties the widgets to the chooser model and the spreadsheet driver. A user's choice goes into
 * model_ first, and the show methods then refill the widgets from what the model holds, so a
 * choice it refuses just redraws the old state. The two action buttons hand the driver the journal
 * and directory of that moment. Its answer comes back through actionFinished to finishAction,
 * either during the click itself or later from a timer step.
 */
#include "reporting/ui/reporting_window.h"

#include "layouts/window_layouts.h"
#include "reporting/program_path.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

// The text of a directory entry is shortened and indented, so the full path travels in this role,
// and directoryActivated reads it from there.
constexpr int pathRole = Qt::UserRole;
const QString indentStep = QStringLiteral("  ");

// The directories from the root down to the directory itself.
QStringList wayDownTo(const QString& directory) {
    QStringList way;
    // Ends because parentDirectory is empty for a root: "c:\data\old" yields "c:\", "c:\data" and
    // "c:\data\old", in that order.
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
    // Passing the list as parent appends the item and makes the list its owner, so the pointer
    // returned is good only until the list is next cleared.
    auto* item = new QListWidgetItem(icon, indentStep.repeated(depth) + name, &list);
    item->setData(pathRole, path);
    item->setToolTip(path);
    return item;
}

} // namespace

ReportingWindow::ReportingWindow(const DosPaths& dosPaths, const ProgramSettings& programSettings,
                                 SpreadsheetDriver& driver)
    : Form(reportingLayout()), settings_(programSettings), spreadsheet_(driver), model_(dosPaths),
      driveList_(control<QComboBox>(QStringLiteral("Drive1"))),
      directoryList_(control<QListWidget>(QStringLiteral("Dir1"))),
      journalList_(control<QListWidget>(QStringLiteral("File1"))),
      chosenJournalField_(control<QLineEdit>(QStringLiteral("rfile"))),
      chartButton_(control<QPushButton>(QStringLiteral("Command1"))),
      reportButton_(control<QPushButton>(QStringLiteral("Command2"))),
      exitButton_(control<QPushButton>(QStringLiteral("Command3"))),
      networkButton_(control<QPushButton>(QStringLiteral("Command4"))) {
    connect(driveList_, &QComboBox::currentIndexChanged, this, &ReportingWindow::driveChosen);
    connect(directoryList_, &QListWidget::itemActivated, this,
            &ReportingWindow::directoryActivated);
    // A click chooses, as does Enter for the keyboard.
    connect(journalList_, &QListWidget::itemClicked, this, &ReportingWindow::journalChosen);
    connect(journalList_, &QListWidget::itemActivated, this, &ReportingWindow::journalChosen);
    connect(chartButton_, &QPushButton::clicked, this, &ReportingWindow::chartClicked);
    connect(reportButton_, &QPushButton::clicked, this, &ReportingWindow::reportClicked);
    connect(exitButton_, &QPushButton::clicked, this, &ReportingWindow::closeRequested);
    connect(networkButton_, &QPushButton::clicked, this, &ReportingWindow::networkRequested);
    // An action ends later than its click: it waits for the spreadsheet's window.
    connect(&spreadsheet_, &SpreadsheetDriver::actionFinished, this,
            &ReportingWindow::finishAction);
}

bool ReportingWindow::setDrive(const QString& localName) {
    if (!model_.setDrive(localName))
        return false;
    // A drive connected just now is new to the list.
    showDrives();
    showDirectory();
    showFiles();
    return true;
}

void ReportingWindow::load() {
    // The model comes first, as the four show methods read nothing but its state and the driver's.
    model_.load(settings_);
    showDrives();
    showDirectory();
    showFiles();
    showChosen();
}

// The model is not loaded again here, so a window that was only hidden comes back with its
// directory and journal still chosen.
void ReportingWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    showDrives();
}

void ReportingWindow::driveChosen(int index) {
    // A drive that has gone since the list was filled leaves the old one shown.
    model_.setDrive(driveList_->itemText(index));
    // Runs whether or not the model took the drive: setting the box back to currentDrive is what
    // undoes a pick that failed.
    showDrives();
    showDirectory();
    showFiles();
}

void ReportingWindow::directoryActivated(QListWidgetItem* item) {
    // An entry that has gone since the list was filled simply drops out.
    model_.setDirectory(item->data(pathRole).toString());
    // Refilling the list deletes the activated item, so item must not be touched from here on.
    showDirectory();
    showFiles();
}

void ReportingWindow::journalChosen(QListWidgetItem* item) {
    model_.chooseFile(item->text());
    showChosen();
}

void ReportingWindow::chartClicked() {
    spreadsheet_.runChartAction(chosenJournal());
    // An action that is now waiting makes isBusy true, so this greys both buttons; finishAction
    // enables them again if the action does not complete.
    showChosen();
}

void ReportingWindow::reportClicked() {
    spreadsheet_.runReportAction(chosenJournal());
    showChosen();
}

void ReportingWindow::showDrives() {
    // Clearing and refilling the box changes its index, and without the blocker each change would
    // call driveChosen, which calls this method again.
    const QSignalBlocker quiet(driveList_);
    driveList_->clear();
    driveList_->addItems(model_.drives());
    // MatchFixedString ignores letter case, so "c:" finds "C:". A drive missing from the list
    // gives -1, which leaves the box without a selection.
    driveList_->setCurrentIndex(driveList_->findText(model_.currentDrive(), Qt::MatchFixedString));
}

void ReportingWindow::showDirectory() {
    const QSignalBlocker quiet(directoryList_);
    directoryList_->clear();
    const QString& current = model_.directoryPath();
    if (current.isEmpty())
        return;
    // For "c:\data" the root stands at depth 0, "data" at depth 1 and its subdirectories at
    // way.size(), here 2, which is four spaces. The first loop leaves currentItem on the current
    // directory, the last of the way.
    const QStringList way = wayDownTo(current);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QListWidgetItem* currentItem = nullptr;
    for (qsizetype depth = 0; depth < way.size(); ++depth)
        currentItem = addDirectory(*directoryList_, way[depth], shownName(way[depth]), depth, open);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& name : model_.subdirectories())
        addDirectory(*directoryList_, joinPath(current, name), name, way.size(), closed);
    directoryList_->setCurrentItem(currentItem);
}

void ReportingWindow::showFiles() {
    journalList_->clear();
    journalList_->addItems(model_.journalFiles());
}

// While an action waits for the spreadsheet, neither button takes a click.
void ReportingWindow::showChosen() {
    chosenJournalField_->setText(model_.chosenText());
    const bool enabled = model_.actionsEnabled() && !spreadsheet_.isBusy();
    chartButton_->setEnabled(enabled);
    reportButton_->setEnabled(enabled);
}

// The journal is the text standing in the field, while the directory is the model's; the driver
// puts the working copy there.
ChosenJournal ReportingWindow::chosenJournal() const {
    return ChosenJournal{chosenJournalField_->text(), model_.directoryPath()};
}

void ReportingWindow::finishAction(SpreadsheetActionResult result) {
    // The driver goes idle before it emits, so showChosen no longer finds it busy here.
    if (result != SpreadsheetActionResult::Completed) {
        showChosen();
        return;
    }
    // Unloaded, not hidden: the next "&Costs" starts again from the load step.
    emit actionCompleted();
}
