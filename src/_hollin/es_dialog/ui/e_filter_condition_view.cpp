// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_filter_condition_view.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_extended_objects/ui/e_get_substr_view.h"
#include "_hollin/es_extended_objects/ui/es_link_view.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/ui/es_form.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Lets the user edit filter conditions, one widget for each condition, with controls that suit its
// kind. A view holds a reference to its condition, which must outlive it: handlers write the
// user's input there, and refresh copies the condition back into the controls. The base class lays
// out the check box, the operation and the value controls and decides in Show_Status what is
// visible and enabled. Derived classes add their controls in the constructor and end it with their
// own refresh. To avoid writing shown values back, refresh blocks signals or relies on signals
// that only user input raises. make_condition_view picks the class.
constexpr int spacing = 4;
constexpr int row_margin = 3;

// The width of a box for so many characters of the box's font.
int box_width(const QWidget* box, int characters) {
    // The width depends on the font the box has now, so it has to be computed again after a font
    // change. Ten characters of 8 pixels each give 80 + 12 = 92.
    return box->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 12;
}

// A box that tells when it is entered and left: the leave rules need the
// value it had when the user came in.
class leave_watch final : public QObject {
public:
    // The watcher is a child of its box and is destroyed with it, which is why add_box can create
    // it without keeping a pointer.
    leave_watch(es_textbox* box, std::function<void(bool)> left)
        : QObject(box), box_(box), left_(std::move(left)) {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == box_) {
            // The text at this moment is what a later leave is compared with.
            if (e->type() == QEvent::FocusIn) entry_ = box_->text();
            // A box left with Enter stays focused: Enter counts as leaving.
            if (e->type() == QEvent::FocusOut) left();
            if (e->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(e)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) left();
            }
        }
        // The event is only observed: false lets the box handle it as usual.
        return false;
    }

private:
    void left() {
        // The text left behind becomes the new entry_. After "a" is changed to "ab", Enter reports
        // a change; if the text is still "ab" when the focus goes later, that leave reports none.
        const bool changed = box_->text() != entry_;
        entry_ = box_->text();
        if (left_) left_(changed);
    }
    es_textbox* box_;
    std::function<void(bool)> left_;
    QString entry_;
};

QString number_text(double n, int decimals) {
    return to_qstring(E_TruncZero(number_words(n, decimals), 0));
}

}  // namespace

// --- the base -----------------------------------------------------------------------------

e_filter_condition_view::e_filter_condition_view(e_filter_condition& condition, QWidget* parent)
    : es_container(parent), condition_(condition) {
    setObjectName(to_qstring(condition.Table + condition.Field));
    // Column 0 the check box, column 1 the operation, column 2 the value
    // controls, on the check box row and on the rows below it.
    rows_ = new QGridLayout(this);
    rows_->setContentsMargins(row_margin, row_margin, row_margin, row_margin);
    rows_->setHorizontalSpacing(spacing);
    rows_->setVerticalSpacing(spacing);
    first_row_ = new QHBoxLayout;
    first_row_->setSpacing(spacing);

    check_ = new es_checkbox(
        to_qstring(condition.Label.empty() ? condition.Caption : condition.Label), this);
    check_->setObjectName(QStringLiteral("Code_Label"));
    check_->setToolTip(tr("Search by %1").arg(check_->text()));
    rows_->addWidget(check_, 0, 0);

    operation_ = new es_combobox(this);
    operation_->setObjectName(QStringLiteral("CMP_Operation"));
    for (std::string_view op : e_filter_condition::operation_texts)
        operation_->addItem(to_qstring(op));
    operation_->setToolTip(tr("\"=\" keeps what lies within, \"<>\" what lies outside"));
    rows_->addWidget(operation_, 0, 1);
    // The stretch stays the last item of the row and pushes the value controls to the left;
    // add_value inserts in front of it.
    first_row_->addStretch();
    rows_->addLayout(first_row_, 0, 2);
    rows_->setColumnStretch(2, 1);
    // The operation is treated like a value control: it is hidden when the view collapses and
    // greyed when the condition's value controls are disabled.
    values_.push_back(operation_);
    enabled_.push_back(operation_);

    // toggled also fires when code sets the box, hence the test for a state the condition already
    // has. A real change can show or hide controls, so the new height is announced with
    // size_changed.
    connect(check_, &QCheckBox::toggled, this, [this](bool on) {
        if (condition_.On == on) return;
        condition_.On = on;
        Show_Status();
        emit size_changed();
    });
    // The index stands for the order of operation_texts: 0 is equal, anything else not_equal.
    // activated comes only from the user, never from setCurrentIndex.
    connect(operation_, &QComboBox::activated, this, [this](int i) {
        condition_.CMP_Operation = i == 0 ? e_filter_condition::operation::equal
                                          : e_filter_condition::operation::not_equal;
    });
}

