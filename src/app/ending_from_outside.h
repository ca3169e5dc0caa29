#pragma once

#include <QObject>

class MainWindow;

// Ends the program from outside (a signal, the end of the session) as closing
// its window with the costs kept. A message box or question that is open
// first gets its escape answer ("No" to leaving without saving), so that the
// handler waiting on it finishes before the windows go.
class EndingFromOutside : public QObject {
    Q_OBJECT
public:
    explicit EndingFromOutside(MainWindow& window, QObject* parent = nullptr);

    void requestEnd();

private:
    void endWhenNoBoxIsOpen();

    MainWindow& window_;
    int attempts_ = 0;
};
