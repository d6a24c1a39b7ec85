#include "ui/notes_browser.h"

#include "ui/note_text_area.h"
#include "ui/text_bridge.h"
#include "ui/twips.h"
#include "ui/widgets.h"

#include <QHelpEvent>
#include <QResizeEvent>
#include <QStringList>
#include <QToolTip>

namespace velmora::ui {
namespace {

// The window as designed, in twips.
constexpr double kDesignWidth = 8610;
constexpr double kDesignHeight = 5355;

} // namespace

NotesBrowser::NotesBrowser(QWidget *parent) : QWidget(parent) {
    // The list and the title box use the compact dialog font they were laid
    // out for; the note text has its own fixed-pitch font.
    setFont(QFont("MS Sans Serif", 8));

    lstN = new QListWidget(this);
    lstN->setObjectName("lstN");
    lstN->setSortingEnabled(false);
    lstN->setSelectionMode(QAbstractItemView::SingleSelection);
    lstN->setUniformItemSizes(true);
    setBackColor(lstN, rgb(0xFFE0C0));
    lstN->setGeometry(twipsRect(0, 0, 1215, 1815));

    txtT = new QLineEdit(this);
    txtT->setObjectName("txtT");
    setBackColor(txtT, rgb(0xC0FFFF));
    // The box is one line of the dialog font high; a frame would clip the
    // accents above capitals and the tails of Polish letters.
    txtT->setFrame(false);
    txtT->setGeometry(twipsRect(1200, 0, 2055, 210));

    txtA = new NoteTextArea(true, this);
    txtA->setObjectName("txtA");
    txtA->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier("Courier New");
    courier.setPointSizeF(9.75);
    txtA->setFont(courier);
    txtA->setGeometry(twipsRect(1200, 240, 2715, 1635));

    // A selection made by program shows its note as a click does.
    connect(lstN, &QListWidget::itemSelectionChanged, this, &NotesBrowser::lstN_Click);
    lstN->viewport()->installEventFilter(this);
    setTabOrder(lstN, txtT);
    setTabOrder(txtT, txtA);
}

QSize NotesBrowser::designSize() {
    return QSize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
}

void NotesBrowser::setNotes(std::vector<NoteRecord> notes) {
    notes_.clear();
    lstN->clear();
    txtT->clear();
    txtA->setText({});
    notes_ = std::move(notes);
    QStringList titles;
    titles.reserve(static_cast<qsizetype>(notes_.size()));
    for (const NoteRecord &note : notes_)
        titles.append(toQString(note.title));
    lstN->addItems(titles);
    if (!notes_.empty())
        lstN->setCurrentRow(0);
}

bool NotesBrowser::eventFilter(QObject *watched, QEvent *event) {
    if (watched != lstN->viewport() || event->type() != QEvent::ToolTip)
        return QWidget::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    if (const QListWidgetItem *item = lstN->itemAt(help->pos()))
        QToolTip::showText(help->globalPos(), item->text(), lstN->viewport());
    else
        QToolTip::hideText();
    return true;
}

int NotesBrowser::selectedPosition() const {
    const QList<QListWidgetItem *> selected = lstN->selectedItems();
    return selected.isEmpty() ? -1 : lstN->row(selected.front());
}

void NotesBrowser::lstN_Click() {
    const int pos = selectedPosition();
    if (pos < 0 || pos >= static_cast<int>(notes_.size()))
        return;
    const NoteRecord &note = notes_[static_cast<size_t>(pos)];
    txtT->setText(toQString(note.title));
    txtT->setCursorPosition(0);
    txtA->setText(note.body);
}

void NotesBrowser::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    lstN->resize(lstN->width(), h);
    const int width = w - txtA->x();
    if (width > 0) {
        txtT->resize(width, txtT->height());
        txtA->resize(width, txtA->height());
    }
    const int height = h - txtA->y();
    if (height > 0)
        txtA->resize(txtA->width(), height);
}

} // namespace velmora::ui
