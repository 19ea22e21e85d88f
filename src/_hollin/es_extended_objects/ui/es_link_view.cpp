// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/es_link_view.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_dialog/ui/e_query_form_view.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/ui/es_form.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "platform/text.h"

namespace numora::ui {

namespace {

// Focus that comes and goes with the window or a menu is no entering or
// leaving of a box.
bool passing_focus(Qt::FocusReason r) {
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

constexpr int visible_matches = 8;

}  // namespace

// The link holds the choice; this widget only shows it. The boxes report typing and focus changes
// to link_, link_ calls back through the subscription made at the end, and show_state copies Code
// and Name into the boxes. The form is held by reference and must outlive the widget.
es_link_view::es_link_view(es_form& form, QWidget* parent)
    : es_container(parent), form_(form), link_(std::make_unique<es_link>(form.form_data())) {
    setObjectName(QStringLiteral("es_link"));
    label_ = new es_label(this);
    label_->setObjectName(QStringLiteral("Label"));
    code_ = new es_textbox(this);
    code_->setObjectName(QStringLiteral("Code"));
    name_ = new es_textbox(this);
    name_->setObjectName(QStringLiteral("Name_"));
    select_ = new es_commandbutton(this);
    select_->setObjectName(QStringLiteral("CM_Select"));
    find_ = new es_commandbutton(this);
    find_->setObjectName(QStringLiteral("CM_Find"));

    // Codes are kept right-aligned with blanks: a fixed-pitch font shows
    // them so.
    code_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    code_->setMaxLength(code_width);
    // Room for the code and two digits more; minimum and maximum are made equal, so only the name
    // box stretches with the row.
    code_->setMinimumWidth(
        code_->fontMetrics().horizontalAdvance(QString(code_width + 2, QLatin1Char('0'))));
    code_->setMaximumWidth(code_->minimumWidth());
    code_->setToolTip(tr("Code"));
    name_->setToolTip(tr("Type the beginning of a name to choose from the matches"));

    // Square buttons as high as the boxes.
    const int side = name_->sizeHint().height();
    for (es_commandbutton* b : {select_, find_}) {
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(side + 4, side);
    }
    select_->setIcon(command_icon("select16"));
    if (select_->icon().isNull()) select_->setText(QStringLiteral("..."));
    select_->setToolTip(tr("Select from the list"));
    find_->setIcon(command_icon("find16"));
    if (find_->icon().isNull()) find_->setText(tr("Find"));
    find_->setToolTip(tr("Find"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(label_);
    row->addWidget(code_);
    row->addWidget(name_, 1);
    row->addWidget(select_);
    row->addWidget(find_);

    code_->installEventFilter(this);
    name_->installEventFilter(this);
    // textEdited fires for typing only, so the setText calls in show_state start no search.
    connect(name_, &QLineEdit::textEdited, this, [this] { name_edited(); });
    connect(select_, &QPushButton::clicked, this, [this] { link_->Select(); });
    connect(find_, &QPushButton::clicked, this, [this] { link_->Find(); });

    watching_ = link_->subscribe(*this);
    link_->set_window(this);
}

es_link_view::~es_link_view() {
    // The popup is a child of the window, so it would otherwise outlive this widget.
    delete popup_.data();
    link_->Release();
}

void es_link_view::set_label(const QString& caption) {
    label_->setText(caption);
    label_->setVisible(!caption.isEmpty());
}

void es_link_view::show_state() {
    // setText drops the selection and moves the cursor even for equal text, so it is called only
    // on a difference.
    if (code_->text() != to_qstring(link_->Code)) code_->setText(to_qstring(link_->Code));
    // While the user types a name the box keeps what is typed.
    if (!name_focused_ || link_->Match_Ok) {
        if (name_->text() != to_qstring(link_->Name)) {
            name_->setText(to_qstring(link_->Name));
            name_->setCursorPosition(0);
        }
    }
}

void es_link_view::open_list(const es_link::list_request& r) {
    QWidget* owner = window();
    std::unique_ptr<e_dialog_list_form_view> list =
        r.read_only ? ES_Dialog_List_RO(form_.context(), form_.form_data().session_ptr(), owner,
                                        r.caption, r.alias, r.key)
                    : ES_Dialog_List(form_.context(), form_.form_data().session_ptr(), owner,
                                     r.caption, r.alias, r.key);
    if (!list) return;
    // The link is handed over before the list is shown. The list lives only in this call and is
    // destroyed after Show_List returns.
    list->core().PForm = link_.get();
    list->Show_List();
}

void es_link_view::open_query() {
    // "Find" searches the lookup table in the query window.
    open_lookup_query(form_.context(), form_.form_data().session_ptr(), window(), *link_);
}

std::optional<std::size_t> es_link_view::choose_match(const std::vector<es_link::match>& matches) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Code_Matches"));
    for (std::size_t i = 0; i < matches.size(); ++i) {
        QString caption = to_qstring(trimmed(matches[i].name));
        if (matches[i].current) caption += QStringLiteral(" (Current)");
        // The index travels with the entry, so the caller gets the right match even when two
        // captions are equal.
        menu.addAction(caption)->setData(static_cast<qulonglong>(i));
    }
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) return std::nullopt;
    return static_cast<std::size_t>(chosen->data().toULongLong());
}

void es_link_view::name_edited() {
    // After Esc no edit starts a search until the focus has left the box.
    if (escaped_) return;
    const QString text = name_->text();
    // The link gets both the whole text and the part before the cursor: with Smith typed and the
    // cursor after the i, these are Smith and Smi.
    const QString left = name_->text().left(name_->cursorPosition());
    show_matches(link_->Show_Matches(to_std_string(text), to_std_string(left)));
}

void es_link_view::show_matches(const es_link::match_list& list) {
    // pick needs this flag to tell the single too-large entry from a real match in row 0.
    too_large_shown_ = list.too_large;
    if (!list.too_large && list.matches.empty()) {
        hide_matches();
        return;
    }
    QWidget* top = window();
    // The popup hangs on the window so that it can reach beyond this widget's own bounds; a move
    // to another window calls for a new one.
    if (!popup_ || popup_->parentWidget() != top) {
        delete popup_.data();
        popup_ = new QListWidget(top);
        popup_->setObjectName(QStringLiteral("Name_Matches"));
        // The user types on in the box while the list is shown.
        popup_->setFocusPolicy(Qt::NoFocus);
        popup_->setFrameShape(QFrame::Box);
        popup_->setUniformItemSizes(true);
        connect(popup_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { pick(popup_->row(item)); });
    }
    // Rows are filled in the order of the matches, since pick passes the row number on as the
    // index of the match.
    popup_->clear();
    if (list.too_large)
        popup_->addItem(to_qstring(es_link::too_large_entry));
    else
        for (const auto& m : list.matches) popup_->addItem(to_qstring(trim_trailing(m.name)));
    // The first row is preselected, so Enter takes the first match without any arrow key.
    popup_->setCurrentRow(0);

    // Under the box, as wide as it, as high as the window allows (above the
    // box when there is more room there).
    const int rows = std::min(popup_->count(), visible_matches);
    const int row_height =
        popup_->sizeHintForRow(0) > 0 ? popup_->sizeHintForRow(0) : fontMetrics().height() + 4;
    // Three rows of 18 with a frame of 1 need 3 * 18 + 2 * 1 + 2 = 58 pixels.
    int height = rows * row_height + 2 * popup_->frameWidth() + 2;
    const QPoint below = name_->mapTo(top, QPoint(0, name_->height()));
    const int room_below = top->height() - below.y();
    const int room_above = name_->mapTo(top, QPoint(0, 0)).y();
    QPoint at = below;
    // With 58 wanted, 40 below and 300 above, the list goes above the box at y = 300 - 58 = 242
    // and ends at the box's top edge.
    if (height > room_below && room_above > room_below) {
        height = std::min(height, room_above);
        at = QPoint(below.x(), room_above - height);
    } else {
        // The height never drops below one row plus 4 pixels on account of the room, even when the
        // window has less than that below the box.
        height = std::min(height, std::max(room_below, row_height + 4));
    }
    popup_->setGeometry(at.x(), at.y(), std::max(name_->width(), 160), height);
    popup_->raise();
    popup_->show();
}

void es_link_view::hide_matches() {
    too_large_shown_ = false;
    if (popup_) popup_->hide();
}

void es_link_view::pick(int row) {
    if (row < 0) return;
    if (too_large_shown_) {
        // The explicit search of a large table.
        show_matches(link_->Show_Matches(to_std_string(name_->text()),
                                         to_std_string(name_->text().left(name_->cursorPosition())),
                                         true));
        return;
    }
    link_->Select_From_Popup(static_cast<std::size_t>(row));
    hide_matches();
    show_state();
    // show_state moves the cursor only when the text changed; this covers a typed name that
    // already equals the choice.
    name_->setCursorPosition(0);
}

// The result tells eventFilter whether the key is used up; on false the box handles it itself.
bool es_link_view::name_key(QKeyEvent* k) {
    const bool shown = popup_ && popup_->isVisible() && popup_->count() > 0;
    switch (k->key()) {
        case Qt::Key_Escape:
            // Leaves the box, which puts the old choice back.
            escaped_ = true;
            link_->Match_Ok = false;
            hide_matches();
            // escaped_ is already set at this point, because the FocusOut arrives during
            // focusNextChild and passes it to name_left. clearFocus makes the box lose the focus
            // when no other widget can take it.
            if (!focusNextChild()) name_->clearFocus();
            return true;
        case Qt::Key_Up:
            if (shown && popup_->currentRow() > 0) popup_->setCurrentRow(popup_->currentRow() - 1);
            // While the list is shown the arrow is used up even at the first row, so the box never
            // sees it.
            return shown;
        case Qt::Key_Down:
            if (shown && popup_->currentRow() + 1 < popup_->count())
                popup_->setCurrentRow(popup_->currentRow() + 1);
            return shown;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!shown) return false;
            pick(popup_->currentRow());
            return true;
        default:
            return false;
    }
}

bool es_link_view::eventFilter(QObject* watched, QEvent* e) {
    // A box is entered the first time it gets the focus, however it gets it;
    // it is left when the focus moves on, not when the window or a menu only
    // borrows the focus for a while.
    const bool focus_in = e->type() == QEvent::FocusIn;
    const bool focus_out =
        e->type() == QEvent::FocusOut && !passing_focus(static_cast<QFocusEvent*>(e)->reason());
    if (watched == code_) {
        if (focus_in && !code_focused_) {
            code_focused_ = true;
            link_->Code = to_std_string(code_->text());
            link_->code_entered();
        } else if (focus_out && code_focused_) {
            code_focused_ = false;
            const bool mouse_down = QApplication::mouseButtons() != Qt::NoButton;
            if (!link_->code_left(to_std_string(code_->text()), mouse_down)) {
                // A rejected code keeps the user in the box.
                QTimer::singleShot(0, code_, [this] { code_->setFocus(Qt::OtherFocusReason); });
            }
            show_state();
        }
        return false;
    }
    if (watched == name_) {
        if (focus_in && !name_focused_) {
            name_focused_ = true;
            escaped_ = false;
            show_matches(link_->name_entered(to_std_string(name_->text())));
        } else if (focus_out && name_focused_) {
            // Cleared first, because show_state leaves the name alone while this flag is set and
            // Match_Ok is not; only then does the box get the link's name back.
            name_focused_ = false;
            hide_matches();
            link_->name_left(escaped_);
            escaped_ = false;
            show_state();
        } else if (e->type() == QEvent::KeyPress) {
            return name_key(static_cast<QKeyEvent*>(e));
        } else if (e->type() == QEvent::ShortcutOverride) {
            // Esc belongs to the box, not to the dialog around it.
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                // An accepted override makes Qt deliver Esc as an ordinary key press, which
                // name_key then handles.
                e->accept();
                return true;
            }
        }
        return false;
    }
    return es_container::eventFilter(watched, e);
}

}  // namespace numora::ui