e_filter_condition_view::~e_filter_condition_view() = default;

void e_filter_condition_view::add_value(QWidget* control, bool enabled_while_on) {
    // With only the stretch in the row count() is 1, so the first control goes to index 0, the
    // next to 1, and so on in the order of the calls. A control added with enabled_while_on false
    // is shown and hidden with the others but never greyed.
    first_row_->insertWidget(first_row_->count() - 1, control);
    values_.push_back(control);
    if (enabled_while_on) enabled_.push_back(control);
}

es_label* e_filter_condition_view::add_label(const QString& text) {
    auto* l = new es_label(text, this);
    add_value(l, false);
    return l;
}

es_textbox* e_filter_condition_view::add_box(const char* name, int characters,
                                             std::function<void(bool)> left) {
    auto* box = new es_textbox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(box_width(box, characters));
    new leave_watch(box, std::move(left));
    add_value(box);
    return box;
}

// Row 0 holds the check box, so the first call lands in row 1 and the next in row 2, under the
// value controls. The row has a widget of its own so that Show_Status can hide it whole and reach
// the controls in it.
QHBoxLayout* e_filter_condition_view::add_row() {
    auto* row_widget = new QWidget(this);
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    rows_->addWidget(row_widget, rows_->rowCount(), 2);
    row_widgets_.push_back(row_widget);
    return row;
}

int e_filter_condition_view::label_width_hint() const {
    return check_->sizeHint().width();
}

// Given one common width, such as the largest label_width_hint among several views, their
// operation boxes start at the same place.
void e_filter_condition_view::set_label_width(int width) {
    check_->setFixedWidth(width);
    rows_->invalidate();
}

void e_filter_condition_view::set_collapsed(bool collapsed) {
    collapsed_ = collapsed;
    Show_Status();
}

void e_filter_condition_view::refresh() {
    // Without the blocker, setChecked would run the toggled handler. As that handler is silenced,
    // Show_Status is called explicitly at the end.
    const QSignalBlocker b1(check_);
    const QSignalBlocker b2(operation_);
    check_->setChecked(condition_.On);
    operation_->setCurrentIndex(
        condition_.CMP_Operation == e_filter_condition::operation::equal ? 0 : 1);
    Show_Status();
}

// Visibility and enabling are separate questions put to the condition: the first also depends on
// the collapsed state, the second does not. Call this after any change to the condition's On or to
// collapsed_.
void e_filter_condition_view::Show_Status() {
    const bool shown = condition_.shows_value_controls(collapsed_);
    const bool enabled = condition_.value_controls_enabled();
    for (QWidget* w : values_) w->setVisible(shown);
    for (QWidget* w : row_widgets_) w->setVisible(shown);
    for (QWidget* w : enabled_) w->setEnabled(enabled);
    // Controls put into a row are not in enabled_, so they are found as children of the row
    // widget. Direct children are enough, since Qt greys the inner parts of a control with it;
    // labels keep their normal look.
    for (QWidget* row : row_widgets_)
        for (QWidget* w : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(w)) w->setEnabled(enabled);
    // The layout has to take in the changed visibility before the sizes are read. An existing
    // width is kept and only the height follows the content.
    rows_->activate();
    resize(width() > 0 ? width() : sizeHint().width(), sizeHint().height());
}

// With a first row 24 high and two more rows of 24, the height is 2 * 3 + 24 + 2 * (4 + 24) = 86.
// The three hints are compared because the tallest item sets the height of the first row.
int e_filter_condition_view::Expanded_Size() const {
    int h = 2 * row_margin + std::max({check_->sizeHint().height(), operation_->sizeHint().height(),
                                       first_row_->sizeHint().height()});
    for (QWidget* row : row_widgets_) h += spacing + row->sizeHint().height();
    return h;
}

