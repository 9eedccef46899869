#pragma once

#include <QDir>
#include <QTemporaryDir>

// Makes a fresh folder the working folder for the lifetime of the object, so
// the pasted-text load's zorv1_cw.info lands there and not in the build tree.
// The previous working folder comes back however the test ends.
class TempWorkingDir {
public:
    TempWorkingDir() : previous_(QDir::currentPath()) {
        switched_ = dir_.isValid() && QDir::setCurrent(dir_.path());
    }
    ~TempWorkingDir() { QDir::setCurrent(previous_); }
    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;

    // The folder was made and is now the working folder.
    bool IsValid() const { return switched_; }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir dir_;
    bool switched_ = false;
};
