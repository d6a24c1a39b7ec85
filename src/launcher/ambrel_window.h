// AmbrelWindow: the launcher. It lists the collections (index files) of the
// current folder and starts the editor on the one that is double-clicked.
#pragma once

#include "base/dialogs.h"

#include <QListWidget>
#include <QMainWindow>
#include <QStringList>
#include <functional>

namespace velmora::launcher {

class AmbrelWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Starts `program` with `arguments` without waiting; false when it
    /// could not be started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    AmbrelWindow(Dialogs &dialogs, const QString &programFolder, QWidget *parent = nullptr);

    /// The way programs are started (QProcess::startDetached unless a test
    /// records the request).
    void setStarter(Starter starter) { start_ = std::move(starter); }

    /// Fills the list with the collections of the current folder.
    void GetList();
    /// Starts the editor on the selected collection.
    void lstA_DblClick();
    /// Shows the caption, the version date and the number of names listed
    /// (not of the files in the folder now, which Refresh would list).
    void mnuInfo_Click();
    void mnuDir_Click();
    void mnuRefresh_Click();

    /// The editor program the launcher starts: beside itself when it is
    /// there, else by name through the PATH.
    QString editorProgram() const;

    QListWidget *lstA;

private:
    /// The collections of the current folder: the names of its files that
    /// end in ".ind", without it, in the order of titles.
    QStringList collectionNames() const;

    Dialogs &dialogs_;
    QString programFolder_;
    Starter start_;
};

} // namespace velmora::launcher