QSize e_filter_condition_view::sizeHint() const {
    const QSize full = rows_->totalSizeHint();
    const bool shown = condition_.shows_value_controls(collapsed_);
    // The check box row alone: the box and its margins above and below.
    const int height = shown ? Expanded_Size() : 2 * row_margin + check_->sizeHint().height();
    return {full.width(), height};
}

// --- numbers ----------------------------------------------------------------------------------

e_filter_numeric_view::e_filter_numeric_view(e_filter_numeric& condition, QWidget* parent)
    : e_filter_condition_view(condition, parent), numeric_(condition) {
    // Width digit places, or with decimals the whole digits, a point and
    // the decimals; a minus sign takes one of the places.
    const int d = std::max(condition.Decimal, 0);
    // A Lenght of 8 with 2 decimals leaves 8 - 2 - 1 = 5 whole digits, so 12345.67 fits. At least
    // one whole digit is allowed, however small Lenght is.
    const int whole = std::max(d > 0 ? condition.Lenght - d - 1 : condition.Lenght, 1);
    const QString pattern = d > 0 ? QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(whole).arg(d)
                                  : QStringLiteral("-?\\d{0,%1}").arg(whole);
    auto setup = [&](es_textbox* box) {
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
        box->setAlignment(Qt::AlignRight);
    };
    // The visible width stays between 4 and 21 characters, whatever Lenght says.
    const int characters = std::min(std::max(condition.Lenght, 4), 21);
    add_label(tr("From"));
    from_ = add_box("From_Value", characters, [this](bool) { refresh(); });
    add_label(tr("to"));
    // to_left works on the condition, not on the box, so refresh must follow it to show the
    // resulting values.
    to_ = add_box("To_Value", characters, [this](bool) {
        numeric_.to_left();
        refresh();
    });
    setup(from_);
    setup(to_);
    // Text that is not yet a number, such as an empty box or a lone minus sign, counts as 0 in the
    // condition. The box itself is left alone while the user types: "-" gives 0, and "-3" then
    // gives -3.
    auto take = [](es_textbox* box, double& into) {
        bool ok = false;
        const double n = box->text().toDouble(&ok);
        into = ok ? n : 0;
    };
    // textEdited is raised by typing but not by setText, so the formatted text that refresh sets
    // never flows back into the condition.
    connect(from_, &QLineEdit::textEdited, this,
            [this, take] { take(from_, numeric_.From_Value); });
    connect(to_, &QLineEdit::textEdited, this, [this, take] { take(to_, numeric_.To_Value); });
    refresh();
}

// This replaces the typed text with the formatted number. It therefore runs when a box is left,
// not at each key, where it would disturb the typing.
void e_filter_numeric_view::refresh() {
    from_->setText(number_text(numeric_.From_Value, numeric_.Decimal));
    to_->setText(number_text(numeric_.To_Value, numeric_.Decimal));
    e_filter_condition_view::refresh();
}

// --- texts and codes ----------------------------------------------------------------------------

e_filter_char_view::e_filter_char_view(e_filter_char& condition, QWidget* parent)
    : e_filter_condition_view(condition, parent), text_(condition) {
    const bool code = condition.kind() == filter_kind::code;
    // Only the width on screen is clamped: a Lenght of 50 shows 20 characters but still accepts
    // 50, and a Lenght of 3 gets a box for 6 that accepts 3.
    const int characters = std::min(std::max(condition.Lenght, 6), 20);
    add_label(tr("From"));
    // The leave rule is told whether the text differs from what it was on entry, and may change
    // the condition's values; refresh then brings both boxes up to date.
    from_ = add_box("From_Value", characters, [this](bool changed) {
        text_.from_left(changed);
        refresh();
    });
    add_label(tr("to"));
    to_ = add_box("To_Value", characters, [this](bool changed) {
        text_.to_left(changed);
        refresh();
    });
    for (es_textbox* box : {from_, to_}) {
        if (condition.Lenght > 0) box->setMaxLength(condition.Lenght);
        // Codes are kept right-aligned with blanks: a fixed-pitch font shows them so.
        if (code) {
            // add_box measured the box in its former font, so the width is set again after the
            // change.
            box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            box->setFixedWidth(box_width(box, characters));
        }
    }
    connect(from_, &QLineEdit::textEdited, this,
            [this](const QString& t) { text_.From_Value = to_std_string(t); });
    connect(to_, &QLineEdit::textEdited, this,
            [this](const QString& t) { text_.To_Value = to_std_string(t); });
    refresh();
}

