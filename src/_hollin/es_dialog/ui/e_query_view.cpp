// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_query_view.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

#include "_hollin/es_dialog/ui/e_filter_scroll_container_view.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/ui/es_form.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/ui/icons.h"

namespace numora::ui {

namespace {

// Builds the query window's content and passes the user's actions to the query object, which
// decides the outcome. A click or a double-click in the grid calls one of the action methods.
// These ask the query first and then refresh the conditions area, the grid or the buttons from its
// state. Choosing and closing both end in one callback, through which the owner hides or closes
// the window. The layout is computed by hand from the window size and the last wanted separator
// position, so a resize and a separator drag end in the same routine.
constexpr int margin = 4;
constexpr int separator_height = 5;

}  // namespace

// Keeps references to the query and the form, so both must outlive this widget. The child widgets
// belong to Qt's parent chain, while the grid object is owned here and must exist before set_grid
// hands it to its view.
e_query_view::e_query_view(e_query& query, es_form& form, QWidget* parent)
    : es_container(parent),
      query_(query),
      form_(form),
      grid_(std::make_unique<e_query_grid>(form.form_data())) {
    setObjectName(QStringLiteral("Query"));
    where_ = new e_filter_scroll_container_view(query.Where(), form, this);

    separator_ = new QFrame(this);
    separator_->setObjectName(QStringLiteral("Separator"));
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Raised);
    separator_->setCursor(Qt::SizeVerCursor);
    separator_->setToolTip(
        tr("Drag to share the room between the conditions and the records found"));
    // The separator is a plain QFrame without mouse handling, so its events are caught in
    // eventFilter, which does the dragging.
    separator_->installEventFilter(this);

    grid_view_ = new es_grid_view(&form.context(), this);
    grid_view_->setObjectName(QStringLiteral("Grid"));
    grid_view_->set_grid(*grid_);
    connect(grid_view_, &es_grid_view::current_cell_changed, this,
            [this](const QModelIndex&) { showstatus(); });
    connect(grid_view_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { choice(); });

    // The buttons are laid out from left to right in the order in which they are added here.
    connect(add_button("CM_Select", tr("&Select"), "refresh",
                       tr("Select the records that meet the conditions")),
            &QPushButton::clicked, this, &e_query_view::select);
    es_commandbutton* ok = add_button("CM_Ok", tr("&Ok"), "ok", tr("Take the record"));
    connect(ok, &QPushButton::clicked, this, &e_query_view::choice);
    connect(add_button("CM_Condition", tr("Co&ndition"), "condition",
                       tr("The condition in words; clear it")),
            &QPushButton::clicked, this, &e_query_view::condition_tools);
    connect(add_button("CM_Close", tr("&Close"), "close", tr("Close")), &QPushButton::clicked, this,
            &e_query_view::cancel);
    connect(add_button("CM_Excel", tr("E&xcel"), "excel18", tr("Load data in Excel")),
            &QPushButton::clicked, this, &e_query_view::load_in_excel);
    // Must come after the buttons are added, because showstatus finds them by name and skips those
    // that do not exist.
    showstatus();
}

// Without this delete, the view would be destroyed by the QWidget base, which runs only after the
// member grid_ is gone, and it would outlive the grid it shows.
e_query_view::~e_query_view() {
    // The grid's widget observes the grid: it goes first.
    delete grid_view_;
    grid_view_ = nullptr;
}

es_commandbutton* e_query_view::add_button(const char* name, const QString& caption,
                                           std::string_view icon, const QString& tool_tip) {
    auto* b = new es_commandbutton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(command_icon(icon));
    b->setToolTip(tool_tip);
    b->setMinimumWidth(84);
    buttons_.push_back(b);
    return b;
}

// Finds a button by the object name given in add_button, not by its translated caption. An unknown
// name yields nullptr, so callers test the result.
es_commandbutton* e_query_view::button(const char* name) const {
    for (es_commandbutton* b : buttons_)
        if (b->objectName() == QLatin1String(name)) return b;
    return nullptr;
}

void e_query_view::build() {
    where_->build();
    check_sizes();
}

void e_query_view::select() {
    // A box still being typed into is left first, so that its leave rules
    // run (an empty "to" takes the "From" value).
    if (es_commandbutton* b = button("CM_Select")) b->setFocus(Qt::OtherFocusReason);
    // A refused or failed select leaves the grid, the conditions and the buttons as they were.
    if (!query_.select()) return;
    // The grid takes the new result before its view sets up the columns and moves to the current
    // record, since both depend on that result.
    grid_->show_result(query_);
    grid_view_->apply_columns();
    grid_view_->show_current();
    // The substring editors have remembered what was searched for.
    where_->refresh();
    grid_view_->setFocus(Qt::OtherFocusReason);
    showstatus();
}

