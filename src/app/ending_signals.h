#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as a Qt signal. The handler only writes the
// signal's number to a pipe; the work is done in the event loop, where the
// program is in a state it can end from.
class EndingSignals : public QObject {
    Q_OBJECT
public:
    explicit EndingSignals(QObject* parent = nullptr);
    ~EndingSignals() override;
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // False when the pipe or the handlers could not be set up.
    bool isWatching() const { return notifier_ != nullptr; }

signals:
    void endRequested();

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};