void e_filter_char_view::refresh() {
    // setText moves the caret to the end and drops the selection, so a box that already shows the
    // right text is left untouched. This matters after Enter, when the user is still in the box.
    if (from_->text() != to_qstring(text_.From_Value)) from_->setText(to_qstring(text_.From_Value));
    if (to_->text() != to_qstring(text_.To_Value)) to_->setText(to_qstring(text_.To_Value));
    e_filter_condition_view::refresh();
}

// --- logical values
// ---------------------------------------------------------------------------------

e_filter_logical_view::e_filter_logical_view(e_filter_logical& condition, QWidget* parent)
    : e_filter_condition_view(condition, parent), logical_(condition) {
    value_ = new es_checkbox(this);
    value_->setObjectName(QStringLiteral("Value"));
    value_->setToolTip(tr("Ticked: Yes"));
    add_value(value_);
    connect(value_, &QCheckBox::toggled, this, [this](bool on) { logical_.Value = on; });
    refresh();
}

void e_filter_logical_view::refresh() {
    // The blocker covers the value box only; the base guards its own controls.
    const QSignalBlocker b(value_);
    value_->setChecked(logical_.Value);
    e_filter_condition_view::refresh();
}

// --- dates
// -------------------------------------------------------------------------------------------

e_filter_date_view::e_filter_date_view(e_filter_date& condition, QWidget* parent)
    : e_filter_condition_view(condition, parent), date_(condition) {
    add_label(tr("From"));
    // Dates reach the condition when a box is left, not at each key, because a half-typed date is
    // no date.
    from_ = add_box("From_Value", 10, [this](bool) { take_date(from_, date_.From_Value); });
    add_label(tr("to"));
    // The new date has to be stored before to_left looks at the pair. If the typing was rejected,
    // to_left works with the date that was there before.
    to_ = add_box("To_Value", 10, [this](bool) {
        take_date(to_, date_.To_Value);
        date_.to_left();
        refresh();
    });
    for (es_textbox* box : {from_, to_}) {
        box->setInputMask(QStringLiteral("99/99/9999; "));
        box->setToolTip(tr("Month/day/year"));
    }

    // The items run from month 1 to month 12, so the index is one less than the month: index 2 is
    // March, stored as 3.
    auto month_list = [this](const char* name) {
        auto* c = new es_combobox(this);
        c->setObjectName(QString::fromLatin1(name));
        for (int m = 1; m <= 12; ++m) c->addItem(to_qstring(MonthName(m)));
        return c;
    };
    auto day_spinner = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, 31);
        s->setAlignment(Qt::AlignRight);
        return s;
    };

    QHBoxLayout* months_row = add_row();
    months_ = new es_checkbox(tr("Months only from"), this);
    months_->setObjectName(QStringLiteral("CK_Months"));
    month_from_ = month_list("Month_From");
    month_to_ = month_list("Month_To");
    months_not_ = new es_checkbox(tr("NOT"), this);
    months_not_->setObjectName(QStringLiteral("CK_Months_Not"));
    // Adding the controls to the row's layout makes the row widget their parent in place of this
    // view. Show_Status depends on that when it looks for the children of a row.
    for (QWidget* w : std::initializer_list<QWidget*>{
             months_, month_from_, new es_label(tr("to"), this), month_to_, months_not_})
        months_row->addWidget(w);
    months_row->addStretch();

    QHBoxLayout* days_row = add_row();
    days_ = new es_checkbox(tr("Days only from"), this);
    days_->setObjectName(QStringLiteral("CK_Days"));
    day_from_ = day_spinner("Day_From");
    day_to_ = day_spinner("Day_To");
    days_not_ = new es_checkbox(tr("NOT"), this);
    days_not_->setObjectName(QStringLiteral("CK_Days_Not"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             days_, day_from_, new es_label(tr("to"), this), day_to_, days_not_})
        days_row->addWidget(w);
    days_row->addStretch();
    // Both check boxes of the narrowing rows are as wide as the wider one,
    // so that their lists line up.
    const int wide = std::max(months_->sizeHint().width(), days_->sizeHint().width());
    months_->setFixedWidth(wide);
    days_->setFixedWidth(wide);

    // These check boxes only record their state. They do not grey the lists beside them, since
    // Show_Status enables a whole row by the state of the condition.
    connect(months_, &QCheckBox::toggled, this, [this](bool on) { date_.Months_On = on; });
    connect(months_not_, &QCheckBox::toggled, this, [this](bool on) { date_.Months_Not = on; });
    connect(days_, &QCheckBox::toggled, this, [this](bool on) { date_.Days_On = on; });
    connect(days_not_, &QCheckBox::toggled, this, [this](bool on) { date_.Days_Not = on; });
    connect(month_from_, &QComboBox::activated, this, [this](int i) { date_.Month_From = i + 1; });
    connect(month_to_, &QComboBox::activated, this, [this](int i) { date_.Month_To = i + 1; });
    connect(day_from_, &QSpinBox::valueChanged, this, [this](int d) { date_.Day_From = d; });
    connect(day_to_, &QSpinBox::valueChanged, this, [this](int d) { date_.Day_To = d; });
    refresh();
}

