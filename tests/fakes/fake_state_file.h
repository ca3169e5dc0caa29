#pragma once

#include "platform/state_file.h"

#include <QStringList>
#include <functional>

// A state file held in memory; files set aside are kept by their names.
class FakeStateFile : public StateFile {
public:
    std::optional<QByteArray> read() override { return contents; }
    bool replace(const QByteArray& text) override {
        ++replaces;
        if (failWrites)
            return false;
        contents = text;
        if (afterStep)
            afterStep();
        return true;
    }
    bool remove() override {
        ++removes;
        contents.reset();
        if (afterStep)
            afterStep();
        return true;
    }
    QString setAside() override {
        const QString name =
            QStringLiteral("period.checkpoint.damaged-%1").arg(setAsideFiles.size());
        setAsideFiles << name;
        setAsideContents << contents.value_or(QByteArray());
        contents.reset();
        return name;
    }

    std::optional<QByteArray> contents;
    bool failWrites = false;
    // After every write and removal made: where a test ends the process.
    std::function<void()> afterStep;
    int replaces = 0;
    int removes = 0;
    QStringList setAsideFiles;
    QList<QByteArray> setAsideContents;
};
