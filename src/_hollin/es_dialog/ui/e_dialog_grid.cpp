// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_dialog_grid.h"

#include <QMouseEvent>

namespace numora::ui {

// Builds the clickable header and the single-cell grid of a list dialog, which starts with editing
// off. The header only turns mouse positions into signals with a section number and leaves sorting
// and hints to whoever connects; its handlers then pass the event on to Qt. Mouse tracking is
// needed because the hints must appear while no button is pressed.
DHeader::DHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("DHeader"));
    setMouseTracking(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(true);
}

// logicalIndexAt gives -1 where there is no section, so a double click there asks for no sort.
void DHeader::mouseDoubleClickEvent(QMouseEvent* e) {
    const int section = logicalIndexAt(e->position().toPoint());
    if (section >= 0) emit sort_requested(section);
    QHeaderView::mouseDoubleClickEvent(e);
}

void DHeader::mouseMoveEvent(QMouseEvent* e) {
    const int section = logicalIndexAt(e->position().toPoint());
    if (section >= 0)
        emit hint_requested(section, e->globalPosition().toPoint());
    else
        emit hint_hidden();
    QHeaderView::mouseMoveEvent(e);
}

void DHeader::leaveEvent(QEvent* e) {
    emit hint_hidden();
    QHeaderView::leaveEvent(e);
}

e_dialog_grid::e_dialog_grid(QWidget* parent) : QTableView(parent), header_(new DHeader(this)) {
    setObjectName(QStringLiteral("Grid"));
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
}

// Without a current cell the result is -1, so test it before using it as an index.
int e_dialog_grid::active_column() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

}  // namespace numora::ui