// The value changes only when the text is a date. Otherwise the box goes back to the stored one,
// so box and condition agree again after a beep.
void e_filter_date_view::take_date(es_textbox* box, value& into) {
    if (const auto typed = date_from_words(to_std_string(box->text()))) {
        into = *typed;
        return;
    }
    // No such date: the one before stays.
    QApplication::beep();
    box->setText(to_qstring(date_words(into)));
}

void e_filter_date_view::refresh() {
    from_->setText(to_qstring(date_words(date_.From_Value)));
    to_->setText(to_qstring(date_words(date_.To_Value)));
    // valueChanged and toggled also fire when code sets the control. The spin boxes hold 1 to 31,
    // so without the blockers a stored day of 0 could come back as 1. The month lists need none,
    // as activated comes only from the user.
    const QSignalBlocker b1(months_), b2(months_not_), b3(days_), b4(days_not_), b5(day_from_),
        b6(day_to_);
    months_->setChecked(date_.Months_On);
    months_not_->setChecked(date_.Months_Not);
    // A month outside 1 to 12 is clamped for display only: 0 shows as January while the condition
    // keeps its 0.
    month_from_->setCurrentIndex(std::clamp(date_.Month_From, 1, 12) - 1);
    month_to_->setCurrentIndex(std::clamp(date_.Month_To, 1, 12) - 1);
    days_->setChecked(date_.Days_On);
    days_not_->setChecked(date_.Days_Not);
    day_from_->setValue(date_.Day_From);
    day_to_->setValue(date_.Day_To);
    e_filter_condition_view::refresh();
}

// --- links
// ----------------------------------------------------------------------------------------------

e_filter_link_view::e_filter_link_view(e_filter_link& condition, es_form& form, QWidget* parent)
    : e_filter_condition_view(condition, parent), condition_link_(condition) {
    link_ = new es_link_view(form, this);
    link_->setObjectName(QStringLiteral("Control"));
    // The check box of the base already names the condition, so the link shows no label of its
    // own.
    link_->set_label({});
    es_link& l = link_->link();
    l.Child_Table = condition.Child_Table;
    // A condition that names no key field looks its records up by IDENT.
    l.Child_Key_Field =
        condition.Child_Key_Field.empty() ? std::string("IDENT") : condition.Child_Key_Field;
    if (!condition.Select_Caption.empty()) l.Select_caption = condition.Select_Caption;
    // A query picks a record; the lookup table is edited where it belongs.
    l.ReadOnly = true;
    link_->setMinimumWidth(link_->sizeHint().width() + box_width(link_, 14));
    add_value(link_);
    refresh();
}

