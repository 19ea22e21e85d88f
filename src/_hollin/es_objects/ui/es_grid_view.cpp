// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_grid_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "_hollin/HollinProc/ui/escape_guard.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_grid_export.h"
#include "_hollin/es_objects/ui/es_find_in_grid_view.h"
#include "_hollin/es_objects/ui/es_grid_model.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

DHeader::DHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("DHeader"));
    // Without tracking Qt reports moves only while a button is held, and the hint would not appear
    // on mere hovering.
    setMouseTracking(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(true);
}

void DHeader::mouseDoubleClickEvent(QMouseEvent* e) {
    // logicalIndexAt gives the column's number in the model, which stays the same when columns are
    // dragged about, and -1 beyond the last one.
    const int section = logicalIndexAt(e->position().toPoint());
    if (section >= 0) emit sort_requested(section);
    QHeaderView::mouseDoubleClickEvent(e);
}

// Asks again on every move, so the hint travels along with the mouse, and hides it over the empty
// part of the header.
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

QLabel* make_header_hint(QWidget* parent) {
    auto* l = new QLabel(to_qstring(es_grid_view::header_hint_text), parent);
    l->setObjectName(QStringLiteral("HeaderTT"));
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(
        QStringLiteral("QLabel { background: #ffffe1; color: black; padding: 1px 3px; }"));
    // The label sits in no layout, so it must take its size from its text itself. It starts hidden
    // until show_hint places it.
    l->adjustSize();
    l->hide();
    return l;
}

es_grid_view::es_grid_view(const app_context* context, QWidget* parent)
    : QTableView(parent), context_(context), header_(new DHeader(this)) {
    setObjectName(QStringLiteral("Grid"));
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No click or key opens an editor through the view's own triggers; one opens when code calls
    // edit().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setAlternatingRowColors(false);

    connect(header_, &DHeader::sort_requested, this, [this](int column) {
        // The view may have no grid yet, or have lost it, while the header still sends its
        // signals.
        if (!grid_ || !sortable_header_ || column < 0) return;
        // A column without a tag of its name keeps the order.
        grid_->sort_by_column(static_cast<std::size_t>(column));
        // After sorting, the current record may stand in another row.
        show_current();
    });
    connect(header_, &DHeader::hint_requested, this, &es_grid_view::show_hint);
    connect(header_, &DHeader::hint_hidden, this, [this] {
        if (hint_) hint_->hide();
    });
}

es_grid_view::~es_grid_view() {
    // The model observes the grid, which may go before the view's children do.
    setModel(nullptr);
    // The parent tells who owns the model: one made by set_grid is a child of the view and goes
    // here, one passed in with another parent stays with its owner.
    if (model_ && model_->parent() == this) delete model_;
}

void es_grid_view::set_grid(es_grid& grid, es_grid_model* model) {
    // A model of the view's own is detached before it is deleted, unless the caller passes that
    // same model in again.
    if (model_ && model_->parent() == this && model_ != model) {
        setModel(nullptr);
        delete model_;
    }
    grid_ = &grid;
    model_ = model ? model : new es_grid_model(grid, this);
    // setModel also installs a new selection model, so the connection to currentChanged below has
    // to come after it. The modelReset handler is likewise connected after the widget's own, and
    // so finds the widget already reset.
    setModel(model_);
    connect(model_, &es_grid_model::current_row_changed, this, [this](int) { show_current(); });
    // Runs before the model's reset, so apply_columns and show_current then return at once instead
    // of reaching the destroyed grid.
    connect(model_, &es_grid_model::grid_gone, this, [this] { grid_ = nullptr; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        apply_columns();
        show_current();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &es_grid_view::current_moved);
    apply_columns();
    show_current();
}

int es_grid_view::active_column() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

// Widths go by the logical column, places by the visual one; moving a section leaves the model's
// column numbers alone.
void es_grid_view::apply_columns() {
    if (!grid_ || !model_) return;
    const auto& columns = grid_->columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(static_cast<int>(i), fitting_width(static_cast<int>(i)));
    // Columns placed by the caller keep their places.
    for (std::size_t i : grid_->display_order()) {
        const int logical = static_cast<int>(i);
        // Display positions count from 1 and visual indexes from 0: position 3 is visual index 2.
        // A position of 0 gives -1 and leaves the column where it is.
        const int wanted = grid_->display_position(i) - 1;
        if (wanted >= 0 && wanted < header_->count() && header_->visualIndex(logical) != wanted)
            header_->moveSection(header_->visualIndex(logical), wanted);
    }
    if (!columns.empty())
        emit model_->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns.size()) - 1);
}

int es_grid_view::fitting_width(int column) const {
    const es_grid_column& c = grid_->columns()[static_cast<std::size_t>(column)];
    // A very long text is cut rather than pushing every other column away.
    const int widest = fontMetrics().averageCharWidth() * 100;
    const int caption = header_->sectionSizeHint(column);
    // Without records the field's own width keeps a place for them. The
    // rows are measured whether they are scrolled into view or not, up to a
    // thousand of them, so that the width does not depend on the scrolling.
    int content = c.width;
    if (const int rows = std::min(model_->rowCount(), 1000); rows > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        content = 0;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = model_->index(r, column);
            // Asking the delegate counts what it really draws, such as its margins or a check box,
            // and not just the text.
            content = std::max(content, itemDelegateForIndex(i)->sizeHint(option, i).width());
        }
        // The grid line takes one pixel of the column's width.
        if (showGrid()) ++content;
    }
    // Only the content is capped, never the caption: with a cap of 700, content of 900 gives 700,
    // while a caption of 60 over content of 12 gives 60. No column is narrower than 20.
    return std::max({caption, std::min(content, widest), 20});
}

