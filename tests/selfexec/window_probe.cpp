// A Qt generic plugin that the program tests load into a real process
// (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS) to see what it shows without
// any test hook in the program: shortly after start it prints each visible
// window and then ends the process.
//
// Lines printed, UTF-8: "message <text>" for a message box, otherwise
// "window <caption>", then "item <text>" for each list item and
// "title <text>" for the title box "txtT".
#include <QAbstractItemView>
#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Long enough for the first window or box to be shown, well before the
// test's own time limit.
constexpr int kDelayMs = 300;

// A line break inside a text is printed as "\n", so that one line stays one
// item; every other byte goes out as it is.
void printLine(const char *kind, QString text) {
    const QByteArray line = QByteArray(kind) + ' ' + text.replace('\n', "\\n").toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

void reportAndEnd() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            printLine("message", box->text());
            continue;
        }
        printLine("window", w->windowTitle());
        for (QAbstractItemView *list : w->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *model = list->model();
            for (int i = 0; model && i < model->rowCount(); ++i)
                printLine("item", model->index(i, 0).data().toString());
        }
        if (auto *title = w->findChild<QLineEdit *>("txtT"))
            printLine("title", title->text());
    }
    std::fflush(stdout);
    std::_Exit(0);
}

class Probe : public QObject {
public:
    Probe() { QTimer::singleShot(kDelayMs, this, &reportAndEnd); }
};

} // namespace

class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_probe.json")

public:
    QObject *create(const QString &, const QString &) override { return new Probe; }
};

#include "window_probe.moc"
