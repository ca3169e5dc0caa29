#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The parts of the program that link large libraries of their own (the cost
// history with Qt Charts, the network drives with GIO) are modules: Qt plugins
// loaded the first time they are needed, so that their libraries cost nothing
// at start. They are looked for in fixed folders only, never in one that the
// environment names, so that no other code can be loaded in their place.
class ProgramModules {
public:
    // The folders relative to the program's own: where the install puts the
    // modules, then the build tree's module folder.
    static ProgramModules besideProgram();
    explicit ProgramModules(QStringList folders);

    const QStringList& folders() const { return folders_; }

    // The module's object as Interface; nullptr, with why in error, when the
    // module is missing, cannot be loaded or is not the module asked for.
    template <class Interface> Interface* load(const QString& fileName, QString& error) const {
        QObject* module = loadObject(fileName, error);
        auto* wanted = qobject_cast<Interface*>(module);
        if (module && !wanted)
            error = notOurModule(fileName);
        return wanted;
    }

private:
    QObject* loadObject(const QString& fileName, QString& error) const;
    static QString notOurModule(const QString& fileName);

    QStringList folders_;
};
