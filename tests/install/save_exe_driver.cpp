// A Qt generic plugin that the install test loads into the installed editor
// (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS) to use it as a person would,
// without any test hook in the program: it chooses "Exe" in the Save menu,
// answers the file-name prompt with $VELMORA_DRIVER_OUT, and ends the
// process when the export has returned. A message box instead is printed
// ("message <text>") and ends the process with 3.
#include <QAction>
#include <QApplication>
#include <QGenericPlugin>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 50;

QWidget *mainWindow() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmMain" && w->isVisible())
            return w;
    }
    return nullptr;
}

class Driver : public QObject {
public:
    Driver() {
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] { tick(); });
        poll->start(kPollMs);
    }

private:
    void tick() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *input = qobject_cast<QInputDialog *>(w)) {
                input->setTextValue(QString::fromLocal8Bit(qgetenv("VELMORA_DRIVER_OUT")));
                input->accept();
                return;
            }
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                std::printf("message %s\n", box->text().toUtf8().constData());
                std::fflush(stdout);
                std::_Exit(3);
            }
        }
        if (started_)
            return;
        QWidget *window = mainWindow();
        if (!window)
            return;
        QAction *exe = window->findChild<QAction *>("mnuSaveExe");
        if (!exe) {
            std::puts("no Exe item");
            std::_Exit(4);
        }
        started_ = true;
        // Triggered from the event loop: the export runs its prompt in a
        // nested loop, where this timer keeps answering.
        QTimer::singleShot(0, exe, [exe] {
            exe->trigger();
            std::puts("exported");
            std::fflush(stdout);
            std::_Exit(0);
        });
    }

    bool started_ = false;
};

} // namespace

class SaveExeDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "save_exe_driver.json")

public:
    QObject *create(const QString &, const QString &) override { return new Driver; }
};

#include "save_exe_driver.moc"
