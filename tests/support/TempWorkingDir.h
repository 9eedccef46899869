#pragma once

#include <QDir>
#include <QTemporaryDir>

// Makes a fresh folder the working folder for the lifetime of the object, so
// the pasted-text load's zorv1_cw.info lands there and not in the build tree.
class TempWorkingDir {
public:
    TempWorkingDir() : previous_(QDir::currentPath()) {
        if (dir_.isValid()) QDir::setCurrent(dir_.path());
    }
    ~TempWorkingDir() { QDir::setCurrent(previous_); }
    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;

    bool IsValid() const { return dir_.isValid(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir dir_;
};
