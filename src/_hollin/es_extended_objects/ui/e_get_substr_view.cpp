// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/e_get_substr_view.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Edits a text that is held twice, in the box and in the Text of the editor core_ points to, and
// keeps the two in step. Typing copies the box into the editor; on leaving the box the editor may
// change Text, which is then shown again. A value picked from the modal list goes into both before
// the editor is told of the choice, and the editor's Choice_Event comes back here to be emitted as
// chosen(). The editor is the view's own until an owner attaches another.
QIcon down_arrow(const QColor& colour) {
    QPixmap pm(11, 11);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath t;
    t.moveTo(1, 3);
    t.lineTo(10, 3);
    t.lineTo(5.5, 8.5);
    t.closeSubpath();
    p.drawPath(t);
    return QIcon(pm);
}

}  // namespace

// own_ has to stay declared before core_ in the class: members are initialised in the order of
// declaration, and core_ takes its pointer from own_.
e_get_substr_view::e_get_substr_view(QWidget* parent)
    : es_container(parent),
      own_(std::make_unique<e_get_substr>()),
      core_(own_.get()),
      text_(new es_editbox(this)),
      list_(new es_commandbutton(this)) {
    setObjectName(QStringLiteral("e_get_substr"));
    text_->setObjectName(QStringLiteral("Text"));
    list_->setObjectName(QStringLiteral("CM_List"));
    list_->setIcon(down_arrow(palette().color(QPalette::ButtonText)));
    list_->setToolTip(tr("Last values"));
    // Tab moves on to the next control instead of putting a tab character into the text.
    text_->setTabChangesFocus(true);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_->installEventFilter(this);
    connect(text_, &QPlainTextEdit::textChanged, this,
            [this] { core_->Text = to_std_string(text_->toPlainText()); });
    connect(list_, &QPushButton::clicked, this, &e_get_substr_view::Choice_From_List);
    const int h = text_->fontMetrics().height() + 10;
    resize(200, h);
    setFocusProxy(text_);
    choosing_ = core_->subscribe(*this);
}

e_get_substr_view::~e_get_substr_view() = default;

// The order matters: core_ and the subscription move to the new editor first, so the old
// subscription ends while the editor it belongs to still exists, and only then is the view's own
// editor destroyed. A reference got from editor() before the first call is no longer valid after
// it.
void e_get_substr_view::attach_editor(e_get_substr& editor) {
    core_ = &editor;
    choosing_ = core_->subscribe(*this);
    own_.reset();
    set_text(to_qstring(core_->Text));
}

QString e_get_substr_view::text() const {
    return text_->toPlainText();
}

void e_get_substr_view::set_text(const QString& text) {
    // Replacing the text resets the cursor and the undo history, so an equal text is left alone.
    // Text is written in either case, because textChanged does not come when the box is not
    // touched.
    if (text_->toPlainText() != text) text_->setPlainText(text);
    core_->Text = to_std_string(text);
}

void e_get_substr_view::Add_Value_To_Item() {
    core_->Text = to_std_string(text_->toPlainText());
    core_->Add_Value_To_Item();
}

void e_get_substr_view::layout_controls() {
    // The button is a square as high as the widget and the box gets the rest: at 200 by 26 the box
    // is 174 wide and the button starts at 174. The box never gets narrower than 10.
    const int b = height();
    text_->setGeometry(0, 0, std::max(width() - b, 10), height());
    list_->setGeometry(width() - b, 0, b, height());
}

void e_get_substr_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    layout_controls();
}

bool e_get_substr_view::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text_) {
        if (e->type() == QEvent::FocusIn) {
            core_->entered();
        } else if (e->type() == QEvent::FocusOut) {
            // The editor gets the latest text before left(), and the box then shows whatever Text
            // holds afterwards.
            core_->Text = to_std_string(text_->toPlainText());
            core_->left();
            set_text(to_qstring(core_->Text));
        } else if (e->type() == QEvent::KeyPress) {
            // Alt+Down opens the list, as it does for a drop-down.
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)) {
                Choice_From_List();
                // The key is used up here, so the box does not also move its cursor down.
                return true;
            }
        }
    }
    return es_container::eventFilter(watched, e);
}

void e_get_substr_view::Choice_From_List() {
    if (!core_->can_choose()) return;
    // The box's place on the screen: its place within the form plus the
    // form's own.
    const QWidget* form = window();
    const QPoint form_at = form->mapToGlobal(QPoint(0, 0));
    // The window grows with the list up to ten rows, and longer lists scroll: with a font height
    // of 16, ten or more values give 10 * (16 + 4) + 8 = 208 pixels.
    const int rows = static_cast<int>(std::min<std::size_t>(core_->Item_List.size(), 10));
    const int height = rows * (fontMetrics().height() + 4) + 8;
    const sc_rect r =
        e_get_substr::list_window_rect(form_at.x() + get_form_left(text_),
                                       form_at.y() + get_form_top(text_), text_->width(), height);
    const auto picked = pick(QRect(r.left, r.top, r.width, r.height));
    if (!picked) return;
    // The box and Text are set before choose(), so whoever reacts to the choice already finds the
    // new value in both.
    set_text(to_qstring(*picked));
    core_->choose(*picked);
}

void e_get_substr_view::Choice_Event() {
    emit chosen();
}

std::optional<std::string> e_get_substr_view::pick(const QRect& at) {
    QDialog window(this, Qt::Dialog);
    window.setObjectName(QStringLiteral("Last_values"));
    window.setWindowTitle(tr("Last values"));
    auto* list = new es_listbox(&window);
    list->setObjectName(QStringLiteral("List"));
    for (const std::string& v : core_->Item_List) list->addItem(to_qstring(v));
    list->setCurrentRow(0);
    auto* lay = new QVBoxLayout(&window);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(list);
    list->setMinimumWidth(e_get_substr::list_width(at.width()));
    std::optional<std::string> picked;
    // Runs for a click as well as for an activation such as Enter. If both come for one item, the
    // second stores the same value again. Closing the window in another way leaves picked empty,
    // which the caller takes as no choice.
    auto take = [&](QListWidgetItem* item) {
        if (!item) return;
        picked = to_std_string(item->text());
        window.accept();
    };
    connect(list, &QListWidget::itemClicked, &window, take);
    connect(list, &QListWidget::itemActivated, &window, take);
    window.setGeometry(at);
    window.exec();
    return picked;
}

}  // namespace numora::ui