void e_query_view::choice() {
    finish(query_.choice());
}

void e_query_view::cancel() {
    finish(query_.cancel());
}

// The single exit for "Ok", a double-click and "Close". With stay the window remains open; any
// other value goes to the owner's callback, and without a callback nothing happens.
void e_query_view::finish(e_query::finish f) {
    if (f == e_query::finish::stay) return;
    if (finished) finished(f);
}

void e_query_view::condition_tools() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Condition_Tools"));
    QAction* words = menu.addAction(tr("Show condition in words"));
    words->setObjectName(QStringLiteral("Show_Condition"));
    QAction* clear = menu.addAction(tr("Clear condition"));
    clear->setObjectName(QStringLiteral("Clear_Condition"));
    menu_ = &menu;
    // exec blocks until the menu closes and returns nullptr when it is dismissed, in which case
    // neither branch below runs. The menu lives on the stack, so menu_ is cleared before the
    // method returns.
    QAction* chosen = menu.exec(QCursor::pos());
    menu_ = nullptr;
    if (chosen == words) {
        query_.show_condition_words();
        where_->refresh();
    } else if (chosen == clear && query_.clear_conditions()) {
        where_->refresh();
    }
}

void e_query_view::load_in_excel() {
    if (!query_.result_open() || !grid_->alias_open()) return;
    grid_view_->load_in_excel();
}

void e_query_view::showstatus() {
    if (es_commandbutton* ok = button("CM_Ok")) ok->setEnabled(query_.result_positioned());
    if (es_commandbutton* excel = button("CM_Excel")) excel->setEnabled(query_.result_open());
}

// Stores the wanted position unchanged; the limits are applied when it is read, so a window that
// grows again gets the user's position back.
void e_query_view::set_separator_top(int top) {
    separator_top_ = top;
    check_sizes();
}

// With w = 600, h = 400, a separator top of 220 and buttons 24 high, the conditions take y 4 to
// 220, the separator 220 to 225, the buttons start at 400 - 4 - 24 = 372, and the grid gets 372 -
// 4 - 225 = 143 pixels. The lower bounds of 10 and 20 keep sizes positive in a very small window.
void e_query_view::check_sizes() {
    const int w = width();
    const int h = height();
    int button_height = 0;
    // Filled in the order of buttons_, so index i means the same button in widths, lefts and
    // buttons_.
    std::vector<int> widths;
    for (es_commandbutton* b : buttons_) {
        const QSize hint = b->sizeHint().expandedTo(b->minimumSize());
        widths.push_back(hint.width());
        button_height = std::max(button_height, hint.height());
    }
    // The place the user gave stays wanted when the window is too low for
    // it for a while.
    const int top = e_query::separator_top(separator_top_, h);
    where_->setGeometry(margin, margin, std::max(w - 2 * margin, 10), std::max(top - margin, 10));
    separator_->setGeometry(margin, top, std::max(w - 2 * margin, 10), separator_height);
    const int buttons_top = h - margin - button_height;
    const int grid_top = top + separator_height;
    grid_view_->setGeometry(margin, grid_top, std::max(w - 2 * margin, 10),
                            std::max(buttons_top - margin - grid_top, 20));
    const std::vector<int> lefts = bottom_row_lefts(w - 2 * margin, widths);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(margin + lefts[i], buttons_top, widths[i], button_height);
}

void e_query_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    check_sizes();
}

bool e_query_view::eventFilter(QObject* watched, QEvent* e) {
    if (watched == separator_) {
        // The separator gets every kind of event; only the mouse's are
        // QMouseEvents.
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) dragging_ = true;
                return true;
            case QEvent::MouseMove:
                if (dragging_) {
                    const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
                    // The mouse position is converted to this container's coordinates, because the
                    // separator itself moves during the drag and its own coordinates would shift
                    // with it.
                    const int mouse_top = mapFromGlobal(at).y();
                    // An empty result means that the separator stays where it is.
                    if (auto top = e_query::separator_drag(separator_top(), mouse_top, height()))
                        set_separator_top(*top);
                }
                return true;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                return true;
            default:
                break;
        }
    }
    return es_container::eventFilter(watched, e);
}

}  // namespace numora::ui