// The way back from apply_columns. find and load_in_excel call it first, so that they work with
// the widths and the order the user has set by dragging.
void es_grid_view::take_columns() {
    if (!grid_) return;
    for (std::size_t i = 0; i < grid_->columns().size() && static_cast<int>(i) < header_->count();
         ++i) {
        es_grid_column& c = grid_->column(i);
        c.width = columnWidth(static_cast<int>(i));
        // ColumnOrder counts from 1, so the leftmost column gets 1.
        c.ColumnOrder = header_->visualIndex(static_cast<int>(i)) + 1;
    }
}

// syncing_ breaks the circle between widget and grid: setCurrentIndex calls current_moved, which
// must not report the move back to the grid it came from.
void es_grid_view::show_current() {
    if (!grid_ || !model_ || syncing_) return;
    const auto row = grid_->current_row();
    syncing_ = true;
    if (row && model_->columnCount() > 0 && static_cast<int>(*row) < model_->rowCount()) {
        // The focus stays in its column when the record changes; without a current cell it goes to
        // the leftmost column shown.
        int column = currentIndex().isValid() ? currentIndex().column() : header_->logicalIndex(0);
        // The column may be out of range after the columns were rebuilt; the check above makes
        // sure there is at least one.
        column = std::clamp(column, 0, model_->columnCount() - 1);
        const QModelIndex i = model_->index(static_cast<int>(*row), column);
        setCurrentIndex(i);
        scrollTo(i);
    } else {
        setCurrentIndex({});
    }
    syncing_ = false;
}

// Handles moves from both sides. A move by the user is passed on to the grid; one made by
// show_current only sends current_cell_changed.
void es_grid_view::current_moved(const QModelIndex& now, const QModelIndex& before) {
    if (grid_ && !syncing_) {
        // The cell left may belong to a column that no longer exists. The grid is told the place
        // on screen, counted from 1: a column dragged to the far left is reported as 1.
        if (before.isValid() && static_cast<std::size_t>(before.column()) < grid_->columns().size())
            grid_->BeforeRowColChange(header_->visualIndex(before.column()) + 1);
        const std::optional<std::size_t> row =
            now.isValid() ? std::optional<std::size_t>(static_cast<std::size_t>(now.row()))
                          : std::nullopt;
        syncing_ = true;
        // When the grid answers with current_row_changed during this call, show_current returns at
        // once because of syncing_.
        grid_->cell_moved(row);
        syncing_ = false;
    }
    emit current_cell_changed(now);
}

// Deletes only a label that show_hint made; one given by the caller is never deleted here. After a
// null hint, show_hint makes a label of its own when next needed.
void es_grid_view::set_header_hint(QLabel* hint) {
    if (hint_ && own_hint_) delete hint_;
    hint_ = hint;
    own_hint_ = false;
}

void es_grid_view::show_hint(int column, QPoint global) {
    const bool sortable = grid_ && sortable_header_ && column >= 0 &&
                          grid_->sortable(static_cast<std::size_t>(column));
    if (!sortable) {
        if (hint_) hint_->hide();
        return;
    }
    if (!hint_) {
        hint_ = make_header_hint(this);
        own_hint_ = true;
    }
    // The label may be a child of the form and not of the view, so the screen point is converted
    // to its own parent's coordinates. The shift by the header's height puts it below the mouse.
    QWidget* on = hint_->parentWidget() ? hint_->parentWidget() : this;
    hint_->move(on->mapFromGlobal(global) + QPoint(0, header_->height()));
    hint_->raise();
    hint_->show();
}

void es_grid_view::keyPressEvent(QKeyEvent* e) {
    // Without a grid or a context the key goes on to the base class like any other.
    if (e->matches(QKeySequence::Find) && grid_ && context_) {
        find();
        return;
    }
    QTableView::keyPressEvent(e);
}

void es_grid_view::find() {
    if (!grid_ || !context_) return;
    take_columns();
    es_find_in_grid_view dialog(*context_, *this);
    dialog.exec();
    setFocus(Qt::OtherFocusReason);
}

bool es_grid_view::load_in_excel(std::string_view caption, std::string_view caption1,
                                 std::string_view caption2, bool no_confirmation) {
    if (!grid_ || !context_) return false;
    take_columns();
    es_export_options o;
    o.caption = std::string(caption);
    o.caption1 = std::string(caption1);
    o.caption2 = std::string(caption2);
    o.no_confirmation = no_confirmation;
    // Esc asks "Cancel process ?" while the records are collected; the
    // window's display stays as it was until the loop is done.
    escape_guard guard(grid_->session().messages());
    std::size_t seen = 0;
    // Events are processed on every 100th call only, at 100, 200 and so on, which lets the Esc key
    // in without slowing each record; the guard is asked on every call. The lambda refers to
    // locals of this method and must not outlive it.
    o.cancelled = [&guard, &seen] {
        if (++seen % 100 == 0) QCoreApplication::processEvents();
        return guard.cancelled();
    };
    QWidget* frozen = window();
    // The events processed during the export would otherwise repaint the window. Updates must be
    // switched on again before leaving, or the window would stay frozen.
    frozen->setUpdatesEnabled(false);
    const bool done = numora::load_in_excel(*grid_, context_->desktop, o);
    frozen->setUpdatesEnabled(true);
    show_current();
    return done;
}

}  // namespace numora::ui