// The three properties are copied together, so that the condition's code and name belong to the
// same record as its value.
void e_filter_link_view::change_event() {
    const es_link& l = link_->link();
    condition_link_.Value = l.Value;
    condition_link_.Code = l.Code;
    condition_link_.Name = l.Name;
}

void e_filter_link_view::refresh() {
    es_link& l = link_->link();
    // The link is touched only when its value or code differs from the condition's, which spares a
    // lookup at each refresh. An empty value has no record to locate, so code and name are cleared
    // by hand; otherwise Locate_Properties is called for the new value.
    if (l.Value != condition_link_.Value || l.Code != condition_link_.Code) {
        l.Value = condition_link_.Value;
        if (l.Value.empty()) {
            l.Code.clear();
            l.Name.clear();
            link_->show_state();
        } else {
            l.Locate_Properties();
        }
    }
    e_filter_condition_view::refresh();
}

// --- substrings
// --------------------------------------------------------------------------------------------

e_filter_substr_view::e_filter_substr_view(e_filter_substr& condition, QWidget* parent)
    : e_filter_condition_view(condition, parent), substr_(condition) {
    editor_ = new e_get_substr_view(this);
    editor_->setObjectName(QStringLiteral("Control"));
    // One line of text: the box scrolls with the caret, not with arrows that
    // look like a spinner's.
    editor_->text_box()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->text_box()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->text_box()->setLineWrapMode(QPlainTextEdit::NoWrap);
    const int h = editor_->height();
    // The text width is clamped to between 16 and 32 characters: a Lenght of 60 gets room for 32,
    // plus the height h once more.
    editor_->setFixedSize(box_width(editor_, std::min(std::max(condition.Lenght, 16), 32)) + h, h);
    add_value(editor_);
    choice_ = new es_combobox(this);
    choice_->setObjectName(QStringLiteral("Choice"));
    for (std::string_view c : e_filter_substr::choice_texts) choice_->addItem(to_qstring(c));
    add_value(choice_);
    // textChanged also fires when refresh sets the text. That is harmless, because the text
    // written back is the one just taken from the condition.
    connect(editor_->text_box(), &QPlainTextEdit::textChanged, this,
            [this] { substr_.Editor.Text = to_std_string(editor_->text()); });
    // Index 0 must remain the substring choice in choice_texts, here as well as in refresh.
    connect(choice_, &QComboBox::activated, this, [this](int i) {
        substr_.Choice =
            i == 0 ? e_filter_substr::choice::substring : e_filter_substr::choice::not_empty;
    });
    refresh();
}

void e_filter_substr_view::refresh() {
    // The editor's list of earlier values is the condition's.
    editor_->editor().Item_List = substr_.Editor.Item_List;
    // The comparison leaves an unchanged editor alone, along with its caret, when only other parts
    // of the condition need showing.
    if (editor_->text() != to_qstring(substr_.Editor.Text))
        editor_->set_text(to_qstring(substr_.Editor.Text));
    const QSignalBlocker b(choice_);
    choice_->setCurrentIndex(substr_.Choice == e_filter_substr::choice::substring ? 0 : 1);
    e_filter_condition_view::refresh();
}

// The casts are unchecked, so kind() has to match the real class of the condition. Text and code
// share one view, which tells them apart itself, and only the link view needs the form. The parent
// owns the new view; a kind that has no case gives null.
e_filter_condition_view* make_condition_view(e_filter_condition& condition, es_form& form,
                                             QWidget* parent) {
    switch (condition.kind()) {
        case filter_kind::numeric:
            return new e_filter_numeric_view(static_cast<e_filter_numeric&>(condition), parent);
        case filter_kind::text:
        case filter_kind::code:
            return new e_filter_char_view(static_cast<e_filter_char&>(condition), parent);
        case filter_kind::logical:
            return new e_filter_logical_view(static_cast<e_filter_logical&>(condition), parent);
        case filter_kind::date:
            return new e_filter_date_view(static_cast<e_filter_date&>(condition), parent);
        case filter_kind::link:
            return new e_filter_link_view(static_cast<e_filter_link&>(condition), form, parent);
        case filter_kind::substring:
            return new e_filter_substr_view(static_cast<e_filter_substr&>(condition), parent);
    }
    return nullptr;
}

}  // namespace numora::ui
