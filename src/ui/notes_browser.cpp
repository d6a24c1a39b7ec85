#include "ui/notes_browser.h"

#include "ui/note_text_area.h"
#include "ui/record_list_model.h"
#include "ui/text_bridge.h"
#include "ui/twips.h"
#include "ui/widgets.h"

#include <QItemSelectionModel>
#include <QResizeEvent>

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

    // The titles come from the table through the model; with rows of one
    // size the view keeps no more than a position a row.
    model_ = new RecordListModel(&notes_, this);
    lstN = new QListView(this);
    lstN->setObjectName("lstN");
    lstN->setModel(model_);
    lstN->setSelectionMode(QAbstractItemView::SingleSelection);
    lstN->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstN->setUniformItemSizes(true);
    lstN->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    connect(lstN->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NotesBrowser::lstN_Click);
    setTabOrder(lstN, txtT);
    setTabOrder(txtT, txtA);
}

QSize NotesBrowser::designSize() {
    return QSize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
}

void NotesBrowser::setNotes(RecordTable notes) {
    model_->beginChange();
    notes_ = std::move(notes);
    model_->endChange();
    txtT->clear();
    txtA->setText({});
    if (!notes_.empty())
        selectPosition(0);
}

int NotesBrowser::selectedPosition() const {
    const QModelIndexList selected = lstN->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void NotesBrowser::selectPosition(int pos) {
    lstN->setCurrentIndex(model_->index(pos, 0));
}

void NotesBrowser::lstN_Click() {
    const int pos = selectedPosition();
    if (pos < 0 || pos >= notes_.count())
        return;
    txtT->setText(toQString(notes_.titleAt(pos)));
    txtT->setCursorPosition(0);
    txtA->setText(Text(notes_.bodyAt(pos)));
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
